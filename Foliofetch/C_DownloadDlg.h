#pragma once
// The plug-in's main dialog: the offered books with a check box each, and
// the download run that fetches the ticked ones on a thread of its own.
#include <atomic>
#include <string>
#include <thread>
#include "CheckListBox.h"
#include "FailureReport.h"
#include "InternetHandle.h"
#include "C_ProgressDlg.h"
#include "platform/Dialog.h"

class C_Foliofetch;

class C_DownloadDlg : public Dialog {
public:
    C_DownloadDlg(HINSTANCE resources, C_Foliofetch& plugin, const std::wstring& bookListPath,
                  const std::wstring& programFolder, const std::wstring& serverUrl);
    ~C_DownloadDlg() override;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD code, HWND control) override;
    void OnCancel() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool FillBookList();
    void OnDownload();
    void RunDownload();
    // Fetches the ticked books; false when the stop event ended the run.
    bool FetchTickedBooks(const SharedInternet& internet, FailureReport& failures);

    C_ProgressDlg m_progress;
    CheckListBox m_checkList;
    std::wstring m_bookListPath;
    std::wstring m_programFolder;
    std::wstring m_serverFolder;
    C_Foliofetch& m_plugin;
    // Set by the window thread when a run starts; while set, the dialog
    // neither starts another run nor ends except by the run's own command.
    std::atomic<bool> m_running{false};
    // Cancel and closing during a run: the run stops its transfer at once.
    UniqueKernelHandle m_stop;
    std::thread m_run;
};
