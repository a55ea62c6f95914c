/*
 * Wraps the WinINet calls used for downloads: open a session, open an address in it, query the
 * answer's numbers, read the body. Sessions and requests come back in owning handles that are
 * empty on failure, so callers test them before going on. The session must stay open as long as
 * its requests are in use.
 */
#include "HttpRequest.h"

#include "ProxyChoice.h"

UniqueInternetHandle OpenInternet(const std::wstring& address)
{
    const InternetAccess access = ChooseInternetAccess(address);
    switch (access.kind) {
    case InternetAccess::Kind::Direct:
        return UniqueInternetHandle(::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    case InternetAccess::Kind::Proxy:
        // WinINet takes null, not an empty string, for a missing bypass list.
        return UniqueInternetHandle(::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_PROXY, access.proxy.c_str(),
                                                    access.bypass.empty() ? nullptr : access.bypass.c_str(), 0));
    // Without a definite choice the proxy settings configured in the system apply.
    default:
        return UniqueInternetHandle(
            ::InternetOpenW(L"Foliofetch", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    }
}

UniqueInternetHandle OpenUrl(HINTERNET internet, const std::wstring& url, DWORD flags)
{
    return UniqueInternetHandle(::InternetOpenUrlW(internet, url.c_str(), nullptr, 0, flags, 0));
}

bool QueryNumber(HINTERNET request, DWORD query, DWORD& value)
{
    // The call needs the buffer's size on entry. A header that is missing or not a number makes it
    // fail.
    DWORD size = sizeof(value);
    return ::HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

bool ReadExactly(HINTERNET request, void* buffer, DWORD size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < size) {
        DWORD received = 0;
        // A read that succeeds with nothing means the body ended early.
        if (!::InternetReadFile(request, bytes + done, size - done, &received) || received == 0) return false;
        // A body may arrive in parts: 608 bytes can come as 500 and then 108, the second read
        // starting at offset 500.
        done += received;
    }
    // Size 0 gets here without a read and counts as success.
    return true;
}
