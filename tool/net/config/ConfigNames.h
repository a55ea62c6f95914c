#pragma once
// The two ini files beside the executable and the settings read from them.

inline constexpr wchar_t kToolConfigFileName[] = L"VYR3DownloadTool.ini";
inline constexpr wchar_t kDownloaderConfigFileName[] = L"Foliofetch.ini";

inline constexpr wchar_t kSectionGeneral[] = L"General";
inline constexpr wchar_t kKeyVersion[] = L"Version";
inline constexpr wchar_t kSectionUpdate[] = L"Update";
inline constexpr wchar_t kKeyUpdatePath[] = L"UpdatePath";
inline constexpr wchar_t kKeyAutoUpdate[] = L"AutoUpdate";
// The publisher's public key: base64 of its DER SubjectPublicKeyInfo.
inline constexpr wchar_t kKeyPublicKey[] = L"PublicKey";
inline constexpr wchar_t kSectionProxy[] = L"ProxyAuthorization";
inline constexpr wchar_t kKeyProxyUser[] = L"User";
// The stored value may be plain or marked as protected; C_LoadToolConfigWork replaces a protected
// one after loading.
inline constexpr wchar_t kKeyProxyPassword[] = L"PSW";
inline constexpr wchar_t kSectionServer[] = L"Server";
inline constexpr wchar_t kKeyServerUrl[] = L"URL";
