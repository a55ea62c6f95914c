/*
 * Stores a download under a temporary name and renames it once it is whole, so that a cut transfer
 * can be continued. Before a request, the Kept methods read the small validator file beside the
 * part to tell what can be resumed. Begin then opens the part for appending or starts afresh,
 * Write adds the body, and either Complete or Abandon ends the transfer. The open handle, the
 * expected size and the last failure are the state these steps share; FailureReason turns the
 * failure into text.
 */
#include "tool/net/http/PartialFile.h"

#include <windows.h>

#include <string>

#include "shared/win/FileWrite.h"
#include "tool/net/http/FailureReason.h"

namespace {

constexpr wchar_t kTempSuffix[] = L".tmp";
constexpr wchar_t kValidatorSuffix[] = L".validator";
// A validator is one short header value; the size follows on a line of its own.
constexpr DWORD kLongestValidator = 256;
// The extra 32 bytes hold the newline and the digits of the size.
constexpr DWORD kLongestState = kLongestValidator + 32;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A read-only file refuses DeleteFileW, so the attributes are reset first. Failures are not
// reported to the caller.
void DeleteIfThere(const std::wstring& path) {
    if (Exists(path)) {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
}

bool FileSize(const std::wstring& path, uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// Decimal digits only, below 2^63.
bool ParseSize(const std::string& text, int64_t& size) {
    // Eighteen digits give at most 999999999999999999, so the multiplication below cannot overflow
    // an int64_t.
    if (text.empty() || text.size() > 18) return false;
    size = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        size = size * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// m_validatorPath is built from m_temporary, so the class must go on declaring m_temporary before
// it. "a.zip" gives "a.zip.tmp" and "a.zip.tmp.validator".
PartialFile::PartialFile(const std::wstring& finalPath)
    : m_final(finalPath), m_temporary(finalPath + kTempSuffix), m_validatorPath(m_temporary + kValidatorSuffix) {}

// "<validator>" or "<validator>\n<size>"; the first form is what earlier
// versions wrote.
PartialFile::KeptState PartialFile::ReadKeptState() const {
    KeptState state;
    UniqueFileHandle file(::CreateFileW(m_validatorPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return state;
    // The one spare byte lets an oversized file show itself as read > kLongestState instead of
    // being cut unnoticed.
    char bytes[kLongestState + 1];
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes, sizeof bytes, &read, nullptr) || read == 0 || read > kLongestState)
        return state;
    const std::string text(bytes, read);
    const size_t newline = text.find('\n');
    const std::string validator = text.substr(0, newline);
    if (validator.empty() || validator.size() > kLongestValidator) return state;
    for (char c : validator)
        if (c < 0x20 || c > 0x7e) return state;
    // "abc\n1500" yields validator "abc" and total 1500; "abc" alone keeps -1, and "abc\n" is
    // rejected as a whole.
    int64_t total = -1;
    if (newline != std::string::npos && !ParseSize(text.substr(newline + 1), total)) return state;
    state.validator.assign(validator.begin(), validator.end());
    state.total = total;
    return state;
}

std::wstring PartialFile::KeptValidator() const { return ReadKeptState().validator; }

int64_t PartialFile::KeptTotal() const { return ReadKeptState().total; }

// Zero means the transfer must start from the beginning. With a kept total of 1000, a part of 400
// bytes returns 400 and one of 1000 returns 0; with an unknown total any size counts.
uint64_t PartialFile::KeptBytes() const {
    const KeptState state = ReadKeptState();
    uint64_t size = 0;
    if (state.validator.empty() || !FileSize(m_temporary, size)) return 0;
    // A part that is not shorter than the file can be continued by nothing.
    if (state.total >= 0 && size >= static_cast<uint64_t>(state.total)) return 0;
    return size;
}

bool PartialFile::Failed(const std::wstring& path) {
    // The error code is taken first, because closing the file could overwrite it.
    m_error = ::GetLastError();
    m_failedPath = path;
    m_file.reset();
    return false;
}

// A fresh start drops the old validator before the file is emptied, so a
// validator never describes bytes of another version of the file.
bool PartialFile::Begin(bool append, const std::wstring& validator, int64_t total) {
    m_file.reset();
    m_failedPath.clear();
    m_sizeFailure.clear();
    m_total = total;
    if (append) {
        m_file.reset(::CreateFileW(m_temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end{};
        // A newly opened file is positioned at its start; without the move to the end, the new
        // bytes would overwrite the kept ones.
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
    if (total >= 0) bytes += "\n" + std::to_string(total);
    UniqueFileHandle file(::CreateFileW(m_validatorPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // Failing to store the validator does not fail the transfer. The handle is closed before the
    // delete because it was opened without sharing.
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

void PartialFile::Abandon(bool keep) {
    m_file.reset();
    // A part without a validator file goes even when keep is true, since KeptBytes would count it
    // as 0.
    if (!keep || !Exists(m_validatorPath)) Discard();
}

std::wstring PartialFile::FailureReason() const {
    if (!m_sizeFailure.empty()) return m_sizeFailure;
    return m_failedPath.empty() ? std::wstring() : LocalFileFailureReason(m_failedPath, m_error);
}

bool PartialFile::Complete() {
    // The open handle does not share deletion, so the rename below would fail while it is held.
    m_file.reset();
    m_failedPath.clear();
    uint64_t size = 0;
    // An unknown size (-1) skips this check. If the size cannot be read, it stays 0 and is
    // reported as 0 bytes received.
    if (m_total >= 0 && (!FileSize(m_temporary, size) || size != static_cast<uint64_t>(m_total))) {
        m_sizeFailure = WrongSizeReason(size, static_cast<uint64_t>(m_total));
        Discard();
        return false;
    }
    // When the rename fails, the temporary file and its validator both stay on disk.
    if (!::MoveFileExW(m_temporary.c_str(), m_final.c_str(), MOVEFILE_REPLACE_EXISTING)) return Failed(m_final);
    DeleteIfThere(m_validatorPath);
    return true;
}

void PartialFile::Discard() {
    m_file.reset();
    DeleteIfThere(m_temporary);
    DeleteIfThere(m_validatorPath);
}
