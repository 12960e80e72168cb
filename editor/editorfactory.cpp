#include "client/editorfactory.h"

namespace ovf {

// Until the editor lands there is none.
fw::IGraphics* createOrlanLimiterGUI(OrlanLimiterClient&) { return nullptr; }

}  // namespace ovf
