#include "ColumnTree.h"

#include <commctrl.h>

namespace {
constexpr DWORD kTreeStyleMask = 0xFFFF;  // the TVS_ bits
constexpr DWORD kFrameStyles = WS_BORDER | WS_VISIBLE | WS_DISABLED | WS_GROUP;
constexpr UINT kTreeId = 1;
constexpr UINT kHeaderId = 2;
}  // namespace

bool CColumnTreeCtrl::Attach(HWND dialog, int id)
{
    HWND placeholder = ::GetDlgItem(dialog, id);
    if (placeholder == nullptr || Handle() != nullptr) return false;
    RECT rect{};
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(placeholder, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(placeholder, GWL_EXSTYLE));
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(placeholder, WM_GETFONT, 0, 0));

    // Tab moves into the child tree, which takes the template's tab stop.
    if (!Create(exStyle | WS_EX_CONTROLPARENT, WS_CHILD | WS_CLIPCHILDREN | (style & kFrameStyles), rect, dialog, static_cast<UINT>(id)))
        return false;
    // Take the template control's place in the tab order, then drop it.
    ::SetWindowPos(Handle(), placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(placeholder);

    m_header = ::CreateWindowExW(0, WC_HEADERW, nullptr, WS_CHILD | WS_VISIBLE | HDS_HORZ, 0, 0, 0, 0, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kHeaderId)), ThisModule(), nullptr);
    m_tree = ::CreateWindowExW(0, WC_TREEVIEWW, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | ((style & kTreeStyleMask) & ~TVS_CHECKBOXES), 0,
                               0, 0, 0, Handle(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTreeId)),
                               ThisModule(), nullptr);
    if (m_header == nullptr || m_tree == nullptr) return false;
    if (font != nullptr) {
        ::SendMessageW(m_header, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::SendMessageW(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (style & TVS_CHECKBOXES) ModifyTreeStyle(0, TVS_CHECKBOXES);
    ::EnableWindow(m_tree, !(style & WS_DISABLED));
    Layout();
    return true;
}

void CColumnTreeCtrl::ModifyTreeStyle(DWORD remove, DWORD add)
{
    if (m_tree == nullptr) return;
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(m_tree, GWL_STYLE));
    if (add & TVS_CHECKBOXES) {
        // The tree makes its check-box images only when the style arrives
        // after creation; clearing it first makes that happen (also on Wine,
        // which otherwise draws ticked items unticked).
        ::SetWindowLongPtrW(m_tree, GWL_STYLE, style & ~TVS_CHECKBOXES);
    }
    style = (style & ~remove) | add;
    ::SetWindowLongPtrW(m_tree, GWL_STYLE, style);
    ::SetWindowPos(m_tree, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int CColumnTreeCtrl::InsertColumn(int index, const wchar_t* text, int format, int width)
{
    if (m_header == nullptr) return -1;
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    item.pszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
    item.fmt = format | HDF_STRING;
    item.cxy = width;
    int inserted = static_cast<int>(::SendMessageW(m_header, HDM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item)));
    Layout();
    return inserted;
}

void CColumnTreeCtrl::Layout()
{
    if (m_header == nullptr || m_tree == nullptr) return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    WINDOWPOS position{};
    HDLAYOUT layout{&client, &position};
    ::SendMessageW(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    ::SetWindowPos(m_header, nullptr, position.x, position.y, position.cx, position.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // HDM_LAYOUT has left in `client` what lies below the header.
    ::SetWindowPos(m_tree, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CColumnTreeCtrl::ForwardNotify(NMHDR* header)
{
    // The dialog knows this control by its template id.
    UINT_PTR ownId = static_cast<UINT_PTR>(::GetDlgCtrlID(Handle()));
    UINT_PTR treeId = header->idFrom;
    header->idFrom = ownId;
    LRESULT result = ::SendMessageW(::GetParent(Handle()), WM_NOTIFY, ownId, reinterpret_cast<LPARAM>(header));
    header->idFrom = treeId;
    return result;
}

bool CColumnTreeCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom != m_tree) return false;
        // One notice per deleted item would reach the dialog, which keeps
        // nothing per item: emptying a tree of thousands would cost a round
        // through every subclass of the dialog per item.
        if (header->code == TVN_DELETEITEMW || header->code == TVN_DELETEITEMA) return false;
        result = ForwardNotify(header);
        return true;
    }
    case WM_ENABLE:
        if (m_tree != nullptr) ::EnableWindow(m_tree, static_cast<BOOL>(wParam));
        if (m_header != nullptr) ::EnableWindow(m_header, static_cast<BOOL>(wParam));
        return false;
    case WM_SETFOCUS:
        if (m_tree != nullptr) ::SetFocus(m_tree);
        result = 0;
        return true;
    case WM_NCDESTROY:
        m_tree = nullptr;
        m_header = nullptr;
        return false;
    default:
        return false;
    }
}
