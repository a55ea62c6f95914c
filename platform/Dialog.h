#pragma once
// Stand-in for the framework's dialog class: a modal or modeless dialog
// built from a template, with virtual handlers.
#include <windows.h>

class Dialog {
public:
    Dialog(UINT templateId, HINSTANCE resources = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    INT_PTR DoModal(HWND owner = nullptr);
    bool Create(HWND owner);  // modeless
    void EndDialog(INT_PTR result);

    HWND Handle() const { return m_hwnd; }
    HWND Item(int id) const { return ::GetDlgItem(m_hwnd, id); }
    UINT TemplateId() const { return m_templateId; }
    HINSTANCE Resources() const { return m_resources; }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    // Enter and Esc arrive here; the defaults end the dialog.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void OnClose() { OnCancel(); }
    virtual bool OnCommand(WORD id, WORD code, HWND control);
    virtual bool OnNotify(NMHDR* header, LRESULT& result);
    // Any other message; return true when handled, with the result set.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnDestroy() {}

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HINSTANCE m_resources;
    HWND m_hwnd = nullptr;
    bool m_modal = false;
};
