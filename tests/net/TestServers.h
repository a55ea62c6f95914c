#pragma once
// The run's HTTPS test servers (scripts/services/https.sh): their addresses,
// the test certificates, and folders of fixtures that nginx serves.
#include <string>
#include <vector>

class LogWatch;

std::wstring EnvironmentText(const wchar_t* name);

// https://localhost:<nginx port><path>
std::wstring ServedUrl(const std::wstring& path);
// https://localhost:<scripted server port><path>
std::wstring ScriptedUrl(const std::wstring& path);
// The Range headers ("-" for none) of the requests the scripted server logged
// (VYR3_SCRIPTED_LOG_WIN) since the watch began, for paths ending in `name`.
std::vector<std::string> RangesAskedFor(const LogWatch& log, const std::wstring& name);
// A file of the test PKI (client.p12, stranger.p12, ca.pem).
std::wstring PkiFile(const std::wstring& name);
std::wstring ClientCertificatePassword();

// A fresh folder inside the folder nginx serves, removed afterwards.
class ServedFolder {
public:
    ServedFolder();
    ~ServedFolder();
    ServedFolder(const ServedFolder&) = delete;
    ServedFolder& operator=(const ServedFolder&) = delete;

    // The folder as a Windows path, with a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    // The URL path of the folder, with a trailing "/".
    const std::wstring& UrlPath() const { return m_urlPath; }
    // The full URL of name inside the folder.
    std::wstring Url(const std::wstring& name) const { return ServedUrl(m_urlPath + name); }

private:
    std::wstring m_path;
    std::wstring m_urlPath;
};
