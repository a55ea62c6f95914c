#pragma once
// The few WinINet steps that the list fetch and the book downloads share.
#include <string>
#include "InternetHandle.h"

// The internet session of the plug-in for requests to `address`: its agent
// name and the proxy the user's settings give for that address.
UniqueInternetHandle OpenInternet(const std::wstring& address);

// A GET request for url; empty on failure.
UniqueInternetHandle OpenUrl(HINTERNET internet, const std::wstring& url, DWORD flags);

// A numeric response header (HTTP_QUERY_STATUS_CODE, HTTP_QUERY_CONTENT_LENGTH).
bool QueryNumber(HINTERNET request, DWORD query, DWORD& value);

// Reads exactly size bytes; false when a read fails or the body ends early.
bool ReadExactly(HINTERNET request, void* buffer, DWORD size);
