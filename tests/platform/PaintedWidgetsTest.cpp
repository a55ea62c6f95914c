// The logo strip and the update banner, made over the main template's
// placeholders.
#include <windows.h>
#include <gtest/gtest.h>

#include "MainTemplateDialog.h"
#include "PixelCanvas.h"
#include "tool/ui/widgets/C_LogoBar.h"
#include "tool/ui/widgets/C_UpdateToolBar.h"
#include "tool/ui/widgets/WidgetFont.h"
#include "tool/ui/widgets/WidgetPlacement.h"
#include "tool/ui/widgets/WidgetResources.h"

namespace {
// The limits leave room for smoothed glyph edges. RGB(0, 0, 255) counts as blue, while white fails
// on its red and green.
bool IsBlue(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 110 && GetGValue(c) < 110; }
// Blue must be below 90 here and above 150 in IsBlue, so no pixel can count as both.
bool IsDark(COLORREF c) { return GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90; }

TEST(LogoBar, LoadsItsBitmapWhileBeingCreated)
{
    MainTemplateDialog dialog;
    ASSERT_TRUE(dialog.Open());
    C_LogoBar logo;
    // The id has to be set before creation, since the bitmap is loaded then. The second bar below
    // is given no id and ends up without a bitmap.
    logo.SetBitmapId(IDB_LOGO);
    ASSERT_TRUE(CreateOverPlaceholder(logo, dialog.Handle(), IDC_LOGO_PLACEHOLDER));
    ASSERT_NE(logo.Bitmap(), nullptr);
    EXPECT_EQ(logo.BitmapSize().cx, 225);
    EXPECT_EQ(logo.BitmapSize().cy, 70);
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns the smaller size of BITMAP, so this also checks the kind of bitmap.
    ASSERT_EQ(::GetObjectW(logo.Bitmap(), sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);

    ::InvalidateRect(logo.Handle(), nullptr, FALSE);
    // The update region becomes empty once the bar has handled its WM_PAINT and validated itself.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !::GetUpdateRect(logo.Handle(), nullptr, FALSE); }));

    C_LogoBar empty;
    ASSERT_TRUE(CreateOverPlaceholder(empty, dialog.Handle(), IDC_LOGO_PLACEHOLDER));
    EXPECT_EQ(empty.Bitmap(), nullptr);
}

TEST(UpdateToolBar, EmptyTextsGetTheirDefaultsOthersStay)
{
    MainTemplateDialog dialog;
    ASSERT_TRUE(dialog.Open());
    C_UpdateToolBar defaults;
    ASSERT_TRUE(CreateOverPlaceholder(defaults, dialog.Handle(), IDC_UPDATE_PLACEHOLDER));
    EXPECT_EQ(defaults.Caption(), L"点读笔系统升级:");
    EXPECT_EQ(defaults.Status(), L"无可用升级程序.");

    C_UpdateToolBar preset;
    // Set before creation, where the defaults are filled in. Each text is judged by itself: the
    // caption is still empty and gets its default, the status stays.
    preset.SetStatus(L"1.2");
    ASSERT_TRUE(CreateOverPlaceholder(preset, dialog.Handle(), IDC_UPDATE_PLACEHOLDER));
    EXPECT_EQ(preset.Caption(), L"点读笔系统升级:");
    EXPECT_EQ(preset.Status(), L"1.2");
}

TEST(UpdateToolBar, CaptionInBlackThenStatusInBlueTenPixelsFurther)
{
    MainTemplateDialog dialog;
    ASSERT_TRUE(dialog.Open());
    C_UpdateToolBar bar;
    ASSERT_TRUE(CreateOverPlaceholder(bar, dialog.Handle(), IDC_UPDATE_PLACEHOLDER));
    RECT client{};
    ::GetClientRect(bar.Handle(), &client);
    // The banner draws straight into a white canvas of its client size, so dark and blue pixels
    // can come only from Draw.
    PixelCanvas canvas({client.right, client.bottom});
    canvas.Fill(RGB(255, 255, 255));
    bar.Draw(canvas.dc(), client);

    // The measured caption width predicts where the status starts only if this is the font Draw
    // uses.
    UniqueGdiObject<HFONT> font = CreateWidgetFont(12);
    // The old font is selected back after measuring, because a font must not be deleted while a
    // device context still holds it.
    HGDIOBJ old = ::SelectObject(canvas.dc(), font.get());
    SIZE caption{};
    ::GetTextExtentPoint32W(canvas.dc(), bar.Caption().c_str(), static_cast<int>(bar.Caption().size()), &caption);
    ::SelectObject(canvas.dc(), old);
    int statusLeft = caption.cx + C_UpdateToolBar::kGap;

    // firstBlue starts at the right edge, meaning no blue pixel found yet.
    int darkBefore = 0, blueBefore = 0, blueAfter = 0, firstBlue = client.right;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            COLORREF pixel = canvas.Pixel(x, y);
            if (x < statusLeft) {
                darkBefore += IsDark(pixel);
                blueBefore += IsBlue(pixel);
            } else if (IsBlue(pixel)) {
                ++blueAfter;
                firstBlue = std::min(firstBlue, x);
            }
        }
    }
    EXPECT_GT(darkBefore, 20);
    EXPECT_EQ(blueBefore, 0);
    EXPECT_GT(blueAfter, 20);
    // A glyph may begin a little right of its origin. With a caption 100 wide and a gap of 10, the
    // status starts at 110 and its first blue pixel must lie below 116.
    EXPECT_LT(firstBlue, statusLeft + 6);
}
}  // namespace
