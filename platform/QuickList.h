#pragma once
// Stand-in for the owner-data list kit: a report list view of a dialog that
// holds no data. For every cell it paints it asks its parent with message
// kQuickListGetCell, and it reports clicks on cells with kQuickListClick.
#include <windows.h>
#include <commctrl.h>

#include <string>

// wParam: the list's window handle; lParam: QuickListCell* to fill in.
constexpr UINT kQuickListGetCell = 3003;
// wParam: the list's window handle; lParam: const QuickListClick*.
constexpr UINT kQuickListClick = 3005;

struct QuickListCell {
    // Asked for; the parent leaves them alone.
    HWND list = nullptr;
    int row = 0;
    int column = 0;

    std::wstring text;
    std::wstring toolTip;

    struct Button {
        bool shown = false;
        UINT style = DFCS_BUTTONPUSH | DFCS_FLAT;  // a DrawFrameControl state
        std::wstring caption;
    } button;

    struct Progress {
        bool shown = false;
        int maximum = 100;
        int value = 0;
        COLORREF fill = RGB(0, 120, 215);
        UINT edge = EDGE_SUNKEN;  // a DrawEdge edge type
        std::wstring caption;
    } progress;
};

struct QuickListClick {
    HWND list = nullptr;
    int row = -1;
    int column = -1;
    bool onButton = false;  // the click hit the cell's push button
};

class CQuickList {
public:
    CQuickList() = default;
    ~CQuickList();
    CQuickList(const CQuickList&) = delete;
    CQuickList& operator=(const CQuickList&) = delete;

    // Binds to an owner-data report list view of a dialog.
    bool Attach(HWND list);
    HWND Handle() const { return m_list; }

    void SetEmptyText(const std::wstring& text);
    const std::wstring& EmptyText() const { return m_emptyText; }
    void EnableToolTips(bool enable);

    int TopRow() const;
    int RowsPerPage() const;
    void RedrawVisibleRows(bool erase = false);
    void RedrawVisibleCells(int column, bool erase = false);

    // Where the push button of a cell lies, in the list's client coordinates.
    RECT CellRect(int row, int column) const;
    static RECT ButtonRect(const RECT& cell);

private:
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    QuickListCell AskCell(int row, int column) const;
    bool OnNotify(NMHDR* header, LRESULT& result);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void FillDisplayInfo(LVITEMW& item) const;
    void FillToolTip(NMLVGETINFOTIPW& tip) const;
    void ReportClick(POINT point) const;
    void DrawCellExtras(HDC dc, int row) const;
    void DrawEmptyText(HDC dc) const;
    void Detach();

    HWND m_list = nullptr;
    HWND m_parent = nullptr;
    std::wstring m_emptyText;
};
