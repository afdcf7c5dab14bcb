/*
 * Each getter accepts a stored value only if it is present, of the right type and, for ints, in
 * range; otherwise it writes a replacement back and returns it.
 */
#include "menu/menu_settings.h"

#include "wire/number_text.h"

namespace dh {

int MenuSettings::intIn(const char* key, int lowest, int highest, int fallback) {
    // An int key that reads as a non-empty string holds text: damaged.
    const bool stored = store_.hasKey(key) && store_.getString(key).empty();
    const int value = stored ? store_.getInt(key) : fallback;
    if (stored && value >= lowest && value <= highest) return value;
    store_.setInt(key, fallback);
    return fallback;
}

int MenuSettings::offer() {
    const bool stored = store_.hasKey("offer") && store_.getString("offer").empty();
    const int value = stored ? store_.getInt("offer") : 0;
    if (stored && value >= 14 && value <= 22) return value;
    // Separate from intIn because the replacement is drawn, not fixed; storing it keeps the same
    // car for later reads.
    const int drawn = random_.range(14, 22);
    store_.setInt("offer", drawn);
    return drawn;
}

double MenuSettings::offerEnd() {
    const auto parsed = wire::parseDouble(store_.getString("time"));
    if (parsed) return *parsed;
    store_.setString("time", "0");
    return 0.0;
}

}  // namespace dh
