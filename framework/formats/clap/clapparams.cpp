// CLAPClient's clap.params: the parameters as the host lists, shows,
// automates and types them. The host's value is the normalized value; the
// texts are in the parameter's own units and display format.
#include <cmath>
#include <cstdio>

#include "framework/client/paramtext.h"
#include "framework/core/fpguard.h"
#include "framework/formats/clap/clapcallbacks.h"
#include "framework/formats/clap/clapclient.h"

namespace fw {

using namespace clap;

uint32_t CLAPClient::paramCount() const { return static_cast<uint32_t>(client_->params()); }

bool CLAPClient::paramInfo(uint32_t index, clap_param_info* info) const {
    // The range test comes before the cast, so an index above INT_MAX never turns into a negative
    // int.
    const Parameter* p = index < paramCount() ? client_->param(static_cast<int>(index)) : nullptr;
    if (!p || !info) return false;
    *info = clap_param_info{};
    // The id handed out is the index itself, which is why the other calls can range-check an id
    // against paramCount() and use it directly. Reordering parameters would therefore make host
    // automation and saved ids point at different ones.
    info->id = index;
    if (p->isAutomatable()) info->flags |= kParamIsAutomatable;
    // Over the 0 to 1 range a stepped parameter has just two values, 0 and 1. Other parameter
    // types are reported as continuous, even if their own units move in steps.
    if (dynamic_cast<const BoolParameter*>(p)) info->flags |= kParamIsStepped;
    info->cookie = nullptr;
    // Going through %s keeps a percent sign in the name literal; a name longer than the array is
    // cut and still terminated.
    std::snprintf(info->name, sizeof info->name, "%s", p->name());
    info->module[0] = '\0';
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = p->getNormalizedDefault();
    return true;
}

// On failure *value is left untouched.
bool CLAPClient::paramValue(clap_id id, double* value) const {
    const Parameter* p = id < paramCount() ? client_->param(static_cast<int>(id)) : nullptr;
    if (!p || !value) return false;
    *value = p->getNormalized();
    return true;
}

// value is the normalized 0 to 1 number, not one in display units; formatParameterValue does the
// conversion.
bool CLAPClient::paramValueToText(clap_id id, double value, char* buffer, uint32_t capacity) const {
    const Parameter* p = id < paramCount() ? client_->param(static_cast<int>(id)) : nullptr;
    return p && formatParameterValue(*p, value, buffer, capacity);
}

bool CLAPClient::paramTextToValue(clap_id id, const char* text, double* value) const {
    const Parameter* p = id < paramCount() ? client_->param(static_cast<int>(id)) : nullptr;
    return p && parseParameterValue(*p, text, value);
}

namespace clapcallbacks {

namespace {

uint32_t paramsCount(const clap_plugin* plugin) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    // A plug-in pointer that yields no client reports zero parameters, so the host has nothing to
    // list.
    return w ? w->paramCount() : 0;
}

bool paramsGetInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->paramInfo(index, info);
}

bool paramsGetValue(const clap_plugin* plugin, clap_id id, double* value) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->paramValue(id, value);
}

bool paramsValueToText(const clap_plugin* plugin, clap_id id, double value, char* buffer,
                       uint32_t capacity) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->paramValueToText(id, value, buffer, capacity);
}

bool paramsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value) {  // [main thread]
    FPControlGuard guard;
    const CLAPClient* w = CLAPClient::from(plugin);
    return w && w->paramTextToValue(id, text, value);
}

// [audio thread when active, else main thread]
void paramsFlush(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out) {
    // Declared first so that it covers the whole flush up to the return.
    FPControlGuard guard;
    if (CLAPClient* w = CLAPClient::from(plugin)) w->flush(in, out);
}

}  // namespace

// Initialised by position, so the order follows clap_plugin_params; a function added there needs
// its entry at the same place here.
const clap_plugin_params kParams = {&paramsCount,       &paramsGetInfo,     &paramsGetValue,
                                    &paramsValueToText, &paramsTextToValue, &paramsFlush};

}  // namespace clapcallbacks

}  // namespace fw
