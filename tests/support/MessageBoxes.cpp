#include "MessageBoxes.h"

namespace {
// The static control that carries a message box's text.
constexpr int kMessageTextId = 0xFFFF;

struct Search {
    DWORD processId;
    const wchar_t* caption;
    const wchar_t* className;
    bool messageBoxOnly;
    HWND found;
};

bool IsMessageBox(HWND window)
{
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    return std::wstring(className) == L"#32770" && ::GetDlgItem(window, kMessageTextId) != nullptr;
}

BOOL CALLBACK Visit(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !::IsWindowVisible(window)) return TRUE;
    if (search->messageBoxOnly && !IsMessageBox(window)) return TRUE;
    if (search->caption != nullptr && WindowText(window) != search->caption) return TRUE;
    if (search->className != nullptr) {
        wchar_t className[64] = {};
        ::GetClassNameW(window, className, 64);
        if (std::wstring(className) != search->className) return TRUE;
    }
    search->found = window;
    return FALSE;
}

HWND FindWindowOf(Search search, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        search.found = nullptr;
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        if (::GetTickCount() - start >= timeoutMs) return nullptr;
        ::Sleep(20);
    }
}
}  // namespace

std::wstring WindowText(HWND window)
{
    // WM_GETTEXT rather than GetWindowText: it reads controls of other processes too.
    LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

HWND WaitForWindow(DWORD processId, const wchar_t* caption, DWORD timeoutMs, const wchar_t* className)
{
    return FindWindowOf({processId, caption, className, false, nullptr}, timeoutMs);
}

std::optional<MessageBoxInfo> WaitForMessageBox(DWORD processId, DWORD timeoutMs)
{
    HWND box = FindWindowOf({processId, nullptr, nullptr, true, nullptr}, timeoutMs);
    if (box == nullptr) return std::nullopt;
    return MessageBoxInfo{box, WindowText(box), WindowText(::GetDlgItem(box, kMessageTextId))};
}

bool PressButton(HWND dialog, int buttonId)
{
    HWND button = ::GetDlgItem(dialog, buttonId);
    if (button == nullptr) return false;
    ::SendMessageW(button, BM_CLICK, 0, 0);
    return true;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (::IsWindow(window)) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

MessageBoxAnswerer::MessageBoxAnswerer(int buttonId, DWORD processId)
    : m_buttonId(buttonId), m_processId(processId), m_thread([this] { Watch(); })
{
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    m_stop = true;
    m_thread.join();
}

std::vector<MessageBoxInfo> MessageBoxAnswerer::Seen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

bool MessageBoxAnswerer::WaitForCount(size_t count, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_seen.size() >= count) return true;
        }
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::Sleep(20);
    }
}

void MessageBoxAnswerer::Watch()
{
    while (!m_stop) {
        std::optional<MessageBoxInfo> box = WaitForMessageBox(m_processId, 50);
        if (!box) continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(*box);
        }
        // The click is posted, as a user's click arrives: a click sent at once
        // ends the box before its loop has dispatched what the thread had
        // queued, and a box that has ended drops what it takes from the queue
        // (a status posted just before the box was lost under load). A box
        // without the wanted button is closed the way Esc would.
        HWND button = ::GetDlgItem(box->window, m_buttonId);
        if (button == nullptr || !::PostMessageW(button, BM_CLICK, 0, 0))
            ::PostMessageW(box->window, WM_CLOSE, 0, 0);
        WaitForWindowGone(box->window, 5000);
    }
}
