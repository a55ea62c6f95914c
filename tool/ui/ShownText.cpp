#include "tool/ui/ShownText.h"

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';
constexpr wchar_t kEllipsis[] = L"…";

// C0 and C1 controls, DEL, and the formatting marks that change the
// direction of what follows or break a line where none is.
bool IsHidden(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

} // namespace

std::wstring ShownText(const std::wstring& text, std::size_t longest)
{
    std::wstring shown;
    shown.reserve(text.size() < longest ? text.size() : longest + 1);
    for (wchar_t c : text) {
        if (shown.size() == longest) {
            // A lone half of a character pair would show as garbage.
            if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF) shown.pop_back();
            return shown + kEllipsis;
        }
        shown.push_back(IsHidden(c) ? kReplacement : c);
    }
    return shown;
}
