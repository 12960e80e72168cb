#include "client/editorfactory.h"

#include "editor/gui.h"

namespace ovf {

// [UI thread]
fw::IGraphics* createOrlanLimiterGUI(OrlanLimiterClient& client) { return new OrlanLimiterGUI(client); }

}  // namespace ovf
