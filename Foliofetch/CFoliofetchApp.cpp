/*
 * Starts the library's application object, finds the library's own module and shows its messages.
 */
#include "CFoliofetchApp.h"

BOOL CFoliofetchApp::InitInstance()
{
    DialogApp::InitInstance();
    return TRUE;
}

HINSTANCE FoliofetchModule()
{
    // The module is found from an address inside it. Its reference count is left unchanged, so
    // callers must not free the handle.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&FoliofetchModule), &module);
    return module;
}

void ShowFoliofetchMessage(const wchar_t* text) { ::MessageBoxW(nullptr, text, L"Foliofetch", MB_OK); }
