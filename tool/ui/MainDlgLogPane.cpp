// The log pane of the main window: shown or hidden by button 1023, with the
// controls' anchors for each state.
#include "C_ToolMainUIDlg.h"

#include "resource.h"

namespace {
RECT ChildRect(HWND dialog, HWND control)
{
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Reshape(HWND dialog, HWND control, int moveBy, int growBy)
{
    if (control == nullptr) return;
    RECT rect = ChildRect(dialog, control);
    ::SetWindowPos(control, nullptr, rect.left, rect.top + moveBy, rect.right - rect.left,
                   rect.bottom - rect.top + growBy, SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

void C_ToolMainUIDlg::ToggleLogPane()
{
    HWND dialog = Handle();
    HWND toggle = Item(IDC_LOG_TOGGLE);
    HWND log = Item(IDC_LOG_EDIT);
    HWND separator = Item(IDC_LOG_SEPARATOR);
    RECT logRect = ChildRect(dialog, log);
    int height = logRect.bottom - logRect.top;

    wchar_t text[8] = {};
    ::GetWindowTextW(toggle, text, 8);
    bool hide = std::wstring(text) == L"<<";
    ::SetWindowTextW(toggle, hide ? L">>" : L"<<");
    ::ShowWindow(log, hide ? SW_HIDE : SW_SHOW);
    ::ShowWindow(separator, hide ? SW_HIDE : SW_SHOW);
    int shift = hide ? height : -height;

    RemoveAllAnchors();
    for (HWND grown : {m_bookTree.Handle(), m_selectionList.Handle(), m_deviceList.Handle()})
        Reshape(dialog, grown, 0, shift);
    for (HWND moved : {m_searchEdit, m_searchButton, m_cancelButton, m_downloadButton, m_spacePlaceholder,
                       m_spaceBar.Handle(), toggle})
        Reshape(dialog, moved, shift, 0);
    AnchorControls(!hide);
    // At the first call the controls still have the template's places,
    // which a small screen may not hold.
    ArrangeLayout();
    // Children too: the tree's header sits inside the kit's own window.
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void C_ToolMainUIDlg::AnchorControls(bool logPaneShown)
{
    // Percent of the client area; the band below the lists is 10 points
    // lower while the log pane is hidden.
    const int low = logPaneShown ? 0 : 10;
    const Anchor none = kNoAnchor;
    struct Rule {
        HWND control;
        Anchor topLeft;
        Anchor bottomRight;
    };
    const Rule rules[] = {
        {m_logoPlaceholder, {0, 0}, none},
        {m_logoBar.Handle(), {0, 0}, none},
        {m_updatePlaceholder, {0, 0}, {100, 0}},
        {m_updateBar.Handle(), {0, 0}, {100, 0}},
        {m_bookTree.Handle(), {0, 0}, {30, 80 + low}},
        {m_selectionList.Handle(), {30, 0}, {80, 80 + low}},
        {m_deviceList.Handle(), {80, 0}, {100, 80 + low}},
        {m_searchEdit, {0, 80 + low}, {20, 85 + low}},
        {m_searchButton, {20, 80 + low}, {30, 85 + low}},
        {m_cancelButton, {40, 80 + low}, {60, 85 + low}},
        {m_downloadButton, {60, 80 + low}, {80, 85 + low}},
        {m_spacePlaceholder, {80, 80 + low}, {100, 85 + low}},
        {m_spaceBar.Handle(), {80, 80 + low}, {100, 85 + low}},
        {Item(IDC_LOG_TOGGLE), {40, 85 + low}, {60, 90 + low}},
        {Item(IDC_LOG_SEPARATOR), {0, 90 + low}, {100, 90 + low}},
        {Item(IDC_LOG_EDIT), {0, 90 + low}, {100, 100}},
    };
    for (const Rule& rule : rules)
        if (rule.control != nullptr) AddAnchor(rule.control, rule.topLeft, rule.bottomRight);
}
