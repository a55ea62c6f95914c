#include "tool/ui/LogPaneText.h"

namespace {

// Drops whole lines from the start until `needed` more characters fit.
void MakeRoom(HWND edit, int needed, int limit)
{
    const int length = ::GetWindowTextLengthW(edit);
    if (length + needed <= limit) return;
    // A quarter of the pane at once, so that room is made seldom.
    int drop = length + needed - limit + limit / 4;
    if (drop > length) drop = length;
    const int line = static_cast<int>(::SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(drop), 0));
    int end = static_cast<int>(::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0));
    if (end < 0 || end < drop) end = length;
    ::SendMessageW(edit, EM_SETSEL, 0, end);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

} // namespace

void PrepareLogPane(HWND edit, int limit) { ::SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0); }

void AppendLogText(HWND edit, const std::wstring& line, int limit)
{
    MakeRoom(edit, static_cast<int>(line.size()), limit);
    const int length = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, length, length);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
}
