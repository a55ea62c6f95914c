#include "BookServer.h"

#include <windows.h>
#include <atomic>
#include "ScratchFolder.h"
#include "Utf8.h"

namespace {
std::atomic<unsigned> g_counter{0};

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
    // The call returns 0 for a missing variable and the needed size for one that does not fit;
    // both end up as an empty string.
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// The server's Unix folder as Wine's drive Z: shows it.
std::wstring WindowsRoot()
{
    std::wstring path = L"Z:" + Environment(L"BOOKHTTP_ROOT");
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path + L"\\";
}
}  // namespace

bool BookServer::Running() { return !Environment(L"BOOKHTTP_PORT").empty() && !Environment(L"BOOKHTTP_ROOT").empty(); }

// The process id keeps parallel test processes apart and the counter keeps objects within one
// process apart, as in "t1234-0". m_folder is built from m_name, so m_name must stay declared
// first.
BookServer::BookServer()
    : m_name(L"t" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(g_counter++)),
      m_folder(WindowsRoot() + m_name + L"\\")
{
    ::CreateDirectoryW(m_folder.c_str(), nullptr);
}

BookServer::~BookServer() { DeleteTree(m_folder); }

std::wstring BookServer::Url(const std::wstring& file) const
{
    return L"http://127.0.0.1:" + Environment(L"BOOKHTTP_PORT") + L"/" + m_name + L"/" + file;
}

void BookServer::Put(const std::wstring& file, const std::string& bytes) const { WriteFileBytes(m_folder + file, bytes); }

void BookServer::Reply(const std::wstring& file, const std::string& lines) const
{
    WriteFileBytes(m_folder + file + L".reply", lines);
}

void BookServer::Alias(const std::wstring& requested, const std::wstring& file) const
{
    const std::wstring path = m_folder + L"aliases";
    WriteFileBytes(path, ReadFileBytes(path) + Utf8(requested) + " " + Utf8(file) + "\n");
}

void BookServer::Hold(const std::wstring& file) const { WriteFileBytes(m_folder + file + L".hold", ""); }

void BookServer::Release(const std::wstring& file) const { ::DeleteFileW((m_folder + file + L".hold").c_str()); }

std::vector<std::string> BookServer::Requests() const
{
    std::string log = ReadFileBytes(m_folder + L"requests.log");
    std::vector<std::string> lines;
    size_t start = 0;
    // Only lines closed by a newline count; an unfinished last line is left out.
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(log.substr(start, end - start));
    return lines;
}

std::string BookListXml(const std::vector<std::string>& fileNames)
{
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BookList>\r\n";
    // Names go in unescaped, so they must not contain characters such as & or a double quote.
    for (const std::string& name : fileNames) xml += "  <Book FileName=\"" + name + "\"/>\r\n";
    return xml + "</BookList>\r\n";
}
