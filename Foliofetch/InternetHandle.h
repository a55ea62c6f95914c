#pragma once
// Owner for WinINet handles (the internet session and its requests).
#include <windows.h>
#include <wininet.h>
#include <memory>
#include "shared/win/UniqueHandle.h"

struct InternetHandleTraits {
    static HINTERNET Invalid() { return nullptr; }
    static bool IsValid(HINTERNET h) { return h != nullptr; }
    static void Close(HINTERNET h) { ::InternetCloseHandle(h); }
};
using UniqueInternetHandle = UniqueHandle<HINTERNET, InternetHandleTraits>;

// A session that every transfer opened in it holds, so that a transfer
// given up can still end on its own after the run that opened it.
using SharedInternet = std::shared_ptr<UniqueInternetHandle>;
