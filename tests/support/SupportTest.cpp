// The helpers every window test leans on, checked on their own so that a
// fault of theirs on one target shows here and not as a riddle elsewhere.
#include <gtest/gtest.h>

#include <windows.h>
#include <thread>

#include "HiddenWindow.h"
#include "MessageBoxes.h"
#include "WindowInput.h"

namespace {
constexpr UINT kPointerMessage = WM_APP + 1;
constexpr int kButtonId = 100;

// The highest bit of each half of a pointer-sized value: a helper that cuts
// a parameter to 32 bits or sign-extends it loses one of them.
constexpr WPARAM kWideWParam = static_cast<WPARAM>(1) << (sizeof(WPARAM) * 8 - 1) | 0x80000001u;
constexpr LPARAM kWideLParam = static_cast<LPARAM>(static_cast<WPARAM>(1) << (sizeof(LPARAM) * 8 - 2) | 0x80000002u);

// A visible top-level window with one button, on the test's thread; it
// counts the button's clicks.
class ButtonWindow {
public:
    ButtonWindow()
    {
        static const ATOM registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            windowClass.lpszClassName = L"VYR3SupportTestWindow";
            return ::RegisterClassW(&windowClass);
        }();
        (void)registered;
        m_window = ::CreateWindowExW(WS_EX_TOPMOST, L"VYR3SupportTestWindow", L"Support test",
                                     WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 240, 120, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), &m_clicks);
        m_button = ::CreateWindowExW(0, L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 40,
                                     m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)),
                                     ::GetModuleHandleW(nullptr), nullptr);
    }
    ~ButtonWindow() { ::DestroyWindow(m_window); }
    ButtonWindow(const ButtonWindow&) = delete;
    ButtonWindow& operator=(const ButtonWindow&) = delete;

    HWND Window() const { return m_window; }
    HWND Button() const { return m_button; }
    int Clicks() const { return m_clicks; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        if (message == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED)
            ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    HWND m_button = nullptr;
    int m_clicks = 0;
};
}  // namespace

TEST(HiddenWindowTest, HandsSentAndPostedMessagesWithFullWidthParameters)
{
    WPARAM seenW = 0;
    LPARAM seenL = 0;
    int calls = 0;
    HiddenWindow window([&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != kPointerMessage) return false;
        seenW = wParam;
        seenL = lParam;
        ++calls;
        result = static_cast<LRESULT>(kWideLParam);
        return true;
    });
    ASSERT_NE(window.Handle(), nullptr);
    EXPECT_EQ(::SendMessageW(window.Handle(), kPointerMessage, kWideWParam, kWideLParam), kWideLParam);
    EXPECT_EQ(seenW, kWideWParam);
    EXPECT_EQ(seenL, kWideLParam);

    seenW = 0;
    seenL = 0;
    // From another thread, as the works post to the main window.
    std::thread([&] { ::PostMessageW(window.Handle(), kPointerMessage, kWideWParam, kWideLParam); }).join();
    EXPECT_TRUE(PumpMessagesUntil([&] { return calls == 2; }));
    EXPECT_EQ(seenW, kWideWParam);
    EXPECT_EQ(seenL, kWideLParam);
}

TEST(MessageBoxAnswererTest, ReadsAndAnswersTheBoxesOfItsProcess)
{
    MessageBoxAnswerer answerer(IDNO);
    EXPECT_EQ(::MessageBoxW(nullptr, L"First question", L"Support test", MB_YESNO), IDNO);
    // A box without the wanted button is closed as Esc would close it.
    ::MessageBoxW(nullptr, L"Second line\nof text", L"Support test 2", MB_OK);
    ASSERT_TRUE(answerer.WaitForCount(2, 5000));
    std::vector<MessageBoxInfo> seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, L"Support test");
    EXPECT_EQ(seen[0].text, L"First question");
    EXPECT_EQ(seen[1].caption, L"Support test 2");
    EXPECT_EQ(seen[1].text, L"Second line\nof text");
}

TEST(WindowDrivingTest, FindsReadsAndPressesAWindowOfTheProcess)
{
    ButtonWindow window;
    EXPECT_EQ(WaitForWindow(::GetCurrentProcessId(), L"Support test", 5000), window.Window());
    EXPECT_EQ(WindowText(window.Button()), L"Press");
    // Pressed from another thread, as a test drives the tool's window.
    bool pressed = false;
    std::thread presser([&] { pressed = PressButton(window.Window(), kButtonId); });
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.Clicks() == 1; }));
    presser.join();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(PressButton(window.Window(), kButtonId + 1));
}

TEST(WindowDrivingTest, ClicksWithTheRealMouse)
{
    ButtonWindow window;
    ASSERT_TRUE(PumpMessagesUntil([&] { return ::IsWindowVisible(window.Window()) != FALSE; }));
    RECT button{};
    ::GetClientRect(window.Button(), &button);
    ASSERT_TRUE(ClickAt(window.Button(), POINT{button.right / 2, button.bottom / 2}));
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.Clicks() == 1; }));
}

TEST(WindowDrivingTest, SeesAWindowGo)
{
    HWND gone = nullptr;
    {
        ButtonWindow window;
        gone = window.Window();
        EXPECT_FALSE(WaitForWindowGone(gone, 100));
    }
    EXPECT_TRUE(WaitForWindowGone(gone, 1000));
}
