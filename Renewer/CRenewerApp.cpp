#include "CRenewerApp.h"

#include <string>
#include <vector>

#include "Renewer/CommandLine.h"
#include "Renewer/SelfCopy.h"
#include "Renewer/UpdateRun.h"
#include "shared/win/IniMerge.h"
#include "shared/win/UniqueHandle.h"

namespace {
// "--merge-ini <new ini> <installed ini>": the installer's settings merge.
constexpr wchar_t kMergeIniOption[] = L"--merge-ini";
}

BOOL CRenewerApp::InitInstance()
{
    DialogApp::InitInstance();
    // The shell may hand the start of the tool to COM objects.
    ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    const std::vector<std::wstring> tokens = SplitCommandLine(::GetCommandLineW());
    if (tokens.size() >= 4 && tokens[1] == kMergeIniOption) {
        m_exitCode = MergeIniFile(tokens[2], tokens[3], tokens[3]) ? 0 : 1;
        return FALSE;
    }
    if (tokens.size() < 3) return FALSE;
    const std::wstring& source = tokens[1];
    const std::wstring& toolFolder = tokens[2];
    if (HandOverToOutsideCopy(source, toolFolder)) return FALSE;
    WaitForStarter(tokens);
    RunUpdate(source, toolFolder);
    return FALSE;
}
