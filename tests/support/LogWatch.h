#pragma once
// What a server or proxy has written to its log file since the watch began:
// tests count the lines of their own requests in it.
#include <string>

class LogWatch {
public:
    // Watches the log whose Windows path is in the environment variable.
    explicit LogWatch(const wchar_t* pathVariable);

    bool Usable() const { return !m_path.empty(); }
    // Lines written since the watch began that contain `part`.
    size_t Count(const std::string& part) const;
    // Waits until Count(part) reaches `count`; false when the time ran out.
    bool WaitForCount(const std::string& part, size_t count, unsigned long timeoutMs) const;
    std::string NewText() const;

private:
    std::wstring m_path;
    unsigned long long m_start = 0;
};
