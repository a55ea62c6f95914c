#include "tool/net/config/C_LoadToolConfigWork.h"

#include <windows.h>

#include "tool/engine/C_ToolContext.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/NetSettings.h"
#include "tool/net/config/ProtectedSetting.h"
#include "tool/ui/AppPaths.h"

namespace {

// The protected form is longer than the ordinary value buffer; it is read
// again whole. Base64 holds no ";" and no blanks, so no trimming applies.
constexpr DWORD kProtectedValueChars = 4096;

// Readers always get the plain password; one that cannot be unprotected
// (written for another user, or damaged) reads as no password.
void UnprotectProxyPassword(C_ConfigFileMgr& config, const std::wstring& path)
{
    if (!IsProtectedSetting(config.GetValue(kSectionProxy, kKeyProxyPassword))) return;
    std::wstring stored(kProtectedValueChars, L'\0');
    stored.resize(::GetPrivateProfileStringW(kSectionProxy, kKeyProxyPassword, L"", &stored[0],
                                             kProtectedValueChars, path.c_str()));
    std::wstring plain;
    if (!UnprotectSetting(stored, plain)) {
        ::OutputDebugStringW(L"VYR3DownloadTool: the protected proxy password cannot be read by this user\n");
    }
    config.SetValue(kSectionProxy, kKeyProxyPassword, plain);
}

}  // namespace

void C_LoadToolConfigWork::Execute()
{
    C_ConfigFileMgr& config = Context().Store().toolConfig;
    config.AddKey(kSectionUpdate, kKeyUpdatePath);
    config.AddKey(kSectionUpdate, kKeyAutoUpdate);
    config.AddKey(kSectionGeneral, kKeyVersion);
    config.AddKey(kSectionProxy, kKeyProxyUser);
    config.AddKey(kSectionProxy, kKeyProxyPassword);
    config.AddKey(kSectionCertificate, kKeyCertificatePassword);
    config.AddKey(kSectionProxyProbe, kKeyProxyProbeAddress);
    // Without the program's folder a bare name would send the profile
    // service to the Windows folder; nothing is read then.
    const std::wstring folder = GetModuleDirectory();
    if (folder.empty()) return;
    const std::wstring path = folder + kToolConfigFileName;
    config.Load(path);
    UnprotectProxyPassword(config, path);
    // An absent password keeps the shipped certificate's default.
    Context().Certificate().SetCertificatePassword(config.GetValue(kSectionCertificate, kKeyCertificatePassword));
}
