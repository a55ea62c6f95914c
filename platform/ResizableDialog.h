#pragma once
// Stand-in for the resizable-layout kit: a dialog whose controls follow
// anchors in percent of the client area, with a size grip, the template's
// size as the smallest size, and its placement kept in the per-user
// settings of the application.
#include <string>
#include <vector>

#include "platform/Dialog.h"

class CResizableDialog : public Dialog {
public:
    // A point of the client area, in percent of its width and height.
    struct Anchor {
        int x;
        int y;
    };
    // As the second anchor: the control keeps its size.
    static constexpr Anchor kNoAnchor{-1, -1};

    explicit CResizableDialog(UINT templateId, HINSTANCE resources = nullptr);

    // The control keeps its present distance to the anchor points while the
    // client area changes size. Present places are those laid out for the
    // template's size until the first ArrangeLayout: a screen too small for
    // the template gives a smaller window, and the layout then fits it.
    void AddAnchor(int id, Anchor topLeft, Anchor bottomRight = kNoAnchor);
    void AddAnchor(HWND control, Anchor topLeft, Anchor bottomRight = kNoAnchor);
    void RemoveAnchor(HWND control);
    void RemoveAllAnchors();
    void ArrangeLayout();

    // Restores the placement saved under this section of the application's
    // settings key at once, and saves it when the window is destroyed.
    void EnableSaveRestore(const wchar_t* section);

    HWND SizeGrip() const { return m_grip; }
    SIZE MinimumSize() const { return m_minimumSize; }

protected:
    // Derived dialogs call these first from their own overrides.
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    struct Layout {
        HWND control;
        Anchor topLeft;
        Anchor bottomRight;
        RECT margins;  // distances to the anchor points, or the size without a second anchor
    };

    SIZE ClientSize() const;
    SIZE TemplateClientSize() const;
    void PlaceGrip();
    void RestorePlacement();
    void SavePlacement() const;

    std::vector<Layout> m_layouts;
    HWND m_grip = nullptr;
    SIZE m_minimumSize{};
    SIZE m_layoutBase{};  // the client size the controls' present places were made for
    std::wstring m_placementKey;
};
