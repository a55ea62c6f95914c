/*
 * Each traits struct tells UniqueHandle which value means empty, how to recognise it and which
 * function releases the handle, so code holding one of the three aliases never closes by hand.
 */
#pragma once
// Owners for the handles of the HTTPS client: WinHTTP handles and
// certificate stores are closed in exactly one place.
#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>
#include "shared/win/UniqueHandle.h"

// Null is the empty value here because WinHTTP reports a failed open as a null handle, not as
// INVALID_HANDLE_VALUE.
struct WinHttpHandleTraits {
    static HINTERNET Invalid() { return nullptr; }
    static bool IsValid(HINTERNET h) { return h != nullptr; }
    static void Close(HINTERNET h) { ::WinHttpCloseHandle(h); }
};
using UniqueWinHttpHandle = UniqueHandle<HINTERNET, WinHttpHandleTraits>;

struct CertStoreTraits {
    static HCERTSTORE Invalid() { return nullptr; }
    static bool IsValid(HCERTSTORE h) { return h != nullptr; }
    // With flag 0 the store's memory lives on while certificate contexts from it are still held.
    static void Close(HCERTSTORE h) { ::CertCloseStore(h, 0); }
};
using UniqueCertStore = UniqueHandle<HCERTSTORE, CertStoreTraits>;

struct CertContextTraits {
    static PCCERT_CONTEXT Invalid() { return nullptr; }
    static bool IsValid(PCCERT_CONTEXT h) { return h != nullptr; }
    static void Close(PCCERT_CONTEXT h) { ::CertFreeCertificateContext(h); }
};
using UniqueCertContext = UniqueHandle<PCCERT_CONTEXT, CertContextTraits>;
