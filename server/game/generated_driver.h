// Generated drivers: names, looks and boards made from a seed, for empty group seats, names and tops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dh::server {

struct DriverLook {
    std::string name;    // passes the name rule
    std::string gender;  // "m" or "f"
    int head = 0;        // 0..29
    int body = 0;        // 0..25
};

DriverLook generatedLook(std::uint64_t seed);

// The driver's best score per level `elapsedMs` after its season started: nothing before a level opens, a
// first result some hours later, then a few improvements over the following days. Never shrinks as time
// goes on. `bracket` (0..6, like the group's) sets how strong the driver is.
std::vector<int> generatedBoard(std::uint64_t seed, int bracket, std::int64_t elapsedMs);

}  // namespace dh::server
