#include "TestServers.h"

#include <windows.h>

#include <atomic>

#include "ScratchFolder.h"

namespace {
std::atomic<unsigned> g_counter{0};
}

std::wstring EnvironmentText(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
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
    for (;;) {
        const std::wstring name =
            L"net-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(g_counter++);
        m_path = root + name + L"\\";
        m_urlPath = L"/" + name + L"/";
        if (::CreateDirectoryW(m_path.c_str(), nullptr) || ::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

ServedFolder::~ServedFolder() { DeleteTree(m_path); }
