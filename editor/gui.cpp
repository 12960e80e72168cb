#include "editor/gui.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "assets/assets.h"
#include "client/main.h"
#include "framework/core/alloc.h"
#include "framework/graphics/decode.h"

namespace ovf {

namespace {

constexpr float kScaleRatios[] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};

// Where each widget goes at 735 x 450, in the order reflow applies them.
// `child` is the widget's place in the editor's child list (creation order).
struct Placement {
    int child;
    fw::box2i box;
};
constexpr Placement kLayout[] = {
    {0, {224, 413, 256, 445}},   // knob, input level
    {1, {245, 410, 345, 450}},   // value label, input level
    {2, {8, 80, 40, 112}},       // switch, clipping on/off
    {5, {69, 86, 149, 166}},     // top curve
    {3, {149, 166, 229, 246}},   // bottom curve
    {6, {154, 89, 254, 119}},    // value label, top clipping
    {4, {48, 207, 148, 237}},    // value label, bottom clipping
    {7, {155, 32, 195, 52}},     // clipping-amount LED
    {8, {258, 80, 290, 112}},    // switch, limiter on/off
    {11, {320, 110, 400, 190}},  // knob, ceiling
    {12, {310, 70, 410, 110}},   // value label, ceiling
    {9, {460, 110, 540, 190}},   // knob, knee
    {10, {449, 70, 549, 110}},   // value label, knee
    {13, {610, 100, 706, 196}},  // knob, makeup gain
    {14, {608, 70, 708, 110}},   // value label, makeup gain
    {15, {245, 318, 745, 338}},  // input LED bar (ends past the right edge; drawing is clipped)
    {16, {245, 343, 745, 363}},  // output LED bar
    {17, {200, 313, 300, 343}},  // input peak read-out
    {18, {200, 338, 300, 368}},  // output peak read-out
    {20, {461, 413, 493, 445}},  // knob, mix
    {21, {482, 410, 582, 450}},  // value label, mix
    {19, {5, 343, 105, 373}},    // version label
    {22, {30, 50, 680, 350}},    // free-edition notice
};
constexpr int kResizerChild = 23;
constexpr int kResizerSize = 30;  // pixels, at every size

int scaled(int c, float s) { return static_cast<int>(std::roundf(static_cast<float>(c) * s)); }

fw::box2i scaled(fw::box2i b, float s) {
    return {scaled(b.min_x, s), scaled(b.min_y, s), scaled(b.max_x, s), scaled(b.max_y, s)};
}

// Moves a widget: the old and the new area are repainted; an unchanged box
// costs nothing.
void place(fw::UIElement& e, fw::box2i box) {
    if (e.position() == box) return;
    e.setDirtyWhole(fw::UILayer::guiLayer);
    e.setPosition(box);  // also reflows the widget
    e.setDirtyWhole(fw::UILayer::guiLayer);
}

fw::DecodeTask assetTask(std::string_view name, fw::OwnedImage<fw::RGBA>& out) {
    const Asset a = findAsset(name);
    return {a.data, a.size, &out};
}

}  // namespace

fw::SizeConstraints OrlanLimiterGUI::makeSizeConstraints() {
    return fw::SizeConstraints::discreteRatios(defaultWidth, defaultHeight, kScaleRatios);
}

OrlanLimiterGUI::Images OrlanLimiterGUI::decodeEditorImages() {
    Images images;
    // The larger filmstrip takes about as long as all the others together:
    // it on one thread, the rest on the other.
    fw::DecodeTask tasks[] = {assetTask(kKnob96Asset, images.knob96), assetTask(kBackgroundAsset, images.background),
                              assetTask(kKnob80Asset, images.knob80), assetTask(kSwitchOnAsset, images.switchOn),
                              assetTask(kSwitchOffAsset, images.switchOff)};
    // Embedded images always decode; failing anyway is handled like memory exhaustion.
    if (!fw::decodeImages(tasks, 2)) fw::onOutOfMemory();
    return images;
}

OrlanLimiterGUI::OrlanLimiterGUI(OrlanLimiterClient& client) : OrlanLimiterGUI(client, decodeEditorImages()) {}

OrlanLimiterGUI::OrlanLimiterGUI(OrlanLimiterClient& client, Images&& images)
    : FlatBackgroundGUI(makeSizeConstraints(), std::move(images.background)),
      client_(client),
      switchOn_(std::move(images.switchOn)),
      switchOff_(std::move(images.switchOff)),
      knob96_(std::move(images.knob96)),
      knob80_(std::move(images.knob80)) {
    // Resize requests from the corner widget go to the client's host.
    setClient(&client);
    setUpdateMargin(0);

    const Asset fontBytes = displayFont();
    if (fontBytes.empty()) fw::onOutOfMemory();
    editorFont_ = fw::mallocNew<fw::Font>(fontBytes.data, fontBytes.size);
    if (!editorFont_->valid()) fw::onOutOfMemory();

    add<fw::UIFilmstripKnob>(floatParam(paramInputLevel), knob80_, knobFrames);
    addValueLabel(paramInputLevel, textGrey);
    add<fw::UIImageSwitch>(boolParam(paramClippingOn), switchOn_, switchOff_);
    add<UIClippingbottomcurve>(floatParam(paramBottomClipping));
    addValueLabel(paramBottomClipping, textBlack);
    add<UIClippingtopcurve>(floatParam(paramTopClipping));
    addValueLabel(paramTopClipping, textBlack);
    clippingLed_ = add<UILED_clippingamt_horizontal>(0.0f, 9.0f, 1, 3, 5, 7);
    add<fw::UIImageSwitch>(boolParam(paramLimiterOn), switchOn_, switchOff_);
    add<fw::UIFilmstripKnob>(floatParam(paramKnee), knob80_, knobFrames);
    addValueLabel(paramKnee, textBlack);
    add<fw::UIFilmstripKnob>(floatParam(paramCeiling), knob80_, knobFrames);
    addValueLabel(paramCeiling, textBlack);
    add<fw::UIFilmstripKnob>(floatParam(paramMakeupGain), knob96_, knobFrames);
    addValueLabel(paramMakeupGain, textBlack);
    inputBar_ = add<UILEDBargraph_horizontal>(-60.0f, 6.0f, 12, 24, 36, 128);
    outputBar_ = add<UILEDBargraph_horizontal>(-60.0f, 6.0f, 12, 24, 36, 128);
    inputReadout_ = add<UIPEAKClickableLabel>("0.0", *editorFont_, textBlack, 14);
    inputReadout_->showDecimals(true);
    outputReadout_ = add<UIPEAKClickableLabel>("0.0", *editorFont_, textBlack, 14);
    outputReadout_->showDecimals(true);
    add<UILabel>(*editorFont_, versionBrown, 12, "Free version 1.0");
    add<fw::UIFilmstripKnob>(floatParam(paramMix), knob80_, knobFrames);
    addValueLabel(paramMix, textGrey);
    notice_ = add<UIClickable_NagScreen>(*editorFont_, kFreeEditionNoticeText);
    resizer_ = add<fw::UIWindowResizer>();
    resizer_->setIdleColor(resizerIdleColor);
    resizer_->setHoverColor(resizerHoverColor);
}

OrlanLimiterGUI::~OrlanLimiterGUI() {
    // No tick, input or drawing may reach a widget from here on.
    closeUI();
    // The widgets refer to the font and the images; each stops listening to
    // its parameter as it goes.
    destroyChildren();
    switchOn_ = {};
    switchOff_ = {};
    knob96_ = {};
    knob80_ = {};
    fw::destroyFree(editorFont_);
    editorFont_ = nullptr;
}

template <typename W, typename... Args>
W* OrlanLimiterGUI::add(Args&&... args) {
    // Elements come from the C heap through their own operator new.
    W* w = new W(uiContext(), std::forward<Args>(args)...);
    addChild(w);
    return w;
}

UIAdvParamLabel* OrlanLimiterGUI::addValueLabel(int paramIndex, fw::RGBA color) {
    UIAdvParamLabel* label = add<UIAdvParamLabel>(floatParam(paramIndex));
    label->font(*editorFont_);
    label->showDecimals(true);
    label->color(color);
    valueLabels_[paramIndex] = label;
    return label;
}

UIAdvParamLabel& OrlanLimiterGUI::valueLabel(int paramIndex) const {
    UIAdvParamLabel* label = paramIndex >= 0 && paramIndex < numParams ? valueLabels_[paramIndex] : nullptr;
    if (!label) std::abort();  // parameters 1 and 4 are switches: no label
    return *label;
}

// The client's parameter kinds are fixed: anything else is a build fault.
fw::FloatParameter* OrlanLimiterGUI::floatParam(int index) const {
    auto* p = dynamic_cast<fw::FloatParameter*>(client_.param(index));
    if (!p) std::abort();
    return p;
}

fw::BoolParameter* OrlanLimiterGUI::boolParam(int index) const {
    auto* p = dynamic_cast<fw::BoolParameter*>(client_.param(index));
    if (!p) std::abort();
    return p;
}

// [UI / window event thread]
void OrlanLimiterGUI::reflow() {
    const fw::box2i editor = position();
    const int w = editor.width(), h = editor.height();
    // The width alone sets the scale: every size keeps the 735 x 450 aspect.
    const float s = static_cast<float>(w) / static_cast<float>(defaultWidth);
    for (const Placement& p : kLayout) {
        fw::UIElement& e = *child(p.child);
        place(e, scaled(p.box, s));
        if (auto* label = dynamic_cast<UIAdvParamLabel*>(&e)) {
            label->textSize(s * 16.0f);
            label->letterSpacing(s + s);
        }
    }
    place(*child(kResizerChild), {w - kResizerSize, h - kResizerSize, w, h});
}

// [audio thread]
void OrlanLimiterGUI::sendinputBargraphLinearValueToUI(const float* samples, int frames, float sampleRate) {
    inputBar_->sendLinearValueToUI(samples, frames, sampleRate);
}

// [audio thread]
void OrlanLimiterGUI::sendoutputBargraphLinearValueToUI(const float* samples, int frames, float sampleRate) {
    outputBar_->sendLinearValueToUI(samples, frames, sampleRate);
}

// [audio thread]
void OrlanLimiterGUI::sendoutputClippingAmtLedLinearValueToUI(const float* samples, int frames, float sampleRate) {
    clippingLed_->sendLinearValueToUI(samples, frames, sampleRate);
}

// [audio thread]
void OrlanLimiterGUI::sendAudioInputSignalLevelToUI(const float* samples, int frames) {
    inputReadout_->sendPEAKbuffer(samples, frames);
}

// [audio thread]
void OrlanLimiterGUI::sendAudioOutputSignalLevelToUI(const float* samples, int frames) {
    outputReadout_->sendPEAKbuffer(samples, frames);
}

}  // namespace ovf
