// The resizable dialog on a real dialog: anchored controls after a resize,
// removing and re-adding anchors, the size grip, the smallest size, and the
// placement kept in the registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KitsTestResources.h"
#include "WindowInput.h"
#include "platform/DialogApp.h"
#include "platform/Registry.h"
#include "platform/ResizableDialog.h"

namespace {
// DeleteTestKey removes everything under this name, so it must not be a key that real settings
// use.
constexpr wchar_t kTestRegistryKey[] = L"VYR3 Platform Tests ResizableDialog";
constexpr wchar_t kSection[] = L"TestDialog";

// Lets each test run its own code inside OnInitDialog, the point where controls exist but Create
// has not returned yet.
class TestDialog : public CResizableDialog {
public:
    explicit TestDialog(std::function<void(TestDialog&)> setUp = {})
        : CResizableDialog(IDD_KITS_TEST), m_setUp(std::move(setUp))
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base goes first, so the callback can add anchors or switch on saving in a dialog
        // that is already initialised.
        CResizableDialog::OnInitDialog();
        if (m_setUp) m_setUp(*this);
        return TRUE;
    }

private:
    std::function<void(TestDialog&)> m_setUp;
};

// The result is in the dialog's client coordinates, so moving the dialog does not change it.
// MapWindowPoints treats the RECT as two points, and the null window stands for the screen.
RECT ChildRect(HWND dialog, int id)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// Width and height are those of the whole window with its frame. The pump lets messages caused by
// the new size be handled before positions are read.
void Resize(HWND window, int width, int height)
{
    ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPendingMessages();
}

// The section is a subkey of the application's settings path, which depends on the registry key
// that SetUp gives to m_app.
std::wstring PlacementKey(const DialogApp& app) { return app.SettingsPath() + L"\\" + kSection; }

class ResizableDialogTest : public testing::Test {
protected:
    // The key is deleted before each test as well as after it, since an aborted run may have left
    // a placement behind.
    void SetUp() override
    {
        m_app.SetRegistryKey(kTestRegistryKey);
        DeleteTestKey();
    }
    void TearDown() override { DeleteTestKey(); }
    // Removes the key with all its subkeys. The result is ignored, because a key that does not
    // exist is fine here.
    static void DeleteTestKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kTestRegistryKey).c_str()); }

    DialogApp m_app;
};

TEST_F(ResizableDialogTest, AnchoredControlsFollowTheClientArea)
{
    // Each anchor is a percentage of the client area, the first for the top left corner, the
    // second for the bottom right. With one anchor both corners follow the same point, so the
    // control moves but keeps its size.
    TestDialog dialog([](TestDialog& d) {
        d.AddAnchor(IDC_TEST_TREE, {0, 0}, {50, 100});
        d.AddAnchor(IDC_TEST_LIST, {50, 0}, {100, 100});
        d.AddAnchor(IDC_TEST_EDIT, {0, 100});
        d.AddAnchor(IDC_TEST_BUTTON, {100, 100});
        d.AddAnchor(IDC_TEST_STATIC, {20, 40}, {60, 80});
    });
    ASSERT_TRUE(dialog.Create(nullptr));
    HWND window = dialog.Handle();
    struct Case {
        int id;
        // Each movement is the growth times the anchor. For the static control at {20, 40} and
        // {60, 80}, 200 more in width gives 40 and 120, and 100 more in height gives 40 and 80.
        int left, top, right, bottom;  // expected movement for a client area 200 wider and 100 higher
    } cases[] = {
        {IDC_TEST_TREE, 0, 0, 100, 100},     {IDC_TEST_LIST, 100, 0, 200, 100},
        {IDC_TEST_EDIT, 0, 100, 0, 100},     {IDC_TEST_BUTTON, 200, 100, 200, 100},
        {IDC_TEST_STATIC, 40, 40, 120, 80},
    };
    RECT before[5];
    for (int i = 0; i < 5; ++i) before[i] = ChildRect(window, cases[i].id);
    RECT outer = WindowRect(window);
    // The frame keeps its thickness, so 200 and 100 more on the outside are also 200 and 100 more
    // in the client area.
    Resize(window, outer.right - outer.left + 200, outer.bottom - outer.top + 100);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].id);
        RECT after = ChildRect(window, cases[i].id);
        EXPECT_EQ(after.left - before[i].left, cases[i].left);
        EXPECT_EQ(after.top - before[i].top, cases[i].top);
        EXPECT_EQ(after.right - before[i].right, cases[i].right);
        EXPECT_EQ(after.bottom - before[i].bottom, cases[i].bottom);
    }

    // Back to the template size: everything is where it started.
    Resize(window, outer.right - outer.left, outer.bottom - outer.top);
    // Exact equality is expected, so resizing there and back may not leave rounding errors behind.
    for (int i = 0; i < 5; ++i) {
        RECT after = ChildRect(window, cases[i].id);
        EXPECT_TRUE(::EqualRect(&after, &before[i])) << cases[i].id;
    }
}

TEST_F(ResizableDialogTest, AnchorsCanBeRemovedAndAddedAgainForMovedControls)
{
    TestDialog dialog([](TestDialog& d) {
        d.AddAnchor(IDC_TEST_TREE, {0, 0}, {100, 100});
        d.AddAnchor(IDC_TEST_BUTTON, {100, 100});
    });
    ASSERT_TRUE(dialog.Create(nullptr));
    HWND window = dialog.Handle();
    RECT outer = WindowRect(window);
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;

    // A single anchor goes: that control stays put, the others still follow.
    dialog.RemoveAnchor(dialog.Item(IDC_TEST_BUTTON));
    RECT button = ChildRect(window, IDC_TEST_BUTTON);
    RECT tree = ChildRect(window, IDC_TEST_TREE);
    Resize(window, width + 50, height + 50);
    RECT buttonAfter = ChildRect(window, IDC_TEST_BUTTON);
    EXPECT_TRUE(::EqualRect(&button, &buttonAfter));
    EXPECT_EQ(ChildRect(window, IDC_TEST_TREE).right, tree.right + 50);

    // All go; the tree is moved by hand and anchored anew from where it is now.
    dialog.RemoveAllAnchors();
    Resize(window, width + 100, height + 100);
    // The window grew by another 50, but the tree keeps the right edge from the earlier resize:
    // removing an anchor neither moves a control nor puts it back.
    EXPECT_EQ(ChildRect(window, IDC_TEST_TREE).right, tree.right + 50);
    ::SetWindowPos(dialog.Item(IDC_TEST_TREE), nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    dialog.AddAnchor(IDC_TEST_TREE, {0, 50}, {50, 50});
    // The anchor was taken at width + 100, so the growth that counts is 100 and half of it is 50.
    // The left edge stays at 10 and the right goes from 110 to 160. Top and bottom share the same
    // percentage, so the height stays 100.
    Resize(window, width + 200, height + 200);
    RECT moved = ChildRect(window, IDC_TEST_TREE);
    EXPECT_EQ(moved.left, 10);
    EXPECT_EQ(moved.top, 10 + 50);
    EXPECT_EQ(moved.right, 110 + 50);
    EXPECT_EQ(moved.bottom, 110 + 50);
}

TEST_F(ResizableDialogTest, TheTemplateSizeIsTheSmallestAndTheGripSitsInTheCorner)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    HWND window = dialog.Handle();
    ::ShowWindow(window, SW_SHOWNORMAL);
    RECT outer = WindowRect(window);
    SIZE templateSize{outer.right - outer.left, outer.bottom - outer.top};
    // No test code sets a minimum, so it must come from the size the template gave the window.
    EXPECT_EQ(dialog.MinimumSize().cx, templateSize.cx);
    EXPECT_EQ(dialog.MinimumSize().cy, templateSize.cy);

    // Half the template size is asked for, and the window has to stay at the full template size.
    Resize(window, templateSize.cx / 2, templateSize.cy / 2);
    RECT shrunk = WindowRect(window);
    EXPECT_EQ(shrunk.right - shrunk.left, templateSize.cx);
    EXPECT_EQ(shrunk.bottom - shrunk.top, templateSize.cy);

    Resize(window, templateSize.cx + 80, templateSize.cy + 60);
    // Looked at after the window has grown, so the grip must have followed the corner rather than
    // stayed where it was created.
    HWND grip = dialog.SizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(::IsWindowVisible(grip));
    RECT client{};
    ::GetClientRect(window, &client);
    RECT gripRect = WindowRect(grip);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&gripRect), 2);
    EXPECT_EQ(gripRect.right, client.right);
    EXPECT_EQ(gripRect.bottom, client.bottom);
    EXPECT_TRUE(::GetWindowLongPtrW(grip, GWL_STYLE) & SBS_SIZEGRIP);

    ::ShowWindow(window, SW_MAXIMIZE);
    PumpPendingMessages();
    // A maximised window is not sized by dragging its corner, so the grip is hidden until the
    // window is restored.
    EXPECT_FALSE(::IsWindowVisible(grip));
    ::ShowWindow(window, SW_RESTORE);
    PumpPendingMessages();
    EXPECT_TRUE(::IsWindowVisible(grip));
}

TEST_F(ResizableDialogTest, PlacementIsSavedAndRestoredUnderTheSection)
{
    // 700 by 520 has to be no smaller than the template, or the minimum size would change the
    // rectangle and the comparison would fail.
    RECT placed{60, 70, 60 + 700, 70 + 520};
    {
        TestDialog first([](TestDialog& d) { d.EnableSaveRestore(kSection); });
        ASSERT_TRUE(first.Create(nullptr));
        ::SetWindowPos(first.Handle(), nullptr, placed.left, placed.top, placed.right - placed.left,
                       placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Moving the window writes nothing. The value appears when the window is destroyed, which
        // is why the first dialog is destroyed before the second is created.
        EXPECT_FALSE(ReadUserString(PlacementKey(m_app), L"Placement").has_value());
        ::DestroyWindow(first.Handle());
    }
    ASSERT_TRUE(ReadUserString(PlacementKey(m_app), L"Placement").has_value());

    TestDialog second([](TestDialog& d) { d.EnableSaveRestore(kSection); });
    ASSERT_TRUE(second.Create(nullptr));
    RECT restored = WindowRect(second.Handle());
    EXPECT_TRUE(::EqualRect(&restored, &placed))
        << restored.left << "," << restored.top << "," << restored.right << "," << restored.bottom;
    // Restoring sets the position and size during Create but leaves showing the window to the
    // caller.
    EXPECT_FALSE(::IsWindowVisible(second.Handle()));
}

TEST_F(ResizableDialogTest, UnusableSavedPlacementsAreIgnored)
{
    // In turn: text that is no list of numbers, a rectangle whose second corner lies before its
    // first, one far off the screen, and three numbers where the others have five.
    const wchar_t* values[] = {L"garbage", L"10,10,5,5,1", L"-32000,-32000,-31000,-31000,1", L"1,2,3"};
    // Created without EnableSaveRestore, so it has the template's size whatever the registry
    // holds.
    TestDialog reference;
    ASSERT_TRUE(reference.Create(nullptr));
    RECT templateRect = WindowRect(reference.Handle());
    for (const wchar_t* value : values) {
        SCOPED_TRACE(testing::Message() << std::string(value, value + wcslen(value)));
        // Written anew in each pass, because the dialog of the previous pass saves its own
        // placement when it is destroyed.
        ASSERT_TRUE(WriteUserString(PlacementKey(m_app), L"Placement", value));
        TestDialog dialog([](TestDialog& d) { d.EnableSaveRestore(kSection); });
        ASSERT_TRUE(dialog.Create(nullptr));
        RECT rect = WindowRect(dialog.Handle());
        // Only the size is compared; where the window is placed is left open.
        EXPECT_EQ(rect.right - rect.left, templateRect.right - templateRect.left);
        EXPECT_EQ(rect.bottom - rect.top, templateRect.bottom - templateRect.top);
    }
}

}  // namespace
