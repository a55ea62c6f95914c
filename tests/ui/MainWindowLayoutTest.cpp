// The real main window's layout at the screen's dots per inch, with the log
// pane hidden and shown: every control inside the window, none over another,
// every caption fits its control. The test command runs this program at 96
// and, in a prefix of its own, at 144 dpi (VYR3_EXPECTED_DPI names the dpi the
// run must have, so a prefix left at the wrong setting fails loudly).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "WindowInput.h"
#include "tool/ui/C_ToolMainUIDlg.h"
#include "tool/ui/resource.h"

namespace {

struct Control {
    HWND handle;
    int id;
    RECT rect;  // in the dialog's client coordinates
};

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::vector<Control> VisibleControls(HWND dialog)
{
    std::vector<Control> controls;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        Control control{child, ::GetDlgCtrlID(child), {}};
        ::GetWindowRect(child, &control.rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.rect), 2);
        controls.push_back(control);
    }
    return controls;
}

// The width the control's caption needs in the control's own font.
SIZE CaptionExtent(HWND control)
{
    std::wstring text = WindowText(control);
    SIZE size{};
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size;
}

std::string Name(const Control& control)
{
    char name[192];
    std::snprintf(name, sizeof name, "control %d (%ls \"%ls\" at %ld,%ld-%ld,%ld)", control.id,
                  ClassOf(control.handle).c_str(), WindowText(control.handle).c_str(), control.rect.left,
                  control.rect.top, control.rect.right, control.rect.bottom);
    return name;
}

bool IsSizeGrip(const Control& control)
{
    return ClassOf(control.handle) == L"ScrollBar" && (::GetWindowLongW(control.handle, GWL_STYLE) & SBS_SIZEGRIP);
}

// Overlaps the window is built with: the grip sits in the corner over its
// neighbours, each painted bar lies exactly on its placeholder, and the
// separator is the log pane's top edge.
bool OverlapIsDesigned(const Control& a, const Control& b)
{
    if (IsSizeGrip(a) || IsSizeGrip(b)) return true;
    if (::EqualRect(&a.rect, &b.rect) && (a.id == 0 || b.id == 0)) return true;
    return (a.id == IDC_LOG_SEPARATOR && b.id == IDC_LOG_EDIT) || (a.id == IDC_LOG_EDIT && b.id == IDC_LOG_SEPARATOR);
}

void ExpectSoundLayout(HWND dialog)
{
    RECT client{};
    ::GetClientRect(dialog, &client);
    std::vector<Control> controls = VisibleControls(dialog);
    ASSERT_GT(controls.size(), 10u);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& control = controls[i];
        SCOPED_TRACE(Name(control));
        EXPECT_GE(control.rect.left, 0);
        EXPECT_GE(control.rect.top, 0);
        EXPECT_LE(control.rect.right, client.right);
        EXPECT_LE(control.rect.bottom, client.bottom);
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT overlap{};
            if (OverlapIsDesigned(control, controls[j])) continue;
            EXPECT_FALSE(::IntersectRect(&overlap, &control.rect, &controls[j].rect)) << "overlaps " << Name(controls[j]);
        }
        std::wstring kind = ClassOf(control.handle);
        if ((kind == L"Button" || kind == L"Static") && !WindowText(control.handle).empty()) {
            RECT inside{};
            ::GetClientRect(control.handle, &inside);
            SIZE needed = CaptionExtent(control.handle);
            EXPECT_LE(needed.cx, inside.right) << "caption cut";
            EXPECT_LE(needed.cy, inside.bottom) << "caption cut";
        }
    }
}

class MainWindowLayout : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(nullptr));
        ::ShowWindow(m_dialog.Handle(), SW_SHOW);
        PumpPendingMessages();
    }
    void TearDown() override
    {
        ::DestroyWindow(m_dialog.Handle());
        PumpPendingMessages();
    }

    C_ToolMainUIDlg m_dialog;
};

TEST_F(MainWindowLayout, ControlsFitWithLogPaneHiddenAndShown)
{
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    RecordProperty("dpi", dpi);
    if (const char* expected = std::getenv("VYR3_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected));
    }

    {
        SCOPED_TRACE("log pane hidden");
        ExpectSoundLayout(m_dialog.Handle());
    }
    ::SendMessageW(::GetDlgItem(m_dialog.Handle(), IDC_LOG_TOGGLE), BM_CLICK, 0, 0);
    PumpPendingMessages();
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(m_dialog.Handle(), IDC_LOG_EDIT)));
    {
        SCOPED_TRACE("log pane shown");
        ExpectSoundLayout(m_dialog.Handle());
    }
}

// The progress caption of the selection list's second column, "100.00%" at
// the most, fits its column at this dpi.
TEST_F(MainWindowLayout, ProgressCaptionFitsItsColumn)
{
    HWND list = ::GetDlgItem(m_dialog.Handle(), IDC_SELECTION_LIST);
    const std::wstring caption = L"100.00%";
    SIZE needed{};
    HDC dc = ::GetDC(list);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &needed);
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    // The bar's edge takes two pixels on either side.
    EXPECT_LE(needed.cx + 4, ListView_GetColumnWidth(list, 1));
}

}  // namespace
