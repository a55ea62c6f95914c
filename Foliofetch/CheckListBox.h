#pragma once
// Stand-in for the GUI framework's check-list box: an owner-drawn list box
// whose entries carry a check box. The check state lives in each entry's
// item data, so any thread can read it through the window.
#include <windows.h>
#include <string>

class CheckListBox {
public:
    CheckListBox() = default;
    CheckListBox(const CheckListBox&) = delete;
    CheckListBox& operator=(const CheckListBox&) = delete;

    // Binds the object to the dialog's list box control.
    void Attach(HWND list);
    HWND Handle() const { return m_list; }

    // Adds an unticked entry where the list's sorting puts it.
    void AddString(const std::wstring& text);
    // Paints an entry; called from the dialog's WM_DRAWITEM.
    void DrawItem(const DRAWITEMSTRUCT& item);

    // Readers through the window only: safe from a worker thread.
    static int GetCount(HWND list);
    static int GetCheck(HWND list, int index);
    static std::wstring GetText(HWND list, int index);

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    void Toggle(int index);
    int CheckBoxWidth() const;

    HWND m_list = nullptr;
};
