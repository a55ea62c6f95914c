/*
 * Turns the environment variables of a test run into addresses, file paths and a password, and
 * makes folders of fixtures below the nginx root. The URL, certificate and folder helpers read
 * their variables through EnvironmentText at the time of the call, so these must be set before the
 * first use. ServedFolder keeps one name in two forms, a Windows path and a URL path, while
 * RangesAskedFor picks lines out of the text a LogWatch has gathered.
 */
#include "TestServers.h"

#include "LogWatch.h"

#include <windows.h>

#include <atomic>

#include "ScratchFolder.h"

namespace {
std::atomic<unsigned> g_counter{0};
}

std::wstring EnvironmentText(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
    // On success the length leaves out the terminator; for a value that does not fit it is the
    // size needed, so 4096 or more means nothing usable was copied.
    return length > 0 && length < 4096 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring ServedUrl(const std::wstring& path) {
    return L"https://localhost:" + EnvironmentText(L"VYR3_HTTPS_PORT") + path;
}

std::wstring ScriptedUrl(const std::wstring& path) {
    return L"https://localhost:" + EnvironmentText(L"VYR3_SCRIPTED_PORT") + path;
}

std::wstring PkiFile(const std::wstring& name) { return EnvironmentText(L"VYR3_TEST_PKI_WIN") + L"\\" + name; }

std::wstring ClientCertificatePassword() { return EnvironmentText(L"VYR3_CLIENT_P12_PASSWORD"); }

ServedFolder::ServedFolder() {
    const std::wstring root = EnvironmentText(L"VYR3_HTTPS_ROOT_WIN") + L"\\";
    // A name left over from an earlier process with the same id leads to the next number; another
    // error ends the loop, which could otherwise spin forever.
    for (;;) {
        const std::wstring name =
            L"net-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(g_counter++);
        m_path = root + name + L"\\";
        m_urlPath = L"/" + name + L"/";
        if (::CreateDirectoryW(m_path.c_str(), nullptr) || ::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

ServedFolder::~ServedFolder() { DeleteTree(m_path); }

std::vector<std::string> RangesAskedFor(const LogWatch& log, const std::wstring& name) {
    std::vector<std::string> ranges;
    const std::string text = log.NewText();
    // The blank keeps `b.bhd` from matching a request for `b.bhd.zip`.
    const std::string ending = std::string(name.begin(), name.end()) + " ";
    size_t start = 0;
    // Text after the last line break is left out, since the server may still be writing that line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const size_t at = line.find(ending);
        if (at != std::string::npos) ranges.push_back(line.substr(at + ending.size()));
    }
    return ranges;
}
