#include "Renewer/UpdateLock.h"

#include <windows.h>

#include <algorithm>
#include <vector>

std::wstring UpdateLockName(const std::wstring& toolFolder)
{
    std::vector<wchar_t> full(32768);
    const DWORD length = ::GetFullPathNameW(toolFolder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    std::wstring path = length > 0 && length < full.size() ? std::wstring(full.data(), length) : toolFolder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    // A backslash after the name space would name a folder of the object manager.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return L"Local\\VYR3Renewer:" + path;
}

UpdateLock::UpdateLock(const std::wstring& toolFolder)
    : m_mutex(::CreateMutexW(nullptr, FALSE, UpdateLockName(toolFolder).c_str()))
{
    if (!m_mutex) return;
    // An updater that was killed leaves the mutex abandoned: this one takes over.
    const DWORD result = ::WaitForSingleObject(m_mutex.get(), 0);
    m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

UpdateLock::~UpdateLock()
{
    if (m_held) ::ReleaseMutex(m_mutex.get());
}
