// The profile's counts (coins, boxes, fragments) grow only by amounts the game server has
// confirmed, on top of the server's own totals, which it keeps within the int range. Here too they
// stop at the range's end instead of wrapping to a negative count.
#pragma once

#include <algorithm>
#include <climits>

namespace dh {

inline int cappedAdd(int count, long long amount) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(count) + amount, INT_MIN, INT_MAX));
}

}  // namespace dh
