/*
 * Builds the sandbox's product list from a fixed table, one Product for each row and in the same
 * order.
 */
#include "store/store_listings.h"

namespace dh {

std::vector<Product> storeListings() {
    const struct {
        const char* id;
        const char* title;
        const char* price;
    } rows[] = {
        {"offer1", "Special car fragment", "$1.99"}, {"money1", "5,000 coins", "$0.99"},
        {"money2", "15,000 coins", "$2.49"},         {"money3", "40,000 coins", "$4.99"},
        {"money4", "100,000 coins", "$9.99"},        {"box", "Loot box", "$1.49"},
        {"bag", "Loot bag", "$0.99"},
    };
    std::vector<Product> out;
    for (const auto& r : rows) {
        Product p;
        // The row's id fills both id fields, so it must match the id constant in money for a
        // lookup to find it.
        p.definition = {r.id, r.id, ProductType::Consumable};
        p.title = r.title;
        p.priceText = r.price;
        p.availableToPurchase = true;
        out.push_back(p);
    }
    return out;
}

}  // namespace dh
