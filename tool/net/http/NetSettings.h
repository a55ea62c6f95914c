#pragma once
// Settings of "VYR3DownloadTool.ini" that the HTTPS client uses beyond the
// proxy credentials.
#include <string>

#include "tool/net/config/C_CertificateRecord.h"
#include "tool/net/config/C_ConfigFileMgr.h"
#include "tool/net/config/ConfigNames.h"
#include "tool/net/http/C_WinHttpClient.h"

// The password of "ca.p12"; the default when absent (kDefaultCertificatePassword).
inline constexpr wchar_t kSectionCertificate[] = L"Certificate";
inline constexpr wchar_t kKeyCertificatePassword[] = L"Password";
// The address the proxy is looked up for; kDefaultProxyProbeAddress when absent.
inline constexpr wchar_t kSectionProxyProbe[] = L"Proxy";
inline constexpr wchar_t kKeyProxyProbeAddress[] = L"ProbeAddress";

inline std::wstring ProxyProbeAddress(const C_ConfigFileMgr& toolConfig) {
    const std::wstring address = toolConfig.GetValue(kSectionProxyProbe, kKeyProxyProbeAddress);
    return address.empty() ? std::wstring(kDefaultProxyProbeAddress) : address;
}

// What every request of the tool shows its server and proxy: the client
// certificate with its password, and the proxy credentials.
inline void SetToolCredentials(C_WinHttpClient& client, const C_CertificateRecord& certificate,
                               const C_ConfigFileMgr& toolConfig) {
    client.SetCertificatePassword(certificate.CertificatePassword());
    client.SetCertificateFile(certificate.CertificateFile());
    client.SetProxyCredentials(toolConfig.GetValue(kSectionProxy, kKeyProxyUser),
                               toolConfig.GetValue(kSectionProxy, kKeyProxyPassword));
}
