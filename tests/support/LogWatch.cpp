/*
 * Remembers a log's size at construction and afterwards reads only what lies beyond it. Each query
 * opens and reads the file anew, so Count can be polled by WaitForCount while the log grows.
 */
#include "LogWatch.h"

#include <windows.h>

#include "ScratchFolder.h"
#include "Waiting.h"
#include "shared/win/UniqueHandle.h"

LogWatch::LogWatch(const wchar_t* pathVariable) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(pathVariable, path, MAX_PATH);
    // A path that is unset or too long leaves m_path empty, which makes Usable() false.
    if (length == 0 || length >= MAX_PATH) return;
    m_path.assign(path, length);
    // A log that doesn't exist yet has size 0, so it will be read from its beginning.
    m_start = FileSizeOf(m_path);
}

std::string LogWatch::NewText() const {
    // The server keeps writing: the file is read shared, from where the watch began.
    UniqueFileHandle file(::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const unsigned long long size = FileSizeOf(m_path);
    if (!file || size <= m_start) return std::string();
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(m_start);
    if (!::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return std::string();
    std::string text(static_cast<size_t>(size - m_start), '\0');
    DWORD read = 0;
    if (!::ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size()), &read, nullptr)) return std::string();
    text.resize(read);
    return text;
}

size_t LogWatch::Count(const std::string& part) const {
    const std::string text = NewText();
    size_t count = 0;
    size_t start = 0;
    // Counts lines, not occurrences, and only those ended by a newline: in "GET a\nGET b" the part
    // "GET" counts once until the second line is complete.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (text.substr(start, end - start).find(part) != std::string::npos) ++count;
    return count;
}

bool LogWatch::WaitForCount(const std::string& part, size_t count, unsigned long timeoutMs) const {
    return WaitUntil(timeoutMs, [&] { return Count(part) >= count; });
}
