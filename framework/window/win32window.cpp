// The Windows editor window. Not written yet: no window is created, and the
// hosts see an editor that cannot open.
#include "framework/window/window.h"

namespace fw {

IWindow* createWindow(WindowBackend, void*, IWindowListener*, int, int) { return nullptr; }

}  // namespace fw
