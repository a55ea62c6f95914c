#include "tool/net/config/C_CertificateRecord.h"

#include <windows.h>

#include "shared/win/SafeLocalName.h"
#include "tool/ui/AppPaths.h"

const wchar_t* const kDefaultCertificatePassword = L"Kelmor";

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
    // The last URL segment becomes a file name in the temporary folder.
    return PlainFileIn(m_tempFolder, L'/', name);
}

std::wstring C_CertificateRecord::RenewerFolder() const { return m_tempFolder + L"/Renewer/"; }
