#pragma once
// OrlanLimiterGUI: the plug-in's editor. It owns the editor's font and its
// four widget images, creates the 24 widgets and binds them to the client's
// parameters, lays them out at any of its six sizes (reflow), draws the
// background picture behind them (its base) and forwards the meter data of
// every processed slice to the LED bars, the clipping-amount LED and the two
// peak read-outs.
//
// The editor only reads the client's parameters by index; it calls no
// operation of the client.
//
// Threads: construction, reflow and destruction run on the editor's
// threads. The five feedback operations the client calls run on the audio
// thread while the client holds the editor (tryAcquireEditor /
// releaseEditor); they only forward to widgets whose references never change
// after construction, and each widget hands its data over to the editor's
// side itself.
#include "client/editorfeedback.h"
#include "editor/flatbackgroundgui.h"
#include "editor/widgets/UIClippingcurvebottomcontroller.h"
#include "editor/widgets/UIClippingcurvetopcontroller.h"
#include "editor/widgets/adv_paramlabel.h"
#include "editor/widgets/clickable_nagscreen.h"
#include "editor/widgets/label.h"
#include "editor/widgets/led_clippingamt_horizontal.h"
#include "editor/widgets/ledbargraph_horizontal.h"
#include "editor/widgets/peakclickablelabel.h"
#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/filmstripknob.h"
#include "framework/ui/imageswitch.h"
#include "framework/ui/windowresizer.h"

namespace ovf {

class OrlanLimiterClient;

class OrlanLimiterGUI : public FlatBackgroundGUI, public IMeterFeedback {
public:
    static constexpr int defaultWidth = 735;
    static constexpr int defaultHeight = 450;
    static constexpr int knobFrames = 101;
    static constexpr int numWidgets = 24;

    static constexpr fw::RGBA textBlack{0, 0, 0, 255};
    static constexpr fw::RGBA textGrey{210, 210, 210, 255};
    static constexpr fw::RGBA versionBrown{95, 50, 0, 255};
    static constexpr fw::RGBA resizerIdleColor{255, 225, 225, 96};
    static constexpr fw::RGBA resizerHoverColor{0, 0, 0, 96};

    // The six sizes: 0.65, 0.75, 0.85, 1, 1.25 and 1.5 times 735 x 450.
    static fw::SizeConstraints makeSizeConstraints();

    // [UI thread] Only the client's createGraphics makes one, at most once per instance.
    explicit OrlanLimiterGUI(OrlanLimiterClient& client);
    // [UI thread] Closes the window, destroys the widgets (each stops
    // listening to its parameter), then frees the images and the font.
    ~OrlanLimiterGUI() override;

    // [UI / window event thread] Places the widgets for the editor's size.
    // Only widgets whose box changes are marked dirty and reflowed; the value
    // labels get their text size and letter spacing every time.
    void reflow() override;

    // ---- meter feedback from the client [audio thread] ----
    void sendinputBargraphLinearValueToUI(const float* samples, int frames, float sampleRate) override;
    void sendoutputBargraphLinearValueToUI(const float* samples, int frames, float sampleRate) override;
    void sendoutputClippingAmtLedLinearValueToUI(const float* samples, int frames, float sampleRate) override;
    void sendAudioInputSignalLevelToUI(const float* samples, int frames) override;
    void sendAudioOutputSignalLevelToUI(const float* samples, int frames) override;

    // ---- feedback this editor has no widget for: each does nothing [any thread] ----
    void sendFeedbackToUI(const float* samples, int frames, float sampleRate) {}
    void sendPEAKFeedbackToUI(const float* samples, int frames, float sampleRate) {}
    void sendRMSFeedbackToUI(const float* samples, int frames, float sampleRate) {}
    void sendinputPEAKtext(const float* samples, int frames) {}
    void sendoutputPEAKtext(const float* samples, int frames) {}
    void sendy2PEAKtext(const float* samples, int frames) {}
    void sendy2RMStext(const float* samples, int frames) {}
    void sendGainReductiontext(const float* samples, int frames) {}
    void sendCresttextinDB(const float* samples, int frames) {}
    void sendSDRtext(const float* a, const float* b, int frames) {}
    void sendoutputPeakBargraphLinearValueToUI(const float* samples, int frames, float sampleRate) {}
    void sendAudioClippingamtSignalLevelToUI(const float* samples, int frames) {}
    void sendAudioClippingActivityamtSignalLevelToUI(float amount) {}

    // ---- what the editor holds ----
    OrlanLimiterClient& client() const { return client_; }
    fw::Font& editorFont() const { return *editorFont_; }
    const fw::OwnedImage<fw::RGBA>& switchOnImage() const { return switchOn_; }
    const fw::OwnedImage<fw::RGBA>& switchOffImage() const { return switchOff_; }
    const fw::OwnedImage<fw::RGBA>& knob96Image() const { return knob96_; }
    const fw::OwnedImage<fw::RGBA>& knob80Image() const { return knob80_; }

    UIAdvParamLabel& valueLabel(int paramIndex) const;
    UILEDBargraph_horizontal& inputBar() const { return *inputBar_; }
    UILEDBargraph_horizontal& outputBar() const { return *outputBar_; }
    UILED_clippingamt_horizontal& clippingLed() const { return *clippingLed_; }
    UIPEAKClickableLabel& inputReadout() const { return *inputReadout_; }
    UIPEAKClickableLabel& outputReadout() const { return *outputReadout_; }
    UIClickable_NagScreen& notice() const { return *notice_; }
    fw::UIWindowResizer& resizer() const { return *resizer_; }

private:
    // The embedded images, decoded side by side before the editor is built.
    struct Images {
        fw::OwnedImage<fw::RGBA> background, switchOn, switchOff, knob96, knob80;
    };
    static Images decodeEditorImages();
    OrlanLimiterGUI(OrlanLimiterClient& client, Images&& images);

    // Creates a widget with the editor's context and the arguments and makes
    // it the editor's last child.
    template <typename W, typename... Args>
    W* add(Args&&... args);
    UIAdvParamLabel* addValueLabel(int paramIndex, fw::RGBA color);
    fw::FloatParameter* floatParam(int index) const;
    fw::BoolParameter* boolParam(int index) const;

    OrlanLimiterClient& client_;
    fw::Font* editorFont_ = nullptr;

    UIAdvParamLabel* valueLabels_[9] = {};  // by parameter index; null for the switches' parameters
    UILED_clippingamt_horizontal* clippingLed_ = nullptr;
    UILEDBargraph_horizontal* inputBar_ = nullptr;
    UILEDBargraph_horizontal* outputBar_ = nullptr;
    UIPEAKClickableLabel* inputReadout_ = nullptr;
    UIPEAKClickableLabel* outputReadout_ = nullptr;
    UIClickable_NagScreen* notice_ = nullptr;
    fw::UIWindowResizer* resizer_ = nullptr;

    fw::OwnedImage<fw::RGBA> switchOn_;
    fw::OwnedImage<fw::RGBA> switchOff_;
    fw::OwnedImage<fw::RGBA> knob96_;
    fw::OwnedImage<fw::RGBA> knob80_;
};

}  // namespace ovf
