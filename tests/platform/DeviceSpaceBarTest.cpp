// The space bar's paint on a memory bitmap, and the window made over the
// main template's placeholder.
#include <windows.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "MainTemplateDialog.h"
#include "PixelCanvas.h"
#include "tool/ui/widgets/C_DeviceSpaceBar.h"
#include "tool/ui/widgets/WidgetPlacement.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kUsed = C_DeviceSpaceBar::kUsedColour;
constexpr COLORREF kGrey = C_DeviceSpaceBar::kSelectionColour;
constexpr COLORREF kRed = C_DeviceSpaceBar::kOverflowColour;

struct Probe {
    int x;
    int y;
    COLORREF colour;
};

struct PaintCase {
    const char* name;
    SIZE client;
    double total, used, selected;
    std::vector<Probe> probes;
};

// A 200 x 40 window: the bar is rows 0..19, its inside 1..18, coloured
// rows 2..17 and columns 2..197; with a total of 24.75 one pixel is
// 0.125 gigabytes, so every amount below is exact.
const PaintCase kCases[] = {
    {"used half, selection fits", {200, 40}, 24.75, 12.375, 1.25,
     {{2, 2, kUsed}, {98, 17, kUsed}, {99, 10, kGrey}, {108, 10, kGrey}, {109, 10, kWhite}, {196, 10, kWhite},
      {1, 10, kWhite}, {50, 18, kWhite}, {50, 1, kWhite}}},
    {"selection does not fit", {200, 40}, 24.75, 18.75, 6.25,
     {{149, 10, kUsed}, {150, 10, kRed}, {197, 10, kRed}, {198, 10, kWhite}}},
    {"selection fills the pen exactly", {200, 40}, 24.75, 18.75, 6.0, {{150, 10, kGrey}, {197, 10, kGrey}}},
    {"used equals total", {200, 40}, 24.75, 24.75, 0.0, {{2, 10, kUsed}, {197, 10, kUsed}, {198, 10, kWhite}}},
    {"used beyond total", {200, 40}, 24.75, 40.0, 1.0, {{2, 10, kUsed}, {197, 10, kUsed}}},
    {"no pen", {200, 40}, 0.0, 0.0, 0.0, {{2, 2, kWhite}, {100, 10, kWhite}, {197, 17, kWhite}}},
    {"no pen but amounts", {200, 40}, 0.0, 3.0, 1.0, {{2, 2, kWhite}, {100, 10, kWhite}}},
};

class SpaceBarPaint : public testing::TestWithParam<PaintCase> {};

TEST_P(SpaceBarPaint, ColumnsHaveTheirColours)
{
    const PaintCase& c = GetParam();
    C_DeviceSpaceBar bar;
    bar.SetTotal(c.total);
    bar.SetUsed(c.used);
    bar.SetSelected(c.selected);
    PixelCanvas canvas(c.client);
    bar.Draw(canvas.dc(), c.client);
    for (const Probe& probe : c.probes) {
        COLORREF seen = canvas.Pixel(probe.x, probe.y);
        EXPECT_EQ(seen, probe.colour) << "at " << probe.x << "," << probe.y << std::hex << " saw " << seen;
    }
    // The lower half is button face with the text in it.
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(canvas.Pixel(0, c.client.cy - 1), face);
    EXPECT_EQ(canvas.Pixel(c.client.cx - 1, c.client.cy / 2), face);
    int inked = 0;
    for (int y = c.client.cy / 2; y < c.client.cy; ++y)
        for (int x = 0; x < c.client.cx; ++x)
            if (canvas.Pixel(x, y) != face) ++inked;
    EXPECT_GT(inked, 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpaceBarPaint, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaintCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SpaceBarTinyWindow, DrawsFrameAndWhiteButNoColumns)
{
    for (SIZE size : {SIZE{3, 3}, SIZE{3, 40}, SIZE{200, 3}, SIZE{1, 1}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        C_DeviceSpaceBar bar;
        bar.SetTotal(1.0);
        bar.SetUsed(0.5);
        bar.SetSelected(2.0);
        PixelCanvas canvas(size);
        bar.Draw(canvas.dc(), size);
        RECT all{0, 0, size.cx, size.cy};
        EXPECT_FALSE(canvas.Contains(all, kUsed));
        EXPECT_FALSE(canvas.Contains(all, kRed));
        EXPECT_FALSE(canvas.Contains(all, kGrey));
    }
}

TEST(SpaceBarWindow, SitsOverItsPlaceholderAndPaints)
{
    MainTemplateDialog dialog;
    ASSERT_TRUE(dialog.Open());
    C_DeviceSpaceBar bar;
    ASSERT_TRUE(CreateOverPlaceholder(bar, dialog.Handle(), IDC_SPACE_PLACEHOLDER));
    HWND window = bar.Handle();

    RECT expected = PlaceholderRect(dialog.Handle(), IDC_SPACE_PLACEHOLDER);
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, dialog.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_TRUE(::EqualRect(&rect, &expected));
    EXPECT_EQ(::GetParent(window), dialog.Handle());
    EXPECT_EQ(::GetDlgCtrlID(window), 0);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(::GetClassLongPtrW(window, GCLP_HBRBACKGROUND), 0);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrW(window, GCLP_HCURSOR)), ::LoadCursorW(nullptr, IDC_ARROW));

    bar.SetTotal(7.5);
    bar.SetUsed(2.5);
    ::InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !::GetUpdateRect(window, nullptr, FALSE); }));
}
}  // namespace
