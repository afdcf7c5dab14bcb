/*
 * Screens request text before it is used and turns refusals into replies with an HTTP status.
 */
#include "server/http/request_checks.h"

namespace dh::server {

bool isDeviceId(std::string_view text) {
    if (text.empty() || text.size() > 100) return false;
    for (const char c : text) {
        // Plain comparisons keep the locale out of it, and bytes of multi-byte characters fail.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

bool isModeWord(std::string_view text) { return text == "no" || text == "yes"; }

Reply malformed(std::string why) { return {400, std::move(why)}; }

Reply deny(const Denied& denied) {
    switch (denied.kind) {
        case Refusal::BadRequest: return {400, denied.reason};
        case Refusal::UnknownPlayer: return {404, denied.reason};
        case Refusal::Refused: return {409, denied.reason};
        case Refusal::Forbidden: return {403, denied.reason};
    }
    // Reached only by a kind without a case above; the switch has no default, so compilers can
    // warn about one.
    return {500, "unknown refusal"};
}

}  // namespace dh::server
