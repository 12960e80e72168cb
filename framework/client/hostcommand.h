#pragma once
// What a client tells its host: implemented by each format wrapper.
namespace fw {

class IHostCommand {
public:
    virtual ~IHostCommand() = default;
    // [UI thread] An edit gesture on parameter paramIndex and the values inside it.
    virtual void beginParamEdit(int paramIndex) = 0;
    virtual void paramAutomate(int paramIndex, float normalized) = 0;
    virtual void endParamEdit(int paramIndex) = 0;
    // [UI thread] The editor asks the host for a new window size; true when granted.
    virtual bool requestResize(int width, int height) = 0;
    // [UI thread] The editor has taken a new size (hosts that resize themselves).
    virtual void notifyResized() {}
};

}  // namespace fw
