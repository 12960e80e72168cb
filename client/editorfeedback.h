#pragma once
// What the client hands its editor at the end of every processed slice, on
// the audio thread. The buffers are valid only during the call and the
// receiver must not block.
namespace ovf {

class IMeterFeedback {
public:
    virtual ~IMeterFeedback() = default;
    virtual void sendinputBargraphLinearValueToUI(const float* values, int count, float sampleRate) = 0;
    virtual void sendoutputBargraphLinearValueToUI(const float* values, int count, float sampleRate) = 0;
    virtual void sendoutputClippingAmtLedLinearValueToUI(const float* values, int count, float sampleRate) = 0;
    virtual void sendAudioInputSignalLevelToUI(const float* values, int count) = 0;
    virtual void sendAudioOutputSignalLevelToUI(const float* values, int count) = 0;
};

}  // namespace ovf
