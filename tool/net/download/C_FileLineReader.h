#pragma once
// The lines of a UTF-8 text file with byte order mark, each cut into
// tokens at spaces.
#include <string>
#include <vector>

class C_FileLineReader {
public:
    C_FileLineReader() = default;
    virtual ~C_FileLineReader() = default;

    // False, with no lines, when the file is missing, cannot be opened or does
    // not start with the UTF-8 byte order mark. Blank lines are dropped.
    bool ReadLines(const std::wstring& path);

    size_t LineCount() const { return m_lines.size(); }
    const std::vector<std::wstring>& Line(size_t index) const { return m_lines.at(index); }
    size_t TokenCount(size_t index) const { return m_lines.at(index).size(); }

private:
    std::vector<std::vector<std::wstring>> m_lines;
};
