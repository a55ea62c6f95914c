/*
 * Turns a list view without data into one that shows text, tooltips, buttons and progress bars
 * supplied by its parent. Attach subclasses both windows: the parent's procedure catches the
 * list's notifications before the dialog does, and the list's procedure watches for its
 * destruction. Display, tooltip, click and custom-draw notices all lead to AskCell, which queries
 * the parent afresh, so no cell content is kept here. Buttons and bars are painted over each row
 * after the list has drawn it, and the empty text after the whole list.
 */
#include "QuickList.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/GdiOwners.h"

namespace {
constexpr int kEmptyTextMargin = 8;

// Copies at most capacity - 1 characters plus the terminator: with a capacity of 4, "Hello"
// arrives as "Hel".
void CopyText(const std::wstring& text, wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) return;
    ::lstrcpynW(buffer, text.c_str(), capacity);
}

void DrawCentredText(HDC dc, const std::wstring& text, RECT rect, COLORREF colour)
{
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void DrawButton(HDC dc, const QuickListCell::Button& button, RECT rect)
{
    ::DrawFrameControl(dc, &rect, DFC_BUTTON, button.style);
    DrawCentredText(dc, button.caption, rect, ::GetSysColor(COLOR_BTNTEXT));
}

void DrawProgress(HDC dc, const QuickListCell::Progress& progress, RECT rect)
{
    ::DrawEdge(dc, &rect, progress.edge, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_WINDOW));
    // At least 1, so that the clamp below has a valid range and MulDiv has no zero divisor.
    int maximum = std::max(1, progress.maximum);
    int value = std::clamp(progress.value, 0, maximum);
    RECT filled = rect;
    // In a bar 200 pixels wide, value 30 of 100 fills 60 pixels; a value of 150 was clamped to 100
    // and fills them all.
    filled.right = rect.left + ::MulDiv(rect.right - rect.left, value, maximum);
    UniqueGdiObject<HBRUSH> fill(::CreateSolidBrush(progress.fill));
    ::FillRect(dc, &filled, fill.get());

    // The caption stays readable on both parts: light on the fill, dark beside it.
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, filled.left, filled.top, filled.right, filled.bottom);
    // Both passes centre the caption in the full rect, not in the clipped part, so a letter cut by
    // the end of the fill joins up.
    DrawCentredText(dc, progress.caption, rect, RGB(255, 255, 255));
    ::RestoreDC(dc, saved);
    saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, filled.left, filled.top, filled.right, filled.bottom);
    DrawCentredText(dc, progress.caption, rect, ::GetSysColor(COLOR_WINDOWTEXT));
    ::RestoreDC(dc, saved);
}
}  // namespace

CQuickList::~CQuickList() { Detach(); }

bool CQuickList::Attach(HWND list)
{
    // Drops an earlier binding first, so the object can move to another list; a failed Attach
    // therefore leaves it unbound.
    Detach();
    if (list == nullptr) return false;
    HWND parent = ::GetParent(list);
    // The object's address serves as subclass id, which keeps several lists on the same parent
    // apart.
    UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    DWORD_PTR self = reinterpret_cast<DWORD_PTR>(this);
    if (!::SetWindowSubclass(list, ListProc, id, self)) return false;
    // Both subclasses or none: if the parent refuses, the one on the list is taken back.
    if (!::SetWindowSubclass(parent, ParentProc, id, self)) {
        ::RemoveWindowSubclass(list, ListProc, id);
        return false;
    }
    m_list = list;
    m_parent = parent;
    return true;
}

void CQuickList::Detach()
{
    // Must be the same id that Attach used. Null handles are skipped, so a second call, as from
    // the destructor after the window is gone, does nothing.
    UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    if (m_list != nullptr) ::RemoveWindowSubclass(m_list, ListProc, id);
    if (m_parent != nullptr) ::RemoveWindowSubclass(m_parent, ParentProc, id);
    m_list = nullptr;
    m_parent = nullptr;
}

void CQuickList::SetEmptyText(const std::wstring& text)
{
    m_emptyText = text;
    if (m_list != nullptr) ::InvalidateRect(m_list, nullptr, TRUE);
}

void CQuickList::EnableToolTips(bool enable)
{
    // The style belongs to the list window, so a call before Attach has no effect and is not
    // remembered.
    if (m_list == nullptr) return;
    ::SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, enable ? LVS_EX_INFOTIP : 0);
}

int CQuickList::TopRow() const { return static_cast<int>(::SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0)); }

int CQuickList::RowsPerPage() const
{
    return static_cast<int>(::SendMessageW(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
}

void CQuickList::RedrawVisibleRows(bool erase)
{
    if (m_list == nullptr) return;
    int top = TopRow();
    ::SendMessageW(m_list, LVM_REDRAWITEMS, top, top + RowsPerPage());
    if (erase) ::InvalidateRect(m_list, nullptr, TRUE);
    ::UpdateWindow(m_list);
}

void CQuickList::RedrawVisibleCells(int column, bool erase)
{
    if (m_list == nullptr) return;
    int count = static_cast<int>(::SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    int top = TopRow();
    // One more than a page, because RowsPerPage counts only fully visible rows. With top 10, 5
    // rows per page and 100 items, rows 10 to 15 are redrawn; with 12 items, only 10 and 11.
    int end = std::min(count, top + RowsPerPage() + 1);
    for (int row = top; row < end; ++row) {
        RECT cell = CellRect(row, column);
        ::InvalidateRect(m_list, &cell, erase ? TRUE : FALSE);
    }
    ::UpdateWindow(m_list);
}

RECT CQuickList::CellRect(int row, int column) const
{
    RECT rect{};
    // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: the column in top, the kind
    // of rectangle in left.
    rect.top = column;
    rect.left = LVIR_BOUNDS;
    ::SendMessageW(m_list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    if (column == 0) {
        // The bounds of sub-item 0 span the whole row; the cell is the first column.
        int width = static_cast<int>(::SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 0, 0));
        rect.right = rect.left + width;
    }
    return rect;
}

RECT CQuickList::ButtonRect(const RECT& cell)
{
    // Painting and click testing both take the button's place from here, so a changed margin
    // applies to both. A cell of 100 by 20 gives a button of 96 by 18.
    RECT button = cell;
    ::InflateRect(&button, -2, -1);
    return button;
}

// SendMessage returns only when the parent has answered, so a local cell can carry the reply. If
// the parent leaves it untouched, the defaults stand: empty text, no button, no bar.
QuickListCell CQuickList::AskCell(int row, int column) const
{
    QuickListCell cell;
    cell.list = m_list;
    cell.row = row;
    cell.column = column;
    ::SendMessageW(m_parent, kQuickListGetCell, reinterpret_cast<WPARAM>(m_list), reinterpret_cast<LPARAM>(&cell));
    return cell;
}

void CQuickList::FillDisplayInfo(LVITEMW& item) const
{
    // The list may ask for other item data only; then the text buffer is left alone.
    if (!(item.mask & LVIF_TEXT)) return;
    QuickListCell cell = AskCell(item.iItem, item.iSubItem);
    // A button or a progress bar fills its cell; no text is drawn beneath it.
    bool drawn = cell.button.shown || cell.progress.shown;
    CopyText(drawn ? std::wstring() : cell.text, item.pszText, item.cchTextMax);
}

void CQuickList::FillToolTip(NMLVGETINFOTIPW& tip) const
{
    // The notification names the row only; the column is the one under the mouse.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_list, &cursor);
    LVHITTESTINFO hit{};
    hit.pt = cursor;
    ::SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // If the mouse has moved to another row meanwhile, its column says nothing about this one, so
    // the notification's own value is used.
    int column = hit.iItem == tip.iItem ? hit.iSubItem : tip.iSubItem;
    CopyText(AskCell(tip.iItem, column).toolTip, tip.pszText, tip.cchTextMax);
}

void CQuickList::ReportClick(POINT point) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    ::SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    int count = static_cast<int>(::SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    // A click outside the rows gives item -1 and is not reported.
    if (hit.iItem < 0 || hit.iItem >= count || hit.iSubItem < 0) return;

    QuickListClick click;
    click.list = m_list;
    click.row = hit.iItem;
    click.column = hit.iSubItem;
    if (AskCell(hit.iItem, hit.iSubItem).button.shown) {
        RECT button = ButtonRect(CellRect(hit.iItem, hit.iSubItem));
        // Stays false in the margin around the button and in cells without one.
        click.onButton = ::PtInRect(&button, point) != FALSE;
    }
    ::SendMessageW(m_parent, kQuickListClick, reinterpret_cast<WPARAM>(m_list), reinterpret_cast<LPARAM>(&click));
}

void CQuickList::DrawCellExtras(HDC dc, int row) const
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    // The caption helpers set no background mode themselves; without this, text would be drawn on
    // opaque boxes over buttons and bars.
    int mode = ::SetBkMode(dc, TRANSPARENT);
    for (int column = 0; column < columns; ++column) {
        QuickListCell cell = AskCell(row, column);
        if (!cell.button.shown && !cell.progress.shown) continue;
        RECT rect = CellRect(row, column);
        // A cell that asks for both gets the bar only.
        if (cell.progress.shown) {
            ::InflateRect(&rect, -1, -1);
            DrawProgress(dc, cell.progress, rect);
        } else {
            DrawButton(dc, cell.button, ButtonRect(rect));
        }
    }
    ::SetBkMode(dc, mode);
}

void CQuickList::DrawEmptyText(HDC dc) const
{
    RECT area{};
    ::GetClientRect(m_list, &area);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    // The client area includes the header, so the text starts below it: a header 24 pixels high
    // puts the text at 32. A hidden header takes no room.
    if (header != nullptr && ::IsWindowVisible(header) && ::GetWindowRect(header, &headerRect))
        area.top += headerRect.bottom - headerRect.top;
    area.top += kEmptyTextMargin;
    SelectedObject font(dc, reinterpret_cast<HFONT>(::SendMessageW(m_list, WM_GETFONT, 0, 0)));
    int mode = ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawTextW(dc, m_emptyText.c_str(), static_cast<int>(m_emptyText.size()), &area,
                DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(dc, mode);
}

LRESULT CQuickList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Later stages arrive only if asked for: this answer brings the per-item stage and the
        // final one, and the per-item answer below brings the stage after each row.
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
        DrawCellExtras(draw->nmcd.hdc, static_cast<int>(draw->nmcd.dwItemSpec));
        return CDRF_DODEFAULT;
    case CDDS_POSTPAINT:
        // Done after the list's own painting, which would otherwise cover the text.
        if (!m_emptyText.empty() && ::SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0) == 0)
            DrawEmptyText(draw->nmcd.hdc);
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

bool CQuickList::OnNotify(NMHDR* header, LRESULT& result)
{
    switch (header->code) {
    case LVN_GETDISPINFOW:
        FillDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(header)->item);
        result = 0;
        return true;
    case LVN_GETINFOTIPW:
        FillToolTip(*reinterpret_cast<NMLVGETINFOTIPW*>(header));
        result = 0;
        return true;
    case NM_CUSTOMDRAW:
        result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
        return true;
    case NM_CLICK:
        // Reported, and still passed on to the dialog.
        ReportClick(reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction);
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK CQuickList::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data)
{
    auto* self = reinterpret_cast<CQuickList*>(data);
    // Removes both subclasses while the handles are still valid, so the parent's procedure no
    // longer calls on a list that is gone.
    if (message == WM_NCDESTROY) self->Detach();
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CQuickList::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data)
{
    auto* self = reinterpret_cast<CQuickList*>(data);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // Notices of other controls, and those OnNotify does not claim, go on to the dialog;
        // claimed ones end here and the dialog never sees them.
        if (header->hwndFrom == self->m_list && self->OnNotify(header, result)) return result;
    } else if (message == WM_NCDESTROY) {
        self->Detach();
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}
