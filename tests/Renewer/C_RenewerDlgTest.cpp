// The dialog in this process, from the updater's own template: the icon
// is read here because Wine does not carry it to other processes.
#include <windows.h>
#include <gtest/gtest.h>

#include <thread>

#include "MessageBoxes.h"
#include "Renewer/C_RenewerDlg.h"

namespace {
struct Shown {
    LRESULT bigIcon = 0;
    LRESULT smallIcon = 0;
    LRESULT dragIcon = 0;
    bool pressed = false;
};

class C_RenewerDlgTest : public testing::TestWithParam<int> {};

TEST_P(C_RenewerDlgTest, EndsWithThePressedButtonAndShowsTheIcon)
{
    Shown shown;
    std::thread user([&shown] {
        HWND dialog = WaitForWindow(::GetCurrentProcessId(), L"Renewer", 10000);
        if (dialog == nullptr) {
            // Whatever else came up must not keep the test waiting.
            HWND other = WaitForWindow(::GetCurrentProcessId(), nullptr, 1000);
            if (other != nullptr) ::PostMessageW(other, WM_CLOSE, 0, 0);
            return;
        }
        shown.bigIcon = ::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0);
        shown.smallIcon = ::SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0);
        shown.dragIcon = ::SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0);
        shown.pressed = PressButton(dialog, GetParam());
    });
    C_RenewerDlg dialog;
    const INT_PTR result = dialog.DoModal();
    user.join();

    ASSERT_TRUE(shown.pressed);
    EXPECT_EQ(result, GetParam());
    EXPECT_NE(shown.bigIcon, 0);
    EXPECT_EQ(shown.smallIcon, shown.bigIcon);
    // Dragging the minimised window shows the same icon.
    EXPECT_EQ(shown.dragIcon, shown.bigIcon);
}

INSTANTIATE_TEST_SUITE_P(RetryAndCancel, C_RenewerDlgTest, testing::Values(IDOK, IDCANCEL));
}  // namespace
