#pragma once
// The message at the end of a run: the first five failed books, one a line,
// then a line "..." once the fifth is named.
#include <string>

class FailureReport {
public:
    void RecordFailure(const std::wstring& name);
    int Count() const { return m_count; }
    const std::wstring& Text() const { return m_text; }

private:
    std::wstring m_text;
    int m_count = 0;
};
