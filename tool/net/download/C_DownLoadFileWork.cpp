// The order of one download run's steps: per record its names, the header,
// the data, unpacking, the write onto the pen, and what is reported.
#include "tool/net/download/C_DownLoadFileWork.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "tool/device/C_FileData.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/config/C_FilePath.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/download/BookReasons.h"
#include "tool/net/download/BookTransfer.h"
#include "tool/net/download/BookUnpack.h"
#include "tool/net/download/DownloadRun.h"
#include "tool/net/http/FailureReason.h"
#include "tool/net/http/NetSettings.h"

namespace {

class BookDownload {
public:
    explicit BookDownload(C_ToolContext& context) : m_run(context), m_transfer(m_run) {}
    void Run();

private:
    void Stop(const std::vector<std::shared_ptr<C_FileData>>& records);
    void End();
    Step ProcessRecord(const std::shared_ptr<C_FileData>& recordHeld);
    Step FetchHeader(C_FileData& record, const BookFileNames& names);
    Step FetchData(C_FileData& record, const BookFileNames& names);

    DownloadRun m_run;
    BookTransfer m_transfer;
};

void BookDownload::Run() {
    C_ToolContext& context = m_run.Context();
    m_run.proxyProbe = ProxyProbeAddress(context.Store().toolConfig);
    const std::wstring url = context.Store().downloaderConfig.GetValue(kSectionServer, kKeyServerUrl);

    // The run holds the records it works on: the window may empty the list
    // meanwhile (a pen that went), and records that unpacking appends wait
    // for the next run.
    const std::vector<std::shared_ptr<C_FileData>> records = context.Store().selectionList.Records();
    for (const std::shared_ptr<C_FileData>& record : records) record->Reset();
    context.Certificate().downloadRunning.store(1);
    PostStatus(context, kStatusDownloadStarted);

    if (!m_run.url.Parse(url.c_str())) {
        for (const std::shared_ptr<C_FileData>& record : records)
            m_run.RaiseBookEvent(*record, kEventBookIncomplete, record->DisplayPath(), UnusableServerAddressReason(url));
        End();
        return;
    }
    m_run.port = std::to_wstring(m_run.url.Port());
    if (!m_run.Check()) {
        Stop(records);
        return;
    }
    // The pen's lane writes each book while the next one is fetched.
    for (const std::shared_ptr<C_FileData>& record : records) {
        if (ProcessRecord(record) == Step::Stopped) {
            Stop(records);
            return;
        }
    }
    if (m_run.FinishWrites() == Step::Stopped) {
        Stop(records);
        return;
    }
    RequestDeviceFiles(context);
    End();
}

// The write in hand ends first (it watches the same stop); then every book
// that did not reach the pen is named.
void BookDownload::Stop(const std::vector<std::shared_ptr<C_FileData>>& records) {
    m_run.FinishWrites();
    const int status = m_run.StopStatus();
    if (status != 0) PostStatus(m_run.Context(), status);
    m_run.NameBooksLeft(records);
    End();
}

// The flag is cleared first, so the window sees it cleared when the end arrives.
void BookDownload::End() {
    m_run.Context().Certificate().downloadRunning.store(0);
    PostStatus(m_run.Context(), kStatusDownloadEnded);
}

Step BookDownload::ProcessRecord(const std::shared_ptr<C_FileData>& recordHeld) {
    C_FileData& record = *recordHeld;
    if (!m_run.Check()) return Step::Stopped;
    m_run.StartRecord();
    C_ToolContext& context = m_run.Context();
    BookFileNames names;
    if (!DeriveBookFileNames(record, context.Certificate().TempFolder(), names)) {
        m_run.RaiseBookEvent(record, kEventBookIncomplete, record.DisplayPath(), UnusableTitleReason());
        return Step::Failed;
    }
    record.SetHeaderFile(names.localHeaderFile);
    record.SetDataFile(names.localDataFile);
    C_FilePath headerPath(names.localHeaderFile);
    // The book's folder, and the temporary folder with it when someone
    // removed it meanwhile, are made for every book.
    if (headerPath.Drive().empty() || !headerPath.MakeFolder()) {
        m_run.RaiseBookEvent(record, kEventBookIncomplete, record.DisplayPath(),
                             LocalFileFailureReason(headerPath.FolderPath(), ::GetLastError()));
        return Step::Failed;
    }

    Step step = FetchHeader(record, names);
    if (step == Step::Done) step = FetchData(record, names);
    if (step == Step::Stopped) return step;
    if (record.HeaderDone() && record.DataDone() && record.IsZip()) {
        const Step unpacked = UnpackBook(m_run, names);
        if (unpacked == Step::Stopped) return Step::Stopped;
        // An archive that cannot be unpacked put nothing on the pen: the book failed.
        if (unpacked == Step::Failed) {
            m_run.RaiseBookEvent(record, kEventBookIncomplete, record.DisplayPath(), m_run.reason);
            return Step::Failed;
        }
    }

    if (!record.HeaderDone() || !record.DataDone()) {
        m_run.RaiseBookEvent(record, kEventBookIncomplete, record.DisplayPath(), m_run.reason);
        return Step::Failed;
    }
    if (!record.IsZip()) return m_run.WriteToPen(recordHeld, recordHeld);
    // The archives' books were handed to the pen while unpacking.
    if (m_run.FinishWrites() == Step::Stopped) return Step::Stopped;
    record.SetProgress(kComplete);
    m_run.PostProgress(kComplete);
    return Step::Done;
}

Step BookDownload::FetchHeader(C_FileData& record, const BookFileNames& names) {
    const Step step = record.IsZip()
                          ? m_transfer.ToFile(record, names.headerName, record.ServerName(), names.localHeaderFile)
                          : m_transfer.ToHeaderBytes(record, names.headerName, record.ServerName());
    if (step == Step::Done) record.SetHeaderDone(true);
    return step;
}

// A data file kept from an earlier run is used as it is.
Step BookDownload::FetchData(C_FileData& record, const BookFileNames& names) {
    if (::GetFileAttributesW(names.localDataFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
        record.SetBytesReceived(record.Size());
        if (record.Size() > 0) record.SetProgress(kTransferShare);
        m_run.PostProgress(record.Progress());
        record.SetDataDone(true);
        return Step::Done;
    }
    const Step step = m_transfer.ToFile(record, names.dataName, record.DisplayPath(), names.localDataFile);
    if (step == Step::Done) record.SetDataDone(true);
    return step;
}

}  // namespace

void C_DownLoadFileWork::Execute() { BookDownload(Context()).Run(); }
