#pragma once
// Owner for WinINet handles (the internet session and its requests).
#include <windows.h>
#include <wininet.h>
#include "shared/win/UniqueHandle.h"

struct InternetHandleTraits {
    static HINTERNET Invalid() { return nullptr; }
    static bool IsValid(HINTERNET h) { return h != nullptr; }
    static void Close(HINTERNET h) { ::InternetCloseHandle(h); }
};
using UniqueInternetHandle = UniqueHandle<HINTERNET, InternetHandleTraits>;
