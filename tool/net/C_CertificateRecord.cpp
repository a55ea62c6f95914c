#include "tool/net/C_CertificateRecord.h"

#include <windows.h>

#include "tool/ui/AppPaths.h"

const wchar_t* const kDefaultCertificatePassword = L"Kelmor";

namespace {

// The last URL segment becomes a file name in the temporary folder; a name
// that could reach outside that folder, or is no valid file name, is refused.
bool IsPlainFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name) {
        if (c < 32 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos) return false;
    }
    return true;
}

}  // namespace

C_CertificateRecord::C_CertificateRecord(C_ToolContext* owner)
    : m_owner(owner), m_certificatePassword(kDefaultCertificatePassword) {}

void C_CertificateRecord::SetCertificatePassword(const std::wstring& password) {
    m_certificatePassword = password.empty() ? kDefaultCertificatePassword : password;
}

void C_CertificateRecord::Initialise(C_ToolContext* owner, const std::wstring& toolFolder) {
    m_owner = owner;
    m_certificateFile = MakeFullPath(toolFolder, L"ca.p12");
    m_tempFolder = MakeFullPath(toolFolder, L"temp");
    // The folder usually exists from an earlier run.
    ::CreateDirectoryW(m_tempFolder.c_str(), nullptr);
}

std::wstring C_CertificateRecord::TempFilePath(const std::wstring& url) const {
    const size_t slash = url.rfind(L'/');
    const std::wstring name = slash == std::wstring::npos ? url : url.substr(slash + 1);
    if (!IsPlainFileName(name)) return std::wstring();
    return m_tempFolder + L"/" + name;
}

std::wstring C_CertificateRecord::RenewerFolder() const { return m_tempFolder + L"/Renewer/"; }
