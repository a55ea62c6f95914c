#pragma once
// The context's record of what every download needs: the client certificate,
// its password, the temporary folder, and the flags shared with the window.
#include <atomic>
#include <cstdint>
#include <string>

class C_ToolContext;

// Default of the [Certificate] Password setting; it must match the shipped "ca.p12".
extern const wchar_t* const kDefaultCertificatePassword;

class C_CertificateRecord {
public:
    explicit C_CertificateRecord(C_ToolContext* owner = nullptr);
    C_CertificateRecord(const C_CertificateRecord&) = delete;
    C_CertificateRecord& operator=(const C_CertificateRecord&) = delete;

    // Called when the context is built: the configured password, or the
    // default when the setting is empty.
    void SetCertificatePassword(const std::wstring& password);

    // Called by StartEngine: makes owner the owner and forms "ca.p12" and
    // "temp" in the tool's folder (with its final backslash); creates the
    // temporary folder, ignoring failure.
    void Initialise(C_ToolContext* owner, const std::wstring& toolFolder);

    // The temporary folder, "/", and the part of url after its last "/".
    // Empty when that part is no plain file name (empty, "..", separators,
    // characters a file name cannot hold), so nothing lands outside the folder.
    std::wstring TempFilePath(const std::wstring& url) const;
    // The temporary folder followed by "/Renewer/".
    std::wstring RenewerFolder() const;

    C_ToolContext* Owner() const { return m_owner; }
    const std::wstring& CertificateFile() const { return m_certificateFile; }
    const std::wstring& CertificatePassword() const { return m_certificatePassword; }
    const std::wstring& TempFolder() const { return m_tempFolder; }

    std::atomic<int32_t> networkAlive{0};
    std::atomic<int32_t> downloadRunning{0};
    std::atomic<int32_t> cancel{0};

private:
    C_ToolContext* m_owner;
    std::wstring m_certificateFile;
    std::wstring m_certificatePassword;
    std::wstring m_tempFolder;
};
