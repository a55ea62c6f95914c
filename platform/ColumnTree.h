#pragma once
// Stand-in for the column-tree kit: a tree view with a header above it.
// It takes the place of a control of a dialog template, keeping its id,
// so the dialog sees the child tree's notifications as coming from that id.
#include <windows.h>

#include "platform/Window.h"

class CColumnTreeCtrl : public Window {
public:
    // Replaces the dialog's control `id` by the header and a child tree with
    // that control's tree styles.
    bool Attach(HWND dialog, int id);

    HWND Tree() const { return m_tree; }
    HWND Header() const { return m_header; }

    // Changes the child tree's styles; check boxes are set after creation,
    // the way the tree view builds their images.
    void ModifyTreeStyle(DWORD remove, DWORD add);
    int InsertColumn(int index, const wchar_t* text, int format, int width);

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Layout();
    LRESULT ForwardNotify(NMHDR* header);

    HWND m_tree = nullptr;
    HWND m_header = nullptr;
};
