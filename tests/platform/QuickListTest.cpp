// The owner-data list on a real dialog: it asks its parent for every cell
// it shows (message 3003), draws buttons, progress bars and the empty-list
// text, and reports clicks (message 3005) from the real mouse.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "KitsTestResources.h"
#include "PixelCanvas.h"
#include "WindowInput.h"
#include "platform/Dialog.h"
#include "platform/QuickList.h"

namespace {
// Searched for by exact equality, so it must differ from every other colour the list paints.
constexpr COLORREF kFill = RGB(40, 60, 30);

// Row 0: text and a progress bar at 50 %; row 1 and 2: text and an "X" button.
class ListDialog : public Dialog {
public:
    ListDialog() : Dialog(IDD_KITS_TEST) {}

    CQuickList list;
    // A set, because a cell may be asked for several times during one paint; its size is the
    // number of distinct cells.
    std::set<std::pair<int, int>> asked;
    std::vector<QuickListClick> clicks;

protected:
    BOOL OnInitDialog() override
    {
        HWND control = Item(IDC_TEST_LIST);
        // The object takes over the list control that the template made, before columns are added
        // and its own settings are used.
        list.Attach(control);
        ::SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
        InsertColumn(control, 0, L"已选择", 120);
        InsertColumn(control, 1, L"", 50);
        list.SetEmptyText(L"无文件");
        list.EnableToolTips(true);
        return TRUE;
    }

    // Returning true marks the message as handled with the given result; false leaves it to the
    // rest of the dialog. The structures behind lParam belong to the sender, so the cell is filled
    // in place during the call and the click is copied.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == kQuickListGetCell) {
            auto* cell = reinterpret_cast<QuickListCell*>(lParam);
            EXPECT_EQ(reinterpret_cast<HWND>(wParam), list.Handle());
            asked.insert({cell->row, cell->column});
            FillCell(*cell);
            result = 0;
            return true;
        }
        if (message == kQuickListClick) {
            clicks.push_back(*reinterpret_cast<const QuickListClick*>(lParam));
            result = 0;
            return true;
        }
        return false;
    }

private:
    static void InsertColumn(HWND control, int index, const wchar_t* title, int width)
    {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = width;
        // The field is not const because the same structure also serves for reading titles.
        // Inserting a column only reads it.
        column.pszText = const_cast<wchar_t*>(title);
        ::SendMessageW(control, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    }

    // Column 0 has text, cell (0, 1) the half-full progress bar, and column 1 of later rows the
    // button. The tool tip depends on the row alone.
    static void FillCell(QuickListCell& cell)
    {
        cell.toolTip = L"URL: book" + std::to_wstring(cell.row);
        if (cell.column == 0) {
            cell.text = L"book" + std::to_wstring(cell.row) + L".via";
        } else if (cell.row == 0) {
            cell.progress.shown = true;
            cell.progress.maximum = 100;
            cell.progress.value = 50;
            cell.progress.fill = kFill;
            cell.progress.edge = BDR_RAISEDOUTER | BDR_SUNKENINNER;
            cell.progress.caption = L"50.00%";
        } else {
            cell.button.shown = true;
            cell.button.style = DFCS_BUTTONPUSH | DFCS_FLAT;
            cell.button.caption = L"X";
        }
    }
};

class QuickListTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(nullptr));
        ::SetWindowPos(m_dialog.Handle(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        m_list = m_dialog.list.Handle();
        PumpPendingMessages();
    }

    // An owner-data list stores just the number of rows, so no items are inserted. UpdateWindow
    // then paints at once what the new count made invalid.
    void SetRows(int rows)
    {
        ::SendMessageW(m_list, LVM_SETITEMCOUNT, rows, 0);
        ::UpdateWindow(m_list);
        PumpPendingMessages();
    }

    // The list holds no cell texts of its own, so this request also ends in the dialog's FillCell.
    // The buffer takes 63 characters and the terminator.
    std::wstring CellText(int row, int column)
    {
        wchar_t text[64] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(m_list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return text;
    }

    // What the list paints, through its own painting code.
    void Print(PixelCanvas& canvas)
    {
        ::SendMessageW(m_list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    }

    ListDialog m_dialog;
    HWND m_list = nullptr;
};

TEST_F(QuickListTest, AsksTheParentForEveryCellItShows)
{
    SetRows(3);
    ::InvalidateRect(m_list, nullptr, TRUE);
    // Cleared after SetRows has painted and before messages are pumped again, so the set holds
    // only what the new repaint asks for. InvalidateRect itself paints nothing yet.
    m_dialog.asked.clear();
    // Three rows of two columns make six distinct cells.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_dialog.asked.size() >= 6; }));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(m_dialog.asked.count({row, column}), 1u) << row << "," << column;

    EXPECT_EQ(CellText(2, 0), L"book2.via");
    // A cell with a button or a progress bar shows no text of its own.
    EXPECT_EQ(CellText(1, 1), L"");
}

TEST_F(QuickListTest, ClicksOnCellsAreReportedWithTheirButton)
{
    SetRows(3);
    // Cell (0, 1) holds the progress bar: a click there has to be reported like one on text, with
    // onButton false.
    struct Case {
        int row;
        int column;
        bool onButton;
    } cases[] = {{1, 1, true}, {2, 1, true}, {0, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        // Emptied for each case, because the wait below ends as soon as one click is there and the
        // first one is examined.
        m_dialog.clicks.clear();
        RECT cell = m_dialog.list.CellRect(c.row, c.column);
        // A button may fill just part of its cell, so the button cases aim at the centre of its
        // own rectangle. Both rectangles are in the list's client coordinates, as ClickAt needs
        // with m_list.
        RECT target = c.onButton ? CQuickList::ButtonRect(cell) : cell;
        POINT centre{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
        ASSERT_TRUE(ClickAt(m_list, centre));
        ASSERT_TRUE(PumpMessagesUntil([&] { return !m_dialog.clicks.empty(); }));
        const QuickListClick& click = m_dialog.clicks.front();
        EXPECT_EQ(click.list, m_list);
        EXPECT_EQ(click.row, c.row);
        EXPECT_EQ(click.column, c.column);
        EXPECT_EQ(click.onButton, c.onButton);
    }
}

TEST_F(QuickListTest, ProgressCellsAreFilledToTheirValue)
{
    SetRows(3);
    RECT client{};
    ::GetClientRect(m_list, &client);
    // The canvas has the list's client size, so rectangles from CellRect can be used as pixel
    // positions unchanged.
    PixelCanvas canvas({client.right, client.bottom});
    Print(canvas);
    RECT cell = m_dialog.list.CellRect(0, 1);
    int middle = (cell.top + cell.bottom) / 2;
    // Value 50 of 100 fills the left half. In a cell from 120 to 170 the fill ends near 145, so
    // the samples at 132 and 157 lie on either side of it.
    int quarter = cell.left + (cell.right - cell.left) / 4;
    int threeQuarters = cell.left + (cell.right - cell.left) * 3 / 4;
    EXPECT_EQ(canvas.Pixel(quarter, cell.top + 3), kFill);
    EXPECT_NE(canvas.Pixel(threeQuarters, cell.top + 3), kFill);
    EXPECT_NE(canvas.Pixel(threeQuarters, middle), kFill);
    // The button cells are not filled.
    RECT button = m_dialog.list.CellRect(1, 1);
    EXPECT_FALSE(canvas.Contains(button, kFill));
}

TEST_F(QuickListTest, AnEmptyListShowsItsText)
{
    SetRows(0);
    RECT client{};
    ::GetClientRect(m_list, &client);
    // The list is printed twice with nothing changed but the empty-list text, so each differing
    // pixel is due to that text.
    PixelCanvas withText({client.right, client.bottom});
    Print(withText);
    m_dialog.list.SetEmptyText(L"");
    PixelCanvas withoutText({client.right, client.bottom});
    Print(withoutText);

    HWND header = reinterpret_cast<HWND>(::SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    ::GetWindowRect(header, &headerRect);
    // The rectangle is in screen coordinates, but a difference of two edges is a height in any
    // system. The comparison starts below the header.
    int top = headerRect.bottom - headerRect.top;
    int differing = 0;
    for (int y = top; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (withText.Pixel(x, y) != withoutText.Pixel(x, y)) ++differing;
    EXPECT_GT(differing, 10);
}

TEST_F(QuickListTest, ToolTipsComeFromTheCell)
{
    SetRows(3);
    wchar_t text[80] = {};
    // The notification is built by hand and sent to the dialog, as the list does when the mouse
    // rests on a row. HandleMessage returns false for it, which leaves the answer to the base
    // dialog and the attached list. With iSubItem at 0, the cell asked for is (2, 0).
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = m_list;
    tip.hdr.idFrom = IDC_TEST_LIST;
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = text;
    tip.cchTextMax = 80;
    tip.iItem = 2;
    ::SendMessageW(m_dialog.Handle(), WM_NOTIFY, IDC_TEST_LIST, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(text, L"URL: book2");
}

TEST_F(QuickListTest, TheListLetsGoOfItsWindowsWhenTheyAreDestroyed)
{
    ::DestroyWindow(m_dialog.Handle());
    // Destroying the dialog destroys its child list too, and the attached object must not keep
    // that dead handle.
    EXPECT_EQ(m_dialog.list.Handle(), nullptr);
}
}  // namespace
