/*
 * Accepts or rejects a name by explicit ASCII ranges, so the locale has no influence and accented
 * letters fail.
 */
#include "server/game/name_rule.h"

namespace dh::server {

bool isValidName(std::string_view name) {
    if (name.size() < 3 || name.size() > 12) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

}  // namespace dh::server
