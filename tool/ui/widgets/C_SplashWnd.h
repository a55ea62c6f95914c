#pragma once
// A borderless window with a read-only text that cannot be clicked, moved
// or typed into.
#include <string>

#include "platform/Dialog.h"

class C_SplashWnd : public Dialog {
public:
    C_SplashWnd();

    // Shown when the window is created, or at once when it exists.
    void SetText(const std::wstring& text);
    const std::wstring& Text() const { return m_text; }

protected:
    BOOL OnInitDialog() override;

private:
    static LRESULT CALLBACK InputFilter(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND m_edit = nullptr;
    std::wstring m_text;
};
