// The menu's stored settings read back with their first-start defaults: a key that is missing,
// holds the other type or a value outside its range reads as the default and is written back,
// so a damaged settings file never indexes a table.
#pragma once

#include "engine/random.h"
#include "services/settings_store.h"

namespace dh {

class MenuSettings {
public:
    MenuSettings(SettingsStore& store, Random& random) : store_(store), random_(random) {}

    int sound() { return intIn("sound", 0, 1, 1); }
    int name() { return intIn("name", 0, 1, 0); }
    int distance() { return intIn("distance", 1, 10, 6); }
    int car() { return intIn("car", 0, 22, 0); }
    // A damaged offer car draws a new one, as a first start does.
    int offer();
    // End of the current offer in server ms; a damaged value counts as long past (0).
    double offerEnd();

private:
    int intIn(const char* key, int lowest, int highest, int fallback);

    SettingsStore& store_;
    Random& random_;
};

}  // namespace dh
