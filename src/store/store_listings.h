// What the store shows for each product: the listings the desktop sandbox sells from. Coin
// amounts in the titles follow the game server's default packs.
#pragma once

#include <vector>

#include "services/purchasing.h"

namespace dh {

std::vector<Product> storeListings();

}  // namespace dh
