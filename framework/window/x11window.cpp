#include "framework/window/window.h"

namespace fw {

// Placeholder until the X11 window lands.
IWindow* createWindow(WindowBackend, void*, IWindowListener*, int, int) { return nullptr; }

}  // namespace fw
