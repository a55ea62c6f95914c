#include "tool/net/config/C_LoadToolConfigWork.h"

#include <windows.h>

#include "tool/engine/C_ToolContext.h"
#include "tool/net/config/C_ConfigFileMgr.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/NetSettings.h"
#include "tool/net/config/ProtectedSetting.h"
#include "tool/ui/AppPaths.h"

namespace {

// The protected password and the publisher's key are longer than the
// ordinary value buffer; they are read again whole.
constexpr DWORD kLongValueChars = 4096;

std::wstring ReadLongValue(const wchar_t* section, const wchar_t* key, const std::wstring& path)
{
    std::wstring stored(kLongValueChars, L'\0');
    stored.resize(::GetPrivateProfileStringW(section, key, L"", &stored[0], kLongValueChars, path.c_str()));
    return stored;
}

// Base64 holds no ";" and no blanks, so the protected form needs no trimming.
// Readers always get the plain password; one that cannot be unprotected
// (written for another user, or damaged) reads as no password.
void UnprotectProxyPassword(C_ConfigFileMgr& config, const std::wstring& path)
{
    if (!IsProtectedSetting(config.GetValue(kSectionProxy, kKeyProxyPassword))) return;
    std::wstring plain;
    if (!UnprotectSetting(ReadLongValue(kSectionProxy, kKeyProxyPassword, path), plain)) {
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
    config.AddKey(kSectionUpdate, kKeyPublicKey);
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
    if (!config.GetValue(kSectionUpdate, kKeyPublicKey).empty()) {
        config.SetValue(kSectionUpdate, kKeyPublicKey,
                        FirstValuePiece(ReadLongValue(kSectionUpdate, kKeyPublicKey, path)));
    }
    // An absent password keeps the shipped certificate's default.
    Context().Certificate().SetCertificatePassword(config.GetValue(kSectionCertificate, kKeyCertificatePassword));
}
