#pragma once
// The book plug-in: fetches the list, runs the dialogs and keeps, per
// downloaded book, its data file's path and its header's bytes.
#include <string>
#include <vector>
#include "shared/plugin/I_PbFoliofetch.h"
#include "shared/plugin/T_PluginTemplate.h"

class C_Foliofetch : public T_PluginTemplate<I_PbFoliofetch> {
public:
    C_Foliofetch();

    bool DownloadBookFiles() override;
    int GetFileCount() override;
    // Public here for callers that reach the operations through the interface's
    // table alone; null for an index out of range.
    const wchar_t* DataFilePathAt(int index) override;
    const unsigned char* HeaderDataAt(int index) override;

    ~C_Foliofetch() override;

    // Used by a download run, which alone writes the results.
    void ClearBooks();
    void AddBook(const std::wstring& dataFilePath, const std::vector<unsigned char>& header);

private:
    bool IsBookIndex(int index) const;

    std::wstring m_programFolder;
    std::wstring m_serverUrl;
    std::wstring m_bookListPath;
    std::vector<std::wstring> m_dataFilePaths;
    std::vector<std::vector<unsigned char>> m_headers;
};
