/*
 * Moves and sizes a dialog's controls with its client area and keeps the window's placement
 * between runs. AddAnchor turns a control's present rectangle into pixel offsets from percentage
 * points of m_layoutBase; on WM_SIZE, ArrangeLayout adds those offsets to the same points of the
 * new client size. OnInitDialog sets that base and the smallest size, so it comes before the
 * anchors. Anchors come before EnableSaveRestore, because restoring can resize the window, and
 * that moves the base on while controls without anchors stay where they were.
 */
#include "ResizableDialog.h"

#include <algorithm>
#include <cwchar>

#include "platform/DialogApp.h"
#include "platform/Registry.h"

namespace {
constexpr wchar_t kPlacementValue[] = L"Placement";

// One negative coordinate is enough to count as no anchor, which is how kNoAnchor is told apart.
bool HasAnchor(CResizableDialog::Anchor anchor) { return anchor.x >= 0 && anchor.y >= 0; }

// MulDiv rounds to the nearest pixel, so 50 percent of 301 is 151. Adding and arranging must round
// alike, or a control would shift by a pixel at an unchanged size.
int Share(LONG length, int percent) { return ::MulDiv(length, percent, 100); }
}  // namespace

CResizableDialog::CResizableDialog(UINT templateId, HINSTANCE resources) : Dialog(templateId, resources) {}

SIZE CResizableDialog::ClientSize() const
{
    RECT client{};
    ::GetClientRect(Handle(), &client);
    return {client.right, client.bottom};
}

// The client size the template asks for, in pixels of this window's font.
SIZE CResizableDialog::TemplateClientSize() const
{
    HINSTANCE module = Resources();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(TemplateId()), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const auto* words = static_cast<const WORD*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    // Without a readable template the present client size has to serve as the base.
    if (words == nullptr) return ClientSize();
    // An extended template starts with version 1 and signature 0xFFFF, and
    // has its help id before the styles.
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    // Words before the width: a plain template has two styles of two words each, the item count, x
    // and y, which makes 7. An extended one adds version, signature and a two-word help id, which
    // makes 11.
    const WORD* size = words + (extended ? 11 : 7);
    RECT rect{0, 0, static_cast<short>(size[0]), static_cast<short>(size[1])};
    // The template counts in dialog units; MapDialogRect turns them into pixels by the font of
    // this dialog, so the window must already exist.
    if (!::MapDialogRect(Handle(), &rect)) return ClientSize();
    return {rect.right, rect.bottom};
}

void CResizableDialog::AddAnchor(int id, Anchor topLeft, Anchor bottomRight)
{
    AddAnchor(Item(id), topLeft, bottomRight);
}

void CResizableDialog::AddAnchor(HWND control, Anchor topLeft, Anchor bottomRight)
{
    if (control == nullptr || !HasAnchor(topLeft)) return;
    // Keeps one entry per control: a second call replaces the first and measures from where the
    // control stands now.
    RemoveAnchor(control);
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    SIZE client = m_layoutBase.cx > 0 ? m_layoutBase : ClientSize();

    Layout layout{control, topLeft, bottomRight, {}};
    layout.margins.left = rect.left - Share(client.cx, topLeft.x);
    layout.margins.top = rect.top - Share(client.cy, topLeft.y);
    if (HasAnchor(bottomRight)) {
        // With a base width of 400, an anchor at 100 percent and a right edge at 390, the offset
        // is -10; at a width of 500 the edge then lands at 490.
        layout.margins.right = rect.right - Share(client.cx, bottomRight.x);
        layout.margins.bottom = rect.bottom - Share(client.cy, bottomRight.y);
    } else {
        layout.margins.right = rect.right - rect.left;
        layout.margins.bottom = rect.bottom - rect.top;
    }
    m_layouts.push_back(layout);
}

void CResizableDialog::RemoveAnchor(HWND control)
{
    m_layouts.erase(std::remove_if(m_layouts.begin(), m_layouts.end(),
                                   [control](const Layout& layout) { return layout.control == control; }),
                    m_layouts.end());
}

void CResizableDialog::RemoveAllAnchors() { m_layouts.clear(); }

void CResizableDialog::ArrangeLayout()
{
    SIZE client = ClientSize();
    // Collects the moves so that the controls change place together. If no batch can be had, the
    // loop places them one by one.
    HDWP positions = ::BeginDeferWindowPos(static_cast<int>(m_layouts.size()));
    for (const Layout& layout : m_layouts) {
        // A control destroyed on its own keeps its entry in the list, so it is passed over here.
        if (!::IsWindow(layout.control)) continue;
        RECT rect{};
        rect.left = Share(client.cx, layout.topLeft.x) + layout.margins.left;
        rect.top = Share(client.cy, layout.topLeft.y) + layout.margins.top;
        if (HasAnchor(layout.bottomRight)) {
            rect.right = Share(client.cx, layout.bottomRight.x) + layout.margins.right;
            rect.bottom = Share(client.cy, layout.bottomRight.y) + layout.margins.bottom;
        } else {
            rect.right = rect.left + layout.margins.right;
            rect.bottom = rect.top + layout.margins.bottom;
        }
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        // In a small client area the right edge can fall left of the left edge; the size then
        // becomes 0 instead of negative.
        int width = std::max<LONG>(0, rect.right - rect.left);
        int height = std::max<LONG>(0, rect.bottom - rect.top);
        if (positions != nullptr)
            positions = ::DeferWindowPos(positions, layout.control, nullptr, rect.left, rect.top, width, height, flags);
        else
            ::SetWindowPos(layout.control, nullptr, rect.left, rect.top, width, height, flags);
    }
    if (positions != nullptr) ::EndDeferWindowPos(positions);
    // The controls now stand where this client size puts them, so anchors added from here on must
    // be measured against it.
    m_layoutBase = client;
    PlaceGrip();
}

void CResizableDialog::PlaceGrip()
{
    // WM_SIZE can arrive before OnInitDialog has made the grip.
    if (m_grip == nullptr) return;
    SIZE client = ClientSize();
    int width = ::GetSystemMetrics(SM_CXVSCROLL);
    int height = ::GetSystemMetrics(SM_CYHSCROLL);
    // A maximised window cannot be sized by its corner.
    ::ShowWindow(m_grip, ::IsZoomed(Handle()) ? SW_HIDE : SW_SHOWNA);
    ::SetWindowPos(m_grip, HWND_TOP, client.cx - width, client.cy - height, width, height, SWP_NOACTIVATE);
}

BOOL CResizableDialog::OnInitDialog()
{
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    // The size at this moment, frame included, becomes the smallest one, so a derived dialog must
    // not resize the window before this runs.
    m_minimumSize = {window.right - window.left, window.bottom - window.top};
    m_layoutBase = TemplateClientSize();
    // Created hidden and with no size; PlaceGrip gives it both its place and its visibility.
    m_grip = ::CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_CLIPSIBLINGS | SBS_SIZEGRIP, 0, 0, 0, 0,
                               Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    PlaceGrip();
    return TRUE;
}

void CResizableDialog::OnDestroy()
{
    // The window still exists at this point, so its placement can be read.
    SavePlacement();
    m_layouts.clear();
    m_grip = nullptr;
}

bool CResizableDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_SIZE) {
        // A minimised window has an empty client area; arranging for it would squeeze the controls
        // and leave a base of zero.
        if (wParam != SIZE_MINIMIZED) ArrangeLayout();
        result = 0;
        return true;
    }
    // This message also comes while the window is being created, when the smallest size is still
    // zero and the default limits have to stand.
    if (message == WM_GETMINMAXINFO && m_minimumSize.cx > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {m_minimumSize.cx, m_minimumSize.cy};
        result = 0;
        return true;
    }
    return false;
}

void CResizableDialog::EnableSaveRestore(const wchar_t* section)
{
    DialogApp* app = DialogApp::Current();
    std::wstring root = app != nullptr ? app->SettingsPath() : std::wstring();
    if (root.empty() || section == nullptr || *section == L'\0') return;
    // Setting the key also switches saving on: while it is empty, SavePlacement writes nothing.
    m_placementKey = root + L"\\" + section;
    RestorePlacement();
}

void CResizableDialog::RestorePlacement()
{
    std::optional<std::wstring> text = ReadUserString(m_placementKey, kPlacementValue);
    if (!text) return;
    RECT rect{};
    int show = 0;
    if (std::swscanf(text->c_str(), L"%ld,%ld,%ld,%ld,%d", &rect.left, &rect.top, &rect.right, &rect.bottom,
                     &show) != 5)
        return;
    // A damaged value or a monitor that is gone must not leave the window out of reach.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) == nullptr) return;

    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // Starts from the present placement so that the fields not set below keep their values.
    if (!::GetWindowPlacement(Handle(), &placement)) return;
    placement.flags = 0;
    placement.rcNormalPosition = rect;
    // A window that is still hidden stays hidden for a normal placement, leaving it to be shown
    // later; a maximised one is shown at once.
    if (show == SW_SHOWMAXIMIZED)
        placement.showCmd = SW_SHOWMAXIMIZED;
    else
        placement.showCmd = ::IsWindowVisible(Handle()) ? SW_SHOWNORMAL : SW_HIDE;
    ::SetWindowPlacement(Handle(), &placement);
}

void CResizableDialog::SavePlacement() const
{
    if (m_placementKey.empty()) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(Handle(), &placement)) return;
    // A window closed while minimised comes back in its normal state.
    int show = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The normal rectangle is kept even while the window is maximised, so leaving the maximised
    // state after a restore gives the earlier size back.
    const RECT& rect = placement.rcNormalPosition;
    // Four coordinates and the state take at most 11 characters each, with four commas and the
    // zero 60 in all.
    wchar_t text[96] = {};
    std::swprintf(text, 96, L"%ld,%ld,%ld,%ld,%d", rect.left, rect.top, rect.right, rect.bottom, show);
    WriteUserString(m_placementKey, kPlacementValue, text);
}
