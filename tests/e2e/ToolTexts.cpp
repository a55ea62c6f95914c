/*
 * Builds an expected log line and counts matches in text.
 */
#include "ToolTexts.h"

std::wstring BookFailedLine(const std::wstring& displayPath)
{
    return L"从服务器下载文件 " + displayPath + L" 失败，请检查网络连接!";
}

size_t Occurrences(const std::wstring& text, const std::wstring& part)
{
    size_t count = 0;
    // Searching on past the whole match finds "aa" twice in "aaaa", not three times.
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}
