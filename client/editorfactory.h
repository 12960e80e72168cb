#pragma once
// The editor of the client, made by the editor library.
#include "framework/client/graphics.h"

namespace ovf {
class OrlanLimiterClient;
// [UI thread] Creates the editor of `client`; the caller owns it.
fw::IGraphics* createOrlanLimiterGUI(OrlanLimiterClient& client);
}  // namespace ovf
