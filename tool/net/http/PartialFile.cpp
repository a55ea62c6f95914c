#include "tool/net/http/PartialFile.h"

#include <windows.h>

#include <string>

#include "shared/win/FileWrite.h"
#include "tool/net/http/FailureReason.h"

namespace {

constexpr wchar_t kTempSuffix[] = L".tmp";
constexpr wchar_t kValidatorSuffix[] = L".validator";
// A validator is one short header value.
constexpr DWORD kLongestValidator = 256;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void DeleteIfThere(const std::wstring& path) {
    if (Exists(path)) {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
}

}  // namespace

PartialFile::PartialFile(const std::wstring& finalPath)
    : m_final(finalPath), m_temporary(finalPath + kTempSuffix), m_validatorPath(m_temporary + kValidatorSuffix) {}

std::wstring PartialFile::KeptValidator() const {
    UniqueFileHandle file(::CreateFileW(m_validatorPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::wstring();
    char bytes[kLongestValidator + 1];
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes, sizeof bytes, &read, nullptr) || read == 0 || read > kLongestValidator)
        return std::wstring();
    std::wstring validator;
    for (DWORD i = 0; i < read; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7e) return std::wstring();
        validator.push_back(static_cast<wchar_t>(c));
    }
    return validator;
}

uint64_t PartialFile::KeptBytes() const {
    if (KeptValidator().empty()) return 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(m_temporary.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool PartialFile::Failed(const std::wstring& path) {
    m_error = ::GetLastError();
    m_failedPath = path;
    m_file.reset();
    return false;
}

// A fresh start drops the old validator before the file is emptied, so a
// validator never describes bytes of another version of the file.
bool PartialFile::Begin(bool append, const std::wstring& validator) {
    m_file.reset();
    m_failedPath.clear();
    if (append) {
        m_file.reset(::CreateFileW(m_temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end{};
        if (!m_file || !::SetFilePointerEx(m_file.get(), end, nullptr, FILE_END)) return Failed(m_temporary);
        return true;
    }
    DeleteIfThere(m_validatorPath);
    m_file.reset(::CreateFileW(m_temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return Failed(m_temporary);
    if (validator.empty() || validator.size() > kLongestValidator) return true;
    // Without its validator the part is simply fetched whole next time.
    std::string bytes(validator.begin(), validator.end());
    UniqueFileHandle file(::CreateFileW(m_validatorPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && !WriteAll(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()))) {
        file.reset();
        DeleteIfThere(m_validatorPath);
    }
    return true;
}

bool PartialFile::Write(const char* bytes, DWORD count) {
    if (!m_file || !WriteAll(m_file.get(), bytes, count)) return Failed(m_temporary);
    return true;
}

void PartialFile::Abandon(bool cut) {
    m_file.reset();
    if (!cut || !Exists(m_validatorPath)) Discard();
}

std::wstring PartialFile::FailureReason() const {
    return m_failedPath.empty() ? std::wstring() : LocalFileFailureReason(m_failedPath, m_error);
}

bool PartialFile::Complete() {
    m_file.reset();
    m_failedPath.clear();
    if (!::MoveFileExW(m_temporary.c_str(), m_final.c_str(), MOVEFILE_REPLACE_EXISTING)) return Failed(m_final);
    DeleteIfThere(m_validatorPath);
    return true;
}

void PartialFile::Discard() {
    m_file.reset();
    DeleteIfThere(m_temporary);
    DeleteIfThere(m_validatorPath);
}
