/*
 * Runs a whole download for the host: it reads the address, fetches the list, shows the dialog and
 * then answers questions about the books obtained. The dialog's worker thread fills two parallel
 * lists through ClearBooks and AddBook, and the index-based getters read them. The getters are
 * meant for the time after DownloadBookFiles has returned.
 */
#include "C_Foliofetch.h"

#include <windows.h>
#include "BookListFetch.h"
#include "C_DownloadDlg.h"
#include "CFoliofetchApp.h"

#include "tool/ui/AppPaths.h"

namespace {
// The host program's folder, without its final backslash.
std::wstring ProgramFolder()
{
    std::wstring folder = GetModuleDirectory();
    // The callers append "\\temp" and the like, so the folder must not end in a backslash already.
    if (!folder.empty()) folder.pop_back();
    return folder;
}
}  // namespace

C_Foliofetch::C_Foliofetch() : m_programFolder(ProgramFolder())
{
    SetInterfaceID(kFoliofetchInterfaceId);
    SetPluginID(kFoliofetchPluginId);
}

C_Foliofetch::~C_Foliofetch() = default;

bool C_Foliofetch::DownloadBookFiles()
{
    m_serverUrl = ReadServerUrl(m_programFolder);
    // An empty address skips the download; both cases give the same message.
    if (m_serverUrl.empty() || !DownloadBookList(m_serverUrl, m_programFolder, m_bookListPath)) {
        ShowFoliofetchMessage(L"Can't download XML file.");
        return false;
    }
    C_DownloadDlg dialog(FoliofetchModule(), *this, m_bookListPath, m_programFolder, m_serverUrl);
    // IDOK means that a run came to its end, even if some or all of its books failed; GetFileCount
    // tells how many arrived.
    return dialog.DoModal(nullptr) == IDOK;
}

int C_Foliofetch::GetFileCount() { return static_cast<int>(m_dataFilePaths.size()); }

const wchar_t* C_Foliofetch::DataFilePathAt(int index)
{
    // The pointer belongs to the plug-in and holds only until the next ClearBooks or AddBook.
    return IsBookIndex(index) ? m_dataFilePaths[static_cast<size_t>(index)].c_str() : nullptr;
}

const unsigned char* C_Foliofetch::HeaderDataAt(int index)
{
    return IsBookIndex(index) ? m_headers[static_cast<size_t>(index)].data() : nullptr;
}

bool C_Foliofetch::IsBookIndex(int index) const
{
    // Only the paths are measured; this covers the headers as well because both lists are always
    // changed together.
    return index >= 0 && static_cast<size_t>(index) < m_dataFilePaths.size();
}

void C_Foliofetch::ClearBooks()
{
    m_dataFilePaths.clear();
    m_headers.clear();
}

void C_Foliofetch::AddBook(const std::wstring& dataFilePath, const std::vector<unsigned char>& header)
{
    m_dataFilePaths.push_back(dataFilePath);
    m_headers.push_back(header);
}
