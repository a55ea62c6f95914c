// The tree with a header on a real dialog: it takes the template control's
// place and id, lays the header above the tree, and its check boxes are
// toggled by a real click, which the dialog sees as NM_CLICK from the id.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KitsTestResources.h"
#include "PixelCanvas.h"
#include "WindowInput.h"
#include "platform/ColumnTree.h"
#include "platform/Dialog.h"

namespace {
struct ClickSeen {
    UINT_PTR id;
    bool onStateIcon;
    bool checkedBefore;
};

bool IsChecked(HWND tree, HTREEITEM item)
{
    UINT state = static_cast<UINT>(::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                                  TVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const wchar_t* text)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void SetChecked(HWND tree, HTREEITEM item, bool checked)
{
    TVITEMW change{};
    change.mask = TVIF_STATE;
    change.hItem = item;
    change.stateMask = TVIS_STATEIMAGEMASK;
    change.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    ::SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

// A point on the item's check box, found by the tree's own hit test.
POINT StateIconPoint(HWND tree, HTREEITEM item)
{
    // TVM_GETITEMRECT takes the item in the rectangle's place.
    RECT label{};
    std::memcpy(&label, &item, sizeof(item));
    ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    int y = (label.top + label.bottom) / 2;
    int first = -1;
    int last = -1;
    for (int x = label.left; x >= 0; --x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, y};
        ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMSTATEICON)) {
            if (last < 0) last = x;
            first = x;
        } else if (last >= 0) {
            break;
        }
    }
    return {(first + last) / 2, y};
}

class TreeDialog : public Dialog {
public:
    TreeDialog() : Dialog(IDD_KITS_TEST) {}

    CColumnTreeCtrl tree;
    std::vector<ClickSeen> clicks;

protected:
    BOOL OnInitDialog() override
    {
        tree.Attach(Handle(), IDC_TEST_TREE);
        tree.ModifyTreeStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
        tree.InsertColumn(0, L"所有声音文件", LVCFMT_LEFT, 360);
        tree.InsertColumn(1, L"", LVCFMT_LEFT, ::GetSystemMetrics(SM_CXVSCROLL) + 5);
        return TRUE;
    }

    bool OnNotify(NMHDR* header, LRESULT& result) override
    {
        if (header->code != NM_CLICK) return false;
        DWORD position = ::GetMessagePos();
        TVHITTESTINFO hit{};
        hit.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
        ::ScreenToClient(header->hwndFrom, &hit.pt);
        ::SendMessageW(header->hwndFrom, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        bool onIcon = hit.hItem != nullptr && (hit.flags & TVHT_ONITEMSTATEICON);
        clicks.push_back({header->idFrom, onIcon, onIcon && IsChecked(header->hwndFrom, hit.hItem)});
        result = 0;
        return true;
    }
};

class ColumnTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(nullptr));
        ::SetWindowPos(m_dialog.Handle(), HWND_TOP, 30, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        m_tree = m_dialog.tree.Tree();
        ASSERT_NE(m_tree, nullptr);
        PumpPendingMessages();
    }

    TreeDialog m_dialog;
    HWND m_tree = nullptr;
};

TEST_F(ColumnTreeTest, TakesTheTemplateControlsPlaceWithAHeaderAboveTheTree)
{
    HWND control = ::GetDlgItem(m_dialog.Handle(), IDC_TEST_TREE);
    EXPECT_EQ(control, m_dialog.tree.Handle());
    EXPECT_EQ(::GetParent(m_tree), control);

    HWND header = m_dialog.tree.Header();
    ASSERT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    wchar_t title[32] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = title;
    item.cchTextMax = 32;
    ::SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(title, L"所有声音文件");
    EXPECT_EQ(item.cxy, 360);
    item.mask = HDI_WIDTH;
    ::SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, ::GetSystemMetrics(SM_CXVSCROLL) + 5);

    RECT client{};
    RECT headerRect{};
    RECT treeRect{};
    ::GetClientRect(control, &client);
    ::GetWindowRect(header, &headerRect);
    ::GetWindowRect(m_tree, &treeRect);
    EXPECT_GT(headerRect.bottom, headerRect.top);
    EXPECT_EQ(treeRect.top, headerRect.bottom);
    EXPECT_EQ(treeRect.right - treeRect.left, client.right);
    EXPECT_EQ(headerRect.bottom - headerRect.top + treeRect.bottom - treeRect.top, client.bottom);

    // Resized with the dialog's layout, the tree still fills the control below the header.
    ::SetWindowPos(control, nullptr, 0, 0, client.right + 40, client.bottom + 30, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(m_tree, &treeRect);

    ::GetClientRect(control, &client);
    EXPECT_EQ(treeRect.right - treeRect.left, client.right);
    ::EnableWindow(control, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(m_tree));
    ::EnableWindow(control, TRUE);
    EXPECT_TRUE(::IsWindowEnabled(m_tree));
}

TEST_F(ColumnTreeTest, ARealClickOnTheCheckBoxTogglesItAfterTheDialogSawIt)
{
    HTREEITEM first = InsertItem(m_tree, TVI_ROOT, L"一年级");
    InsertItem(m_tree, first, L"语文.via");
    HTREEITEM second = InsertItem(m_tree, TVI_ROOT, L"二年级");
    ::UpdateWindow(m_tree);
    ASSERT_FALSE(IsChecked(m_tree, first));

    // Never the same box twice in a row: that would be a double click.
    struct Step {
        HTREEITEM item;
        bool checkedAfter;
    } steps[] = {{first, true}, {second, true}, {first, false}};
    for (const Step& step : steps) {
        m_dialog.clicks.clear();
        ASSERT_TRUE(ClickAt(m_tree, StateIconPoint(m_tree, step.item)));
        ASSERT_TRUE(PumpMessagesUntil([&] { return IsChecked(m_tree, step.item) == step.checkedAfter; }));
        ASSERT_EQ(m_dialog.clicks.size(), 1u);
        EXPECT_EQ(m_dialog.clicks[0].id, static_cast<UINT_PTR>(IDC_TEST_TREE));
        EXPECT_TRUE(m_dialog.clicks[0].onStateIcon);
        EXPECT_EQ(m_dialog.clicks[0].checkedBefore, !step.checkedAfter);
    }
}

TEST_F(ColumnTreeTest, TickedItemsAreDrawnTicked)
{
    HTREEITEM ticked = InsertItem(m_tree, TVI_ROOT, L"ticked");
    HTREEITEM unticked = InsertItem(m_tree, TVI_ROOT, L"unticked");
    SetChecked(m_tree, ticked, true);
    SetChecked(m_tree, unticked, false);

    RECT client{};
    ::GetClientRect(m_tree, &client);
    PixelCanvas canvas({client.right, client.bottom});
    ::SendMessageW(m_tree, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    POINT tickedIcon = StateIconPoint(m_tree, ticked);
    POINT untickedIcon = StateIconPoint(m_tree, unticked);
    int rowOffset = untickedIcon.y - tickedIcon.y;
    int differing = 0;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            if (canvas.Pixel(tickedIcon.x + dx, tickedIcon.y + dy) !=
                canvas.Pixel(tickedIcon.x + dx, tickedIcon.y + dy + rowOffset))
                ++differing;
    EXPECT_GT(differing, 3);
}
}  // namespace
