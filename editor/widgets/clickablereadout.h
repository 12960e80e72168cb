#pragma once
// ClickableReadout: the text part that the clickable read-outs share: a
// label text drawn centred in the box, a colour, a font, text size and letter
// spacing, the text hand-over from the audio thread, and the reset request
// raised by a double-click or an Alt-click.
//
// Hand-over, audio thread -> drawing: sendTextToUI copies the text under
// `textLock` (a spin lock held only for copying a few bytes) and then marks
// the read-out dirty; drawing copies the text out under the same lock and
// draws from its copy. The text buffer holds at least kReadoutTextSize bytes
// from construction, so a formatted value never allocates on the audio
// thread; only a longer text set from the editor's side grows it, outside
// the lock. textLock is never held while another lock is taken.
//
// Reset, event thread -> audio thread: a resetting click raises the atomic
// `resetRequested`; the next feed call takes it by exchange and restarts its
// maxima, so the maxima are written by the feeds only.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/widgets/stringmgt.h"
#include "framework/core/sync.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/element.h"
#include "framework/ui/showndrawing.h"

namespace ovf {

class ClickableReadout : public fw::UIElement {
public:
    ~ClickableReadout() override;

    // ---- [UI thread] ----
    // Stored only: neither the formatting nor the drawing consults it.
    bool showDecimals(bool d) { return decimals_ = d; }
    bool showDecimals() const { return decimals_; }
    // Text size 16·f, letter spacing 2·f.
    void settextresizefactor(float f);
    // The colour the text is drawn in.
    fw::RGBA color(fw::RGBA c) { return color_ = c; }
    fw::RGBA color() const { return color_; }
    fw::Font* font() const { return font_; }
    fw::Font& font(fw::Font& f) {
        font_ = &f;
        return f;
    }
    float textSize() const { return textSize_; }
    float textSize(float s) { return textSize_ = s; }
    float letterSpacing() const { return letterSpacing_; }
    float letterSpacing(float s) { return letterSpacing_ = s; }

    // ---- [any thread] text and colour, under textLock ----
    // Copies `out` (capacity bytes) with the current text, NUL-terminated and
    // cut to fit; returns the text's full length.
    size_t text(char* out, size_t capacity) const;
    // Replaces the text by a copy of it (up to its NUL).
    void setText(const char* text);
    // The colour handed over with the last text; the drawing does not use it.
    fw::RGBA textColor() const;
    fw::RGBA setColor(fw::RGBA c);
    // setColor, setText, then the whole read-out marked dirty. The caller's
    // buffer may be reused as soon as this returns.
    void sendTextToUI(const char* text, fw::RGBA colour);

    // [window event thread] Double-click or Alt-click (any button): asks the
    // next feed call to restart. Always Click::unhandled.
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    // Marks the read-out dirty; the framework never calls it (not animated).
    void onAnimate(double dt, double time) override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;
    // [painting thread] The text, colour, font, size and spacing on show.
    // The feeds hand a text over after every block, mostly the one shown.
    bool showsCurrentDrawing() override;

    // The colour the feeds hand over with their texts.
    static constexpr fw::RGBA kFeedColour{180, 180, 80, 255};

protected:
    ClickableReadout(fw::UIContext& context, const char* text, fw::Font* font, fw::RGBA color, fw::RGBA textColor,
                     float textSize);

    // [audio thread] Formats value with the read-out format and hands the
    // text over with kFeedColour.
    void sendValueText(float value);
    // [audio thread] True once per resetting click (atomic exchange, acquire).
    bool takeResetRequest() { return resetRequested_.exchange(false, std::memory_order_acquire); }

private:
    // What a drawing depends on besides the box. A text longer than any
    // formatted value is not kept: such keys never compare equal.
    struct TextKey {
        std::array<char, kReadoutTextSize> text{};
        bool kept = false;
        fw::RGBA color{};
        const fw::Font* font = nullptr;
        uint32_t size = 0, spacing = 0;  // the floats' bits
        bool operator==(const TextKey& o) const {
            return kept && o.kept && text == o.text && color == o.color && font == o.font && size == o.size &&
                   spacing == o.spacing;
        }
    };
    TextKey keyOf(const char* text, size_t length) const;

    bool decimals_ = true;
    fw::RGBA color_{0, 0, 0, 0};
    fw::Font* font_ = nullptr;
    float textSize_ = 16.0f;
    float letterSpacing_ = 0.0f;

    // Guarded by textLock_.
    mutable fw::SpinLock textLock_;
    char* labelText_ = nullptr;
    size_t textCapacity_ = 0;
    fw::RGBA textColor_{0, 0, 0, 0};

    // The drawing's copy of the text [drawing thread].
    char* drawText_ = nullptr;
    size_t drawCapacity_ = 0;
    fw::ShownDrawing<TextKey> shown_;  // [drawing thread; painting thread]

    std::atomic<bool> resetRequested_{false};

    // The last value the feeds formatted and its text [audio thread].
    char feedText_[kReadoutTextSize] = {};
    uint32_t feedValueBits_ = 0;
    bool feedTextKept_ = false;
};

}  // namespace ovf
