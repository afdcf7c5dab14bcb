#include "race/admin_race.h"

#include <cstdint>
#include <string_view>

namespace dh {
namespace {

// Parameter-name hash, computed once per name.
int hashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h);
}

}  // namespace

adminRace* adminRace::admin = nullptr;
bool adminRace::sound = true;
const int adminRace::walk = hashName("walk");
const int adminRace::dance2 = hashName("dance2");

}  // namespace dh
