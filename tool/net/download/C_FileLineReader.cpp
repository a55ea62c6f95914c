/*
 * Loads a whole text file into memory and turns it into lines of tokens. ReadLines checks the byte
 * order mark, reads the rest, cuts it at line ends and passes each piece through FromUtf8, Trimmed
 * and Tokens. Pieces that give no token are not kept.
 */
#include "tool/net/download/C_FileLineReader.h"

#include <windows.h>

#include <cwctype>

#include "shared/win/UniqueHandle.h"

namespace {

std::wstring FromUtf8(const char* bytes, size_t count) {
    // MultiByteToWideChar treats a count of 0 as an error, so empty input is answered here.
    if (count == 0) return std::wstring();
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), nullptr, 0);
    std::wstring text(length, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), &text[0], length);
    return text;
}

std::wstring Trimmed(const std::wstring& text) {
    size_t end = text.size();
    while (end > 0 && std::iswspace(text[end - 1])) --end;
    size_t start = 0;
    while (start < end && std::iswspace(text[start])) ++start;
    return text.substr(start, end - start);
}

// Only spaces separate tokens; a tab stays inside its token.
std::vector<std::wstring> Tokens(const std::wstring& line) {
    std::vector<std::wstring> tokens;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(L' ', start);
        if (end == std::wstring::npos) end = line.size();
        // A run of spaces gives no empty token: in "a  b" the second search finds end equal to
        // start at 2 and adds nothing.
        if (end > start) tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

bool C_FileLineReader::ReadLines(const std::wstring& path) {
    m_lines.clear();
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    unsigned char mark[3] = {};
    DWORD read = 0;
    // A file shorter than three bytes fails here too, which keeps the subtraction of 3 below from
    // going under zero.
    if (!::ReadFile(file.get(), mark, 3, &read, nullptr) || read != 3 || mark[0] != 0xEF || mark[1] != 0xBB ||
        mark[2] != 0xBF)
        return false;
    LARGE_INTEGER size{};
    // The limit keeps the later casts to DWORD and int in range.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart) - 3, '\0');
    if (!bytes.empty() && !::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr))
        return false;
    // For an empty body the second read is skipped and `read` still holds the mark's 3, hence the
    // explicit 0.
    bytes.resize(bytes.empty() ? 0 : read);

    size_t position = 0;
    // Cutting before decoding is sound because UTF-8 has no CR or LF byte inside a longer
    // character.
    while (position < bytes.size()) {
        size_t end = position;
        while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
        std::vector<std::wstring> tokens = Tokens(Trimmed(FromUtf8(bytes.data() + position, end - position)));
        if (!tokens.empty()) m_lines.push_back(std::move(tokens));
        while (end < bytes.size() && IsLineEnd(bytes[end])) ++end;
        position = end;
    }
    return true;
}
