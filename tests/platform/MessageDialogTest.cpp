// The message dialog (template 137), run modally and modeless, and the
// splash window (template 134) that takes no input.
#include <windows.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "MainTemplateDialog.h"
#include "MessageBoxes.h"
#include "platform/DialogApp.h"
#include "tool/ui/widgets/C_MessageDialog.h"
#include "tool/ui/widgets/C_SplashWnd.h"
#include "tool/ui/widgets/WidgetResources.h"

namespace {
// Filled on the answering thread and handed over through the future, so the two threads share no
// object while the dialog runs. It stays default, with empty texts and id 0, when no dialog was
// found.
struct SeenDialog {
    std::wstring caption;
    std::wstring text;
    std::wstring yes;
    std::wstring no;
    LRESULT defaultId = 0;
};

// On a thread of its own: waits for the dialog, reads it, and ends it
// with a button, or with WM_CLOSE when the id is 0.
std::future<SeenDialog> AnswerMessageDialog(int buttonId)
{
    // std::launch::async is needed: a deferred task would start in get(), which the tests reach
    // after DoModal, and DoModal does not return until this task has ended the dialog. The id is
    // captured by value because the function returns while the thread still uses it.
    return std::async(std::launch::async, [buttonId] {
        SeenDialog seen;
        // The thread usually starts before DoModal has made the window, so it has to wait for it.
        // A null result gives back the untouched SeenDialog.
        HWND dialog = WaitForWindow(::GetCurrentProcessId(), L"消息", 10000);
        if (dialog == nullptr) return seen;
        // All reading comes before the button press, because ending a modal dialog destroys the
        // controls read here.
        seen.caption = WindowText(dialog);
        seen.text = WindowText(::GetDlgItem(dialog, IDC_WIDGET_TEXT));
        seen.yes = WindowText(::GetDlgItem(dialog, IDOK));
        seen.no = WindowText(::GetDlgItem(dialog, IDCANCEL));
        // DM_GETDEFID returns the id in the low word and the DC_HASDEFID flag in the high word, so
        // the whole value would not equal IDOK.
        seen.defaultId = LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0));
        if (buttonId != 0)
            PressButton(dialog, buttonId);
        else
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        return seen;
    });
}

TEST(MessageDialogModal, AsksAndEndsWithTheButtonPressed)
{
    // Button 0 stands for closing by WM_CLOSE, which has to give the same result as the cancel
    // button.
    struct Case {
        int button;
        INT_PTR result;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {0, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        C_MessageDialog question;
        question.AddLine(L"下列文件已经在设备中存在，是否替换？");
        question.AddLine(L"0 语文");
        // The answering thread must be started before DoModal, which blocks this thread until
        // somebody ends the dialog.
        auto answer = AnswerMessageDialog(c.button);
        EXPECT_EQ(question.DoModal(nullptr), c.result);
        SeenDialog seen = answer.get();
        EXPECT_EQ(seen.caption, L"消息");
        // Each AddLine contributes its text and a line break, the last line included, so two lines
        // give two "\r\n".
        EXPECT_EQ(seen.text, L"下列文件已经在设备中存在，是否替换？\r\n0 语文\r\n");
        EXPECT_EQ(seen.yes, L"是");
        EXPECT_EQ(seen.no, L"否");
        EXPECT_EQ(seen.defaultId, IDOK);
    }
}

TEST(MessageDialogModal, WithoutLinesTheTextIsEmpty)
{
    C_MessageDialog empty;
    auto answer = AnswerMessageDialog(IDCANCEL);
    empty.DoModal(nullptr);
    EXPECT_EQ(answer.get().text, L"");
}

TEST(MessageDialogModeless, MainDialogIsTheMainWindowWhileItExists)
{
    DialogApp app;
    MainTemplateDialog main;
    app.SetMainDialog(&main);
    // The application is given the dialog object before it has a window. MainWindow() has to
    // follow that object's handle: null before Open, the handle while the window exists, and null
    // again after DestroyWindow.
    EXPECT_EQ(app.MainWindow(), nullptr);
    ASSERT_TRUE(main.Open());
    EXPECT_EQ(app.MainWindow(), main.Handle());
    ::DestroyWindow(main.Handle());
    EXPECT_EQ(app.MainWindow(), nullptr);
}

TEST(MessageDialogModeless, CollectsLinesAndEitherButtonOnlyHidesIt)
{
    MainTemplateDialog main;
    ASSERT_TRUE(main.Open());
    // The application's main window, apart from the message window, so
    // that only an explicit invalidation leaves it something to paint.
    DialogApp app;
    // It covers 0,0 to 80,80, clear of the message window moved to 300,300 below, so hiding that
    // window uncovers nothing here and adds nothing to its update region.
    HWND appWindow = ::CreateWindowExW(0, L"STATIC", L"app", WS_POPUP | WS_VISIBLE, 0, 0, 80, 80, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(appWindow, nullptr);
    HWND control = ::CreateWindowExW(0, L"STATIC", L"control", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, appWindow,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    app.SetMainWindow(appWindow);

    C_MessageDialog messages;
    // A line added before Create is kept in the object without a window and must appear in the
    // edit once Create has made it. Later lines reach the edit directly.
    messages.AddLine(L"before");
    EXPECT_EQ(messages.Handle(), nullptr);
    ASSERT_TRUE(messages.Create(main.Handle()));
    HWND window = messages.Handle();
    HWND edit = ::GetDlgItem(window, IDC_WIDGET_TEXT);
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_EQ(WindowText(edit), L"before\r\n");
    messages.AddLine(L"下载文件 'a' 失败!");
    EXPECT_EQ(WindowText(edit), L"before\r\n下载文件 'a' 失败!\r\n");

    ::SetWindowPos(window, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        ::ShowWindow(window, SW_SHOW);
        // The painting caused by showing the window is done first, then both update regions are
        // emptied. What GetUpdateRect finds after the press therefore comes from the button.
        PumpPendingMessages();
        ::ValidateRect(appWindow, nullptr);
        ::ValidateRect(control, nullptr);
        ASSERT_TRUE(PressButton(window, button));
        // Modeless, the window has to survive the press: it is hidden but its handle stays valid,
        // which lets the next pass show it again.
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_FALSE(::IsWindowVisible(window));
        // "是" also has the application's main window repaint, its controls
        // too: painted over by the window's background, they would stay blank.
        EXPECT_EQ(::GetUpdateRect(appWindow, nullptr, FALSE) != FALSE, button == IDOK);
        // A child window has an update region of its own, so it is checked apart from its
        // parent's.
        EXPECT_EQ(::GetUpdateRect(control, nullptr, FALSE) != FALSE, button == IDOK);
    }

    // Clearing has to empty both the stored lines and the edit of the window that already exists.
    messages.RemoveAllLines();
    EXPECT_TRUE(messages.Lines().empty());
    EXPECT_EQ(WindowText(edit), L"");
    // The application lets go of the handle before the window is destroyed, so it does not keep a
    // dead one.
    app.SetMainWindow(nullptr);
    ::DestroyWindow(appWindow);
}

// Opens the main window first, as the parent the splash is centred on, then gives the splash its
// text and creates it hidden. Each test gets a fresh pair.
class SplashTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_main.Open());
        std::wstring text;
        // Forty lines are meant to be more than the edit can show at once. If they all fitted, the
        // first visible line would be 0 and the scrolling check would fail.
        for (int line = 1; line <= 40; ++line) text += L"第 " + std::to_wstring(line) + L" 行\r\n";
        m_splash.SetText(text);
        ASSERT_TRUE(m_splash.Create(m_main.Handle()));
        m_edit = ::GetDlgItem(m_splash.Handle(), IDC_WIDGET_TEXT);
    }

    MainTemplateDialog m_main;
    // Declared after m_main, so it is destroyed before the window it was created for.
    C_SplashWnd m_splash;
    HWND m_edit = nullptr;
};

TEST_F(SplashTest, StaysHiddenCentredWithItsLastLineInView)
{
    EXPECT_FALSE(::IsWindowVisible(m_splash.Handle()));
    EXPECT_EQ(WindowText(m_edit), m_splash.Text());
    // The line index counts from 0, so a value above 0 means the edit has scrolled down from its
    // start.
    EXPECT_GT(::SendMessageW(m_edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    RECT outer{};
    RECT own{};
    ::GetWindowRect(m_main.Handle(), &outer);
    ::GetWindowRect(m_splash.Handle(), &own);
    // The sum of two opposite edges is twice the centre, which avoids halving. One unit of slack
    // covers an odd difference in size: an outer window from 10 to 310 gives 320, and one 201 wide
    // placed at 59 ends at 260 and gives 319.
    EXPECT_LE(std::abs((outer.left + outer.right) - (own.left + own.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (own.top + own.bottom)), 1);
    LONG_PTR style = ::GetWindowLongPtrW(m_splash.Handle(), GWL_STYLE);
    // WS_CAPTION includes WS_BORDER and WS_DLGFRAME, so a single one of these frame bits fails the
    // check.
    EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME));
}

TEST_F(SplashTest, ClicksAndKeysDoNotReachIt)
{
    ::ShowWindow(m_splash.Handle(), SW_SHOW);
    ::SendMessageW(m_edit, EM_SETSEL, 0, 0);
    // Taken after the selection was set to 0,0 and compared again at the end, so the test does not
    // depend on which line is on top now.
    LRESULT firstLine = ::SendMessageW(m_edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    RECT client{};
    ::GetClientRect(m_edit, &client);
    // The middle of the edit, where a click that got through would move the caret away from
    // position 0.
    LPARAM farPoint = MAKELPARAM(client.right / 2, client.bottom / 2);
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } inputs[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, farPoint}, {WM_LBUTTONUP, 0, farPoint},       {WM_KEYDOWN, VK_END, 0},
        {WM_KEYDOWN, VK_HOME, 0},               {WM_KEYDOWN, VK_NEXT, 0},          {WM_SYSKEYDOWN, VK_F4, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, farPoint}, {WM_MBUTTONDOWN, MK_MBUTTON, farPoint},
    };
    // Posted rather than sent, so the messages go through the queue as real input does and are
    // taken out by the pump below.
    for (const auto& input : inputs) ::PostMessageW(m_edit, input.message, input.wParam, input.lParam);
    ::PostMessageW(m_splash.Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    PumpPendingMessages();

    // Both start at 1, so an EM_GETSEL that wrote nothing could not pass for an unchanged
    // selection at 0.
    DWORD start = 1, end = 1;
    ::SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(::SendMessageW(m_edit, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
    // Alt+F4 was among the inputs, so still being visible also shows that it did not close the
    // window.
    EXPECT_TRUE(::IsWindowVisible(m_splash.Handle()));
}
}  // namespace
