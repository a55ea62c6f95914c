#include "CRenewerApp.h"

#include <string>
#include <vector>

#include "Renewer/CommandLine.h"
#include "Renewer/CopyFolderTree.h"
#include "Renewer/C_RenewerDlg.h"
#include "Renewer/IsProcessRunning.h"
#include "Renewer/StartTool.h"
#include "shared/win/UniqueHandle.h"

namespace {
// How long the tool gets to finish closing after the user pressed Retry.
constexpr DWORD kRetryDelayMs = 3000;
}

BOOL CRenewerApp::InitInstance()
{
    DialogApp::InitInstance();
    // The shell may hand the start of the tool to COM objects.
    ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    const std::vector<std::wstring> tokens = SplitCommandLine(::GetCommandLineW());
    if (tokens.size() < 3) return FALSE;
    const std::wstring& source = tokens[1];
    const std::wstring& toolFolder = tokens[2];

    for (;;) {
        if (!IsProcessRunning(kToolExeName)) {
            // Started whatever the copy reported: the user is never left without the tool.
            CopyFolderTree(source, toolFolder, false);
            StartTool(toolFolder);
            return FALSE;
        }
        C_RenewerDlg dialog;
        if (dialog.DoModal() == IDCANCEL) return FALSE;
        ::Sleep(kRetryDelayMs);
    }
}
