#pragma once
// The editor as a format wrapper holds it.
namespace fw {

enum class GraphicsBackend { autodetect, win32, cocoa, x11 };

class IGraphics {
public:
    virtual ~IGraphics() = default;
    // [UI thread] Opens the editor in a platform child window of parentInfo
    // (an X11 Window id, an HWND or an NSView). Returns the child's handle, or null.
    virtual void* openUI(void* parentInfo, void* controlInfo, GraphicsBackend backend) = 0;
    virtual void closeUI() = 0;
    // [UI thread] Current editor size, in pixels.
    virtual void getGUISize(int* width, int* height) = 0;
    virtual void getDesiredGUISize(int* width, int* height) { getGUISize(width, height); }
    // [UI thread] Size the editor would take for a proposed size (nearest allowed one).
    virtual void getMaxSmallerValidSize(int* width, int* height) { getGUISize(width, height); }
    virtual bool isResizeable() { return false; }
    virtual bool nativeWindowResize(int width, int height) { return false; }
};

}  // namespace fw
