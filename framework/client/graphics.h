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
    // [UI thread] The largest size the editor can take that fits in the given
    // one, written back; when none fits, its smallest size, and false.
    virtual bool getMaxSmallerValidSize(int* width, int* height) {
        const int w = *width, h = *height;
        getGUISize(width, height);
        return *width <= w && *height <= h;
    }
    virtual bool isResizeable() { return false; }
    // [UI thread] The width : height ratio that the editor's sizes keep, in
    // lowest terms; false when it keeps none.
    virtual bool getPreservedAspectRatio(int* width, int* height) { return false; }
    virtual bool nativeWindowResize(int width, int height) { return false; }
};

}  // namespace fw
