#include "tool/net/C_DownLoadFileWork.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "shared/win/UniqueHandle.h"
#include "tool/device/BookFileWriter.h"
#include "tool/device/C_FileData.h"
#include "tool/device/PenPresenceCheck.h"
#include "tool/engine/C_ToolContext.h"
#include "tool/engine/EngineDispatch.h"
#include "tool/net/CUnzipper.h"
#include "tool/net/C_FilePath.h"
#include "tool/net/C_URL.h"
#include "tool/net/C_WinHttpClient.h"
#include "tool/net/ConfigNames.h"
#include "tool/net/FailureReason.h"
#include "tool/net/NetSettings.h"
#include "tool/net/PartialFile.h"
#include "tool/net/TransferRhythm.h"
#include "tool/net/UnzipFailureText.h"

namespace {

constexpr float kTransferShare = 90.0f;
constexpr float kComplete = 100.0f;
// The longest ending a title gets in the temporary folder.
constexpr wchar_t kLongestLocalSuffix[] = L".bhd.zip.tmp";
// A transfer cut in the middle is taken up again this often, this far apart.
constexpr int kRetries = 2;
constexpr DWORD kRetryPauseMs = 2000;
constexpr DWORD kPauseSliceMs = 100;
constexpr DWORD kStatusRangeNotSatisfiable = 416;

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsZipServerName(const std::wstring& serverName) {
    return EqualIgnoringCase(C_FilePath(serverName).Extension(), L".zip");
}

// The last component of the display path without its extension.
std::wstring TitleOf(const std::wstring& displayPath) {
    const size_t slash = displayPath.rfind(L'/');
    const std::wstring last = slash == std::wstring::npos ? displayPath : displayPath.substr(slash + 1);
    if (!IsPlainFileName(last)) return std::wstring();
    const size_t dot = last.rfind(L'.');
    return dot == std::wstring::npos ? last : last.substr(0, dot);
}

// An archive entry is written only when every part of its relative name is plain.
bool IsPlainEntryName(const std::wstring& name) {
    size_t start = 0;
    for (;;) {
        const size_t end = name.find(L'\\', start);
        if (!IsPlainFileName(name.substr(start, end - start))) return false;
        if (end == std::wstring::npos) return true;
        start = end + 1;
    }
}

std::wstring WithBackslashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

bool ReadWholeFile(const std::wstring& path, std::vector<unsigned char>& bytes) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7fffffff)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
           read == bytes.size();
}

// Full paths of the files directly in folder whose names match pattern.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const wchar_t* pattern) {
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(::FindFirstFileW((folder + L"\\" + pattern).c_str(), &entry));
    if (!find) return paths;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(folder + L"\\" + entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    return paths;
}

std::wstring NamePart(const std::wstring& path) { return C_FilePath(path).Name(); }

// Unpacks archive into folder, keeping sub-folders; entries whose names are
// not plain are left out, the others are written and their paths added to
// `written`. The result says why the archive could not be unpacked.
UnzipFailure UnpackArchive(const std::wstring& archive, const std::wstring& folder,
                           std::vector<std::wstring>& written) {
    CUnzipper unzipper(archive);
    if (!CUnzipper::CreateFolder(folder)) return UnzipFailure(UnzipFault::CannotWrite, folder);
    bool more = unzipper.GetFileCount() > 0 && unzipper.GotoFirstFile();
    if (!more && unzipper.LastFailure().fault == UnzipFault::None) return UnzipFailure(UnzipFault::Damaged);
    while (more) {
        UnzipFileInfo info;
        if (!unzipper.GetFileInfo(info)) break;
        if (!info.folder && IsPlainEntryName(info.name)) {
            if (!unzipper.UnzipFile(folder, false)) break;
            written.push_back(folder + L"\\" + info.name);
        }
        more = unzipper.GotoNextFile();
    }
    return unzipper.LastFailure();
}

enum class Step { Done, Failed, Stopped };

// A plain header lives in the record; a transfer taken up again starts it anew.
class HeaderBytesSink : public BodySink {
public:
    explicit HeaderBytesSink(C_FileData& record) : m_record(record) {}
    bool Begin(bool, const std::wstring&) override {
        m_record.ClearHeaderBytes();
        return true;
    }
    bool Write(const char* bytes, DWORD count) override {
        m_record.AppendHeaderBytes(bytes, count);
        return true;
    }

private:
    C_FileData& m_record;
};

// One run over the selection list.
class BookDownload {
public:
    explicit BookDownload(C_ToolContext& context)
        : m_context(context), m_presence([&context] { return context.Device().IsPresent(); }) {}
    void Run();

private:
    bool Check();
    bool CheckDuringTransfer();
    bool GoesOn(bool (PenPresenceCheck::*askPen)());
    bool Pause(DWORD ms);
    void Stop();
    void End();
    void AddReceived(C_FileData& record, uint64_t count);
    void PostProgress(float progress);

    Step ProcessRecord(C_FileData& record);
    Step StartRequest(C_WinHttpClient& client, const std::wstring& objectName);
    Step Transfer(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                  BodySink& sink);
    Step ReceiveBody(C_WinHttpClient& client, C_FileData& record, BodySink& sink);
    Step TransferToFile(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                        const std::wstring& finalPath);
    Step FetchHeader(C_FileData& record, const BookFileNames& names);
    Step FetchData(C_FileData& record, const BookFileNames& names);
    Step Unpack(const BookFileNames& names);
    Step WriteToPen(const C_FileData& record);

    C_ToolContext& m_context;
    std::wstring m_proxyProbe;
    C_URL m_url;
    std::wstring m_port;
    int m_stopStatus = 0;  // the status a stop posts; 0 when it was already posted
    std::wstring m_reason;  // why the current record failed: the detail of its event
    bool m_sendFailed = false;  // the last request failed at its sending
    ProgressPacer m_pacer;
    PenPresenceCheck m_presence;
    BookCopyBuffer m_penBuffer;  // every book of the run goes onto the pen through it
};

void BookDownload::Run() {
    const C_ConfigFileMgr& toolConfig = m_context.Store().toolConfig;
    m_proxyProbe = ProxyProbeAddress(toolConfig);
    const std::wstring url = m_context.Store().downloaderConfig.GetValue(kSectionServer, kKeyServerUrl);

    C_FileDataMgr& selection = m_context.Store().selectionList;
    for (size_t i = 0; i < selection.Count(); ++i) selection.At(i).Reset();
    m_context.Certificate().downloadRunning.store(1);
    PostStatus(m_context, kStatusDownloadStarted);

    if (!m_url.Parse(url.c_str())) {
        End();
        return;
    }
    m_port = std::to_wstring(m_url.Port());
    if (!Check()) {
        Stop();
        return;
    }
    // Records that unpacking appends wait for the next run.
    const size_t count = selection.Count();
    for (size_t i = 0; i < count; ++i) {
        if (ProcessRecord(selection.At(i)) == Step::Stopped) {
            Stop();
            return;
        }
    }
    RequestDeviceFiles(m_context);
    End();
}

bool BookDownload::Check() { return GoesOn(&PenPresenceCheck::ThereNow); }

// While bytes flow the cancel flag is read at every chunk and the pen is
// asked for at most every PenPresenceCheck::kIntervalMs.
bool BookDownload::CheckDuringTransfer() { return GoesOn(&PenPresenceCheck::StillThere); }

// Cancel first, then the pen, asked the given way; false with the status
// the stop is to post.
bool BookDownload::GoesOn(bool (PenPresenceCheck::*askPen)()) {
    if (m_context.Certificate().cancel.load() != 0) {
        m_stopStatus = kStatusDownloadCancelled;
        return false;
    }
    if (!(m_presence.*askPen)()) {
        m_stopStatus = kStatusDeviceGone;
        return false;
    }
    return true;
}

// Waits between two tries of a transfer; false when the run must stop.
bool BookDownload::Pause(DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += kPauseSliceMs) {
        if (!Check()) return false;
        ::Sleep(kPauseSliceMs);
    }
    return Check();
}

void BookDownload::Stop() {
    if (m_stopStatus != 0) PostStatus(m_context, m_stopStatus);
    End();
}

// The flag is cleared first, so the window sees it cleared when the end arrives.
void BookDownload::End() {
    m_context.Certificate().downloadRunning.store(0);
    PostStatus(m_context, kStatusDownloadEnded);
}

void BookDownload::PostProgress(float progress) {
    m_pacer.Posted(progress, ::GetTickCount64());
    PostStatus(m_context, kStatusDownloadProgress);
}

// A size of 0 or no number gives no fraction: progress waits for the write.
// Progress never goes back, also when a transfer starts over.
void BookDownload::AddReceived(C_FileData& record, uint64_t count) {
    record.SetBytesReceived(record.BytesReceived() + static_cast<int32_t>(count));
    const int32_t size = record.Size();
    if (size > 0) {
        const float share = std::min(kTransferShare, static_cast<float>(record.BytesReceived()) / size * kTransferShare);
        record.SetProgress(std::max(record.Progress(), share));
    }
    if (m_pacer.Take(record.Progress(), ::GetTickCount64())) PostStatus(m_context, kStatusDownloadProgress);
}

Step BookDownload::ProcessRecord(C_FileData& record) {
    if (!Check()) return Step::Stopped;
    m_reason.clear();
    m_pacer.Reset();
    BookFileNames names;
    if (!DeriveBookFileNames(record, m_context.Certificate().TempFolder(), names)) {
        RaiseEvent(m_context, kEventBookIncomplete, record.DisplayPath(), UnusableTitleReason());
        return Step::Failed;
    }
    record.SetHeaderFile(names.localHeaderFile);
    record.SetDataFile(names.localDataFile);
    C_FilePath headerPath(names.localHeaderFile);
    // A tool started from a network path has no drive: such records are passed over.
    if (headerPath.Drive().empty() || !headerPath.MakeFolder()) return Step::Failed;

    Step step = FetchHeader(record, names);
    if (step == Step::Done) step = FetchData(record, names);
    if (step == Step::Stopped) return step;
    if (record.HeaderDone() && record.DataDone() && record.IsZip()) {
        const Step unpacked = Unpack(names);
        if (unpacked == Step::Stopped) return Step::Stopped;
        // An archive that cannot be unpacked put nothing on the pen: the book failed.
        if (unpacked == Step::Failed) {
            RaiseEvent(m_context, kEventBookIncomplete, record.DisplayPath(), m_reason);
            return Step::Failed;
        }
    }

    if (!record.HeaderDone() || !record.DataDone()) {
        RaiseEvent(m_context, kEventBookIncomplete, record.DisplayPath(), m_reason);
        return Step::Failed;
    }
    if (WriteToPen(record) == Step::Stopped) return Step::Stopped;
    record.SetProgress(kComplete);
    PostProgress(kComplete);
    return Step::Done;
}

Step BookDownload::StartRequest(C_WinHttpClient& client, const std::wstring& objectName) {
    client.SetHost(m_url.Host());
    client.SetPort(m_port);
    client.SetObjectName(objectName);
    SetToolCredentials(client, m_context.Certificate(), m_context.Store().toolConfig);
    if (!Check()) return Step::Stopped;
    if (!client.Open()) return Step::Failed;
    if (!Check()) return Step::Stopped;
    if (!client.Connect()) return Step::Failed;
    if (!Check()) return Step::Stopped;
    if (!client.OpenRequest()) return Step::Failed;
    if (!Check()) return Step::Stopped;
    if (!client.SendRequest()) {
        m_sendFailed = true;
        return Step::Failed;
    }
    return Check() ? Step::Done : Step::Stopped;
}

// One transfer into sink. A body cut in the middle (a reset or a time-out)
// is tried again, from where it stopped when the sink kept the part and the
// server can validate it, kRetries times kRetryPauseMs apart; network
// failures of those tries count as cuts too.
Step BookDownload::Transfer(C_FileData& record, const std::wstring& objectName, const std::wstring& failureText,
                            BodySink& sink) {
    const int32_t receivedBefore = record.BytesReceived();
    bool rangeRefused = false;
    for (int attempt = 0;; ++attempt) {
        const uint64_t kept = rangeRefused ? 0 : sink.KeptBytes();
        C_WinHttpClient client(m_proxyProbe);
        if (kept > 0) client.SetResumeFrom(kept, sink.KeptValidator());
        m_sendFailed = false;
        Step step = StartRequest(client, objectName);
        if (step == Step::Stopped) return step;
        if (step == Step::Done) {
            const bool partial = client.Status() == HTTP_STATUS_PARTIAL_CONTENT;
            const bool append = kept > 0 && partial && client.BodyOffset() == kept;
            // A range the server could not serve (416, or another range than
            // asked for): the part is dropped and the file asked for whole.
            if (kept > 0 && !append && (partial || client.Status() == kStatusRangeNotSatisfiable)) {
                rangeRefused = true;
                --attempt;
                continue;
            }
            if (partial && !append) {
                m_reason = UnexpectedAnswerReason(client);
                sink.Abandon(false);
                return Step::Failed;
            }
            record.SetBytesReceived(receivedBefore);
            if (!sink.Begin(append, client.Validator())) {
                m_reason = sink.FailureReason();
                return Step::Failed;
            }
            if (append) AddReceived(record, kept);
            step = ReceiveBody(client, record, sink);
            if (step != Step::Failed) return step;
            if (!sink.FailureReason().empty()) {
                m_reason = sink.FailureReason();
                sink.Abandon(false);
                return Step::Failed;
            }
        }
        const int32_t code = client.ErrorCode();
        const bool cut = code == 13 || (attempt > 0 && (code == 11 || code == 12));
        if (cut && attempt < kRetries) {
            if (!Pause(kRetryPauseMs)) return Step::Stopped;
            continue;
        }
        const std::wstring reason = TransferFailureReason(client);
        m_reason = attempt > 0 ? AfterRetries(reason, attempt) : reason;
        if (m_sendFailed) RaiseEvent(m_context, kEventRequestFailed, failureText, m_reason);
        sink.Abandon(cut);
        return Step::Failed;
    }
}

// Moves the body chunk by chunk into sink; the progress shown last is
// always that of the whole body.
Step BookDownload::ReceiveBody(C_WinHttpClient& client, C_FileData& record, BodySink& sink) {
    C_WinHttpClient::Chunk chunk;
    DWORD count = 0;
    Step step = Step::Done;
    m_pacer.StartBody();
    while (client.ReadData(chunk, count) && count > 0) {
        if (!sink.Write(chunk.data(), count)) {
            step = Step::Failed;
            break;
        }
        AddReceived(record, count);
        if (!CheckDuringTransfer()) {
            step = Step::Stopped;
            break;
        }
    }
    PostProgress(record.Progress());
    if (step != Step::Done) return step;
    return client.ErrorCode() == 0 ? Step::Done : Step::Failed;
}

// Transfers end in a file of their own; only a whole body takes the final
// name, and only while the run goes on.
Step BookDownload::TransferToFile(C_FileData& record, const std::wstring& objectName,
                                  const std::wstring& failureText, const std::wstring& finalPath) {
    PartialFile file(finalPath);
    const Step step = Transfer(record, objectName, failureText, file);
    if (step != Step::Done) return step;
    if (!Check()) return Step::Stopped;
    if (file.Complete()) return Step::Done;
    m_reason = file.FailureReason();
    return Step::Failed;
}

Step BookDownload::FetchHeader(C_FileData& record, const BookFileNames& names) {
    Step step = Step::Failed;
    if (record.IsZip()) {
        step = TransferToFile(record, names.headerName, record.ServerName(), names.localHeaderFile);
    } else {
        HeaderBytesSink header(record);
        step = Transfer(record, names.headerName, record.ServerName(), header);
    }
    if (step == Step::Done) record.SetHeaderDone(true);
    return step;
}

// A data file kept from an earlier run is used as it is.
Step BookDownload::FetchData(C_FileData& record, const BookFileNames& names) {
    if (::GetFileAttributesW(names.localDataFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
        record.SetBytesReceived(record.Size());
        if (record.Size() > 0) record.SetProgress(kTransferShare);
        PostProgress(record.Progress());
        record.SetDataDone(true);
        return Step::Done;
    }
    const Step step = TransferToFile(record, names.dataName, record.DisplayPath(), names.localDataFile);
    if (step == Step::Done) record.SetDataDone(true);
    return step;
}

// Each header file of the archive with a data file of the same name becomes
// a record of its own and a book on the pen. The data archive and the
// unpacked data files stay for the next run; header files are fetched anew.
Step BookDownload::Unpack(const BookFileNames& names) {
    C_FilePath headerPath(names.localHeaderFile);
    headerPath.AppendFolder(headerPath.Name());
    C_FilePath dataPath(names.localDataFile);
    dataPath.AppendFolder(dataPath.Name());
    const std::wstring headerFolder = WithBackslashes(headerPath.FolderPath());
    const std::wstring dataFolder = WithBackslashes(dataPath.FolderPath());
    CUnzipper::CreateFolder(headerFolder);
    CUnzipper::CreateFolder(dataFolder);
    std::vector<std::wstring> unpacked;
    std::wstring archive = names.localHeaderFile;
    UnzipFailure failure = UnpackArchive(archive, headerFolder, unpacked);
    if (failure.fault == UnzipFault::None) {
        archive = names.localDataFile;
        failure = UnpackArchive(archive, dataFolder, unpacked);
    }
    if (failure.fault != UnzipFault::None) {
        // Nothing of a book that failed stays unpacked, and a data archive that
        // cannot be read is fetched anew next time instead of being reused.
        for (const std::wstring& file : unpacked) C_FilePath::DeleteIfExists(file);
        C_FilePath::DeleteIfExists(names.localHeaderFile);
        if (failure.fault != UnzipFault::CannotWrite) C_FilePath::DeleteIfExists(archive);
        const C_FilePath archivePath(archive);
        m_reason = UnzipFailureLine(archivePath.Name() + archivePath.Extension(), failure);
        return Step::Failed;
    }
    if (!Check()) return Step::Stopped;

    const std::vector<std::wstring> headers = ListFiles(headerFolder, L"*.bhd");
    const std::vector<std::wstring> dataFiles = ListFiles(dataFolder, L"*.bda");
    for (const std::wstring& header : headers) {
        if (!Check()) return Step::Stopped;
        const std::wstring name = NamePart(header);
        const auto partner = std::find_if(dataFiles.begin(), dataFiles.end(), [&name](const std::wstring& data) {
            return EqualIgnoringCase(NamePart(data), name);
        });
        std::vector<unsigned char> headerBytes;
        if (partner != dataFiles.end() && ReadWholeFile(header, headerBytes)) {
            C_FileData& book = m_context.Store().selectionList.AddNew();
            book.SetDisplayPath(NamePart(*partner));
            book.SetHeaderFile(header);
            book.SetDataFile(*partner);
            book.AppendHeaderBytes(headerBytes.data(), headerBytes.size());
            book.SetHeaderDone(true);
            book.SetDataDone(true);
            if (WriteToPen(book) == Step::Stopped || !Check()) return Step::Stopped;
        }
        C_FilePath::DeleteIfExists(header);
    }
    C_FilePath::DeleteIfExists(names.localHeaderFile);
    return Step::Done;
}

// The write reports a pen that went away (or was replaced by another stick)
// itself; the run then ends at once, without claiming the book.
Step BookDownload::WriteToPen(const C_FileData& record) {
    m_context.Device().WriteBookToPen(record, m_penBuffer);
    if (m_context.Device().IsPresent() && m_context.Device().IsSameVolume()) return Step::Done;
    m_stopStatus = 0;
    return Step::Stopped;
}

}  // namespace

void C_DownLoadFileWork::Execute() { BookDownload(Context()).Run(); }

bool DeriveBookFileNames(const C_FileData& record, const std::wstring& tempFolder, BookFileNames& names) {
    const std::wstring title = TitleOf(record.DisplayPath());
    if (!IsPlainFileName(title) ||
        title.size() + std::wstring(kLongestLocalSuffix).size() > kMaxPlainFileNameLength)
        return false;
    const bool zip = IsZipServerName(record.ServerName());
    C_FilePath server(record.ServerName());
    const std::wstring serverBase = server.FolderPath() + server.Name();
    names.headerName = serverBase + (zip ? L".bhd.zip" : L".bhd");
    names.dataName = serverBase + (zip ? L".bda.zip" : L".bda");
    names.localHeaderFile = tempFolder + L"/" + title + (zip ? L".bhd.zip" : L".bhd");
    names.localDataFile = tempFolder + L"/" + title + (zip ? L".bda.zip" : L".bda");
    return true;
}
