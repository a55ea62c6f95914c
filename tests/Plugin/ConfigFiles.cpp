/*
 * Puts a declaration matching the encoding before the XML and writes the bytes.
 */
#include "ConfigFiles.h"

#include <windows.h>

#include "ScratchFolder.h"
#include "Utf8.h"

bool WriteUtf8Xml(const std::wstring& path, const std::wstring& xml)
{
    return WriteFileBytes(path, Utf8(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + xml));
}

bool WriteUtf16Xml(const std::wstring& path, const std::wstring& xml)
{
    std::wstring text = L"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + xml;
    return WriteFileBytes(path, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
