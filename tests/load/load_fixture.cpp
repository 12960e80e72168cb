// A library that works when it is loaded: a heap string and a locale made by
// static initialisers. The load test must find both.
#include <locale.h>

#include <string>

namespace {
const std::string kGreeting(100, 'x');
const locale_t kLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
}  // namespace

extern "C" __attribute__((visibility("default"))) int loadFixtureSize() {
    return static_cast<int>(kGreeting.size()) + (kLocale != nullptr);
}
