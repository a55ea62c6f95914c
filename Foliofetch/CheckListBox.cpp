/*
 * Gives an owner-drawn list box a check box in each row. The tick is stored as the entry's item
 * data, 0 or 1, which painting, toggling and the static readers all share. Attach subclasses the
 * control to catch clicks and the space bar, while the parent dialog passes drawing requests to
 * DrawItem. The object must outlive the attached window, because the subclass procedure holds a
 * pointer to it.
 */
#include "CheckListBox.h"

#include <commctrl.h>
#include <algorithm>

namespace {
constexpr UINT_PTR kSubclassId = 1;
}

void CheckListBox::Attach(HWND list)
{
    m_list = list;
    // Room for the check box; the text is no taller than the box's row.
    int height = std::max(::GetSystemMetrics(SM_CYMENUCHECK) + 2,
                          static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)));
    ::SendMessageW(list, LB_SETITEMHEIGHT, 0, height);
    ::SetWindowSubclass(list, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CheckListBox::AddString(const std::wstring& text)
{
    LRESULT index = ::SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Errors are negative. The returned index is used because a sorted list may place the entry
    // anywhere.
    if (index >= 0) ::SendMessageW(m_list, LB_SETITEMDATA, index, 0);
}

int CheckListBox::GetCount(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); }

int CheckListBox::GetCheck(HWND list, int index)
{
    LRESULT data = ::SendMessageW(list, LB_GETITEMDATA, index, 0);
    return data == LB_ERR ? 0 : static_cast<int>(data);
}

std::wstring CheckListBox::GetText(HWND list, int index)
{
    LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    // LB_GETTEXT also writes a terminating null, so one more character is reserved; the resize
    // below removes it again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = ::SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

int CheckListBox::CheckBoxWidth() const
{
    // The box is square, as wide as the row is high. DrawItem computes the same width, and the two
    // must agree or clicks would miss the painted box.
    return static_cast<int>(::SendMessageW(m_list, LB_GETITEMHEIGHT, 0, 0));
}

void CheckListBox::Toggle(int index)
{
    // With nothing selected LB_GETCURSEL gives -1, which ends here.
    if (index < 0 || index >= GetCount(m_list)) return;
    ::SendMessageW(m_list, LB_SETITEMDATA, index, GetCheck(m_list, index) == 0 ? 1 : 0);
    RECT area = {};
    // No background erase is needed, since DrawItem repaints the whole row.
    if (::SendMessageW(m_list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&area)) != LB_ERR)
        ::InvalidateRect(m_list, &area, FALSE);
}

void CheckListBox::DrawItem(const DRAWITEMSTRUCT& item)
{
    // An empty list that gets the focus asks for drawing with item -1.
    if (item.itemID == static_cast<UINT>(-1)) return;
    int index = static_cast<int>(item.itemID);
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT box = item.rcItem;
    // In a row 18 pixels high starting at 0, the box takes 0 to 18, the mark inside it 2 to 16,
    // and the label begins at 20.
    box.right = box.left + (box.bottom - box.top);
    RECT text = item.rcItem;
    text.left = box.right;
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_WINDOW));
    ::FillRect(item.hDC, &text, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT mark = box;
    ::InflateRect(&mark, -2, -2);
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT | (GetCheck(item.hwndItem, index) != 0 ? DFCS_CHECKED : 0);
    ::DrawFrameControl(item.hDC, &mark, DFC_BUTTON, state);
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    std::wstring label = GetText(item.hwndItem, index);
    text.left += 2;
    ::DrawTextW(item.hDC, label.c_str(), static_cast<int>(label.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // DrawFocusRect inverts pixels, so a second call would remove it; the fills above give each
    // paint a fresh background.
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &text);
}

LRESULT CALLBACK CheckListBox::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<CheckListBox*>(data);
    switch (message) {
    case WM_LBUTTONDOWN:
    // The second of two quick clicks arrives as a double click and has to toggle too, or it would
    // be lost.
    case WM_LBUTTONDBLCLK: {
        // A click on the box ticks; a click on the text only selects.
        int x = static_cast<short>(LOWORD(lParam));
        // The low word is the entry's index; a high word other than 0 means the point is outside
        // the client area.
        LRESULT hit = ::SendMessageW(window, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit) == 0 && x < self->CheckBoxWidth()) self->Toggle(LOWORD(hit));
        // The click still goes on to the list box, which moves the selection and the focus.
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            self->Toggle(static_cast<int>(::SendMessageW(window, LB_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    case WM_CHAR:
        // The key press also produces a character message, which the list box would use to search
        // for an entry and so move the selection.
        if (wParam == L' ') return 0;
        break;
    // The last message the window receives: the subclass is removed and the handle cleared, so
    // Handle() gives null from here on.
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, SubclassProc, kSubclassId);
        self->m_list = nullptr;
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}
