#include "C_DownloadDlg.h"

#include <vector>
#include "BookDownload.h"
#include "BookListFile.h"
#include "C_Foliofetch.h"
#include "CFoliofetchApp.h"
#include "HttpRequest.h"
#include "ProgressMessages.h"
#include "resource.h"

namespace {
std::wstring ServerFolderOf(const std::wstring& serverUrl)
{
    // "server/books/list.xml" gives "server/books"; the book files are expected beside the list.
    size_t slash = serverUrl.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : serverUrl.substr(0, slash);
}

// The running position is kept in single precision on every target, so
// six entries end at 99, as the bar has always shown.
float AddInSinglePrecision(float position, float step)
{
    // volatile forces the sum to be stored as a 32-bit float, dropping extra precision a register
    // might keep.
    volatile float sum = position + step;
    return sum;
}
}  // namespace

C_DownloadDlg::C_DownloadDlg(HINSTANCE resources, C_Foliofetch& plugin, const std::wstring& bookListPath,
                             const std::wstring& programFolder, const std::wstring& serverUrl)
    : Dialog(IDD_FOLIOFETCH_DOWNLOAD, resources),
      m_progress(resources),
      m_bookListPath(bookListPath),
      m_programFolder(programFolder),
      m_serverFolder(ServerFolderOf(serverUrl)),
      m_plugin(plugin),
      m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

C_DownloadDlg::~C_DownloadDlg()
{
    // The run posts its final command last; after that it touches nothing.
    if (m_run.joinable()) m_run.join();
}

BOOL C_DownloadDlg::OnInitDialog()
{
    m_checkList.Attach(Item(IDC_BOOK_LIST));
    if (!FillBookList()) {
        ShowFoliofetchMessage(L"Can't parse \"book file.xml\".");
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

bool C_DownloadDlg::FillBookList()
{
    std::optional<std::vector<std::wstring>> names = ReadBookNames(m_bookListPath);
    if (!names) return false;
    for (const std::wstring& name : *names) m_checkList.AddString(name);
    return true;
}

bool C_DownloadDlg::OnCommand(WORD id, WORD code, HWND control)
{
    if (id == IDC_DOWNLOAD && code == BN_CLICKED) {
        OnDownload();
        return true;
    }
    if (id == IDOK) {
        // Only the end of a run, which names the dialog itself, ends it with OK.
        if (control == Handle()) EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL && control == Handle()) {
        // The end of a run that was stopped.
        EndDialog(IDCANCEL);
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

void C_DownloadDlg::OnCancel()
{
    // During a run the run ends the dialog, once it has named what it did not fetch.
    if (m_running)
        ::SetEvent(m_stop.get());
    else
        EndDialog(IDCANCEL);
}

bool C_DownloadDlg::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_DRAWITEM) return false;
    auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Other owner-drawn controls are left to the default handling.
    if (item->CtlID != IDC_BOOK_LIST) return false;
    m_checkList.DrawItem(*item);
    result = TRUE;
    return true;
}

void C_DownloadDlg::OnDownload()
{
    if (m_running) return;
    // A run that could not start left its progress window behind: reuse it.
    if (m_progress.Handle() == nullptr && !m_progress.Create(Handle())) return;
    if (m_run.joinable()) m_run.join();
    ::ResetEvent(m_stop.get());
    m_running = true;
    m_run = std::thread([this] { RunDownload(); });
}

void C_DownloadDlg::RunDownload()
{
    auto internet = std::make_shared<UniqueInternetHandle>(OpenInternet(m_serverFolder + L"/"));
    if (!*internet) {
        m_running = false;
        return;
    }
    HWND progress = m_progress.Handle();
    ::SendMessageW(progress, WM_PROGRESS_RESET, 0, 0);
    ::SendMessageW(progress, WM_PROGRESS_TEXT, reinterpret_cast<WPARAM>(L""), 0);
    ::ShowWindow(progress, SW_SHOW);

    FailureReport failures;
    const bool finished = FetchTickedBooks(internet, failures);
    // A stopped run ends at once; a finished one leaves its last position in sight.
    if (finished) ::Sleep(500);
    ::ShowWindow(progress, SW_HIDE);
    if (failures.Count() >= 1) ShowFoliofetchMessage(failures.Text().c_str());
    internet.reset();
    const WORD end = finished ? IDOK : IDCANCEL;
    ::PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), reinterpret_cast<LPARAM>(Handle()));
}

bool C_DownloadDlg::FetchTickedBooks(const SharedInternet& internet, FailureReport& failures)
{
    HWND progress = m_progress.Handle();
    HWND list = m_checkList.Handle();
    int count = CheckListBox::GetCount(list);
    m_plugin.ClearBooks();
    BookSource source{m_serverFolder, m_programFolder};
    float step = count > 0 ? 100.0f / static_cast<float>(count) : 0.0f;
    float position = 0.0f;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        const bool ticked = CheckListBox::GetCheck(list, i) != 0;
        // After a stop the ticked books not fetched are named, none is asked for.
        if (stopped) {
            if (ticked) failures.RecordFailure(CheckListBox::GetText(list, i));
            continue;
        }
        position = AddInSinglePrecision(position, step);
        ::SendMessageW(progress, WM_PROGRESS_POS, static_cast<WPARAM>(position), 0);
        if (!ticked) continue;
        std::wstring name = CheckListBox::GetText(list, i);
        std::wstring text = L"Download book file " + name + L" to temp directory.";
        ::SendMessageW(progress, WM_PROGRESS_TEXT, reinterpret_cast<WPARAM>(text.c_str()), 0);
        FetchedBook book;
        const bool stopAsked = ::WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0;
        switch (stopAsked ? BookOutcome::Stopped : FetchBook(internet, source, name, m_stop.get(), book)) {
        case BookOutcome::Fetched:
            m_plugin.AddBook(book.dataFilePath, book.header);
            break;
        case BookOutcome::Stopped:
            stopped = true;
            failures.RecordFailure(name);
            break;
        case BookOutcome::Failed:
            failures.RecordFailure(name);
            break;
        }
    }
    return !stopped;
}
