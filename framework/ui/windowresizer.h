#pragma once
// UIWindowResizer: the corner widget that resizes the editor among its valid
// sizes. It draws a grip triangle in the bottom-right of its box. A left
// press starts a drag; the pointer's travel since the press, added to the
// editor size at the press, is turned into the nearest valid size, which is
// requested (GUIGraphics asks the host and the window) whenever it differs
// from the current size.
//
// Colours: the idle and hovered colours are settable; while dragged, and
// while the editor cannot be resized, the framework's own colours are used.
#include <span>

#include "framework/graphics/canvas.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"

namespace fw {

class UIWindowResizer : public UIElement {
public:
    static constexpr RGBA kDefaultIdleColor{255, 255, 255, 96};
    static constexpr RGBA kDefaultHoverColor{255, 255, 255, 160};
    static constexpr RGBA kDraggedColor{255, 255, 255, 255};
    static constexpr RGBA kCannotResizeColor{255, 80, 80, 128};

    explicit UIWindowResizer(UIContext& context);

    void setIdleColor(RGBA c);
    void setHoverColor(RGBA c);
    RGBA idleColor() const { return idle_; }
    RGBA hoverColor() const { return hover_; }
    // The colour the next drawing uses.
    RGBA currentColor() const;

    // [window event thread]
    Click onMouseClick(int x, int y, MouseButton button, bool isDoubleClick, MouseState mstate) override;
    void onBeginDrag() override;
    void onMouseDrag(int x, int y, int dx, int dy, MouseState mstate) override;
    void onStopDrag() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    // [drawing thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, std::span<const box2i> dirtyRects) override;

private:
    RGBA idle_ = kDefaultIdleColor;
    RGBA hover_ = kDefaultHoverColor;
    int startW_ = 0, startH_ = 0;
    int travelX_ = 0, travelY_ = 0;
    Canvas canvas_;
};

}  // namespace fw
