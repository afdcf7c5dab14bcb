/*
 * Decides from the text alone whether a URL is a web address, and cuts a URL down to its path for
 * logs.
 */
#include "services/web_url.h"

#include "services/ascii_text.h"

namespace dh {

bool isWebUrl(std::string_view url) {
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (url.size() == schemeLength) return false;
    for (char c : url)
        if (c <= ' ' || c >= 0x7f) return false;  // char may be signed: bytes >= 0x80 are negative
    return true;
}

std::string urlPathForLog(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return "(unparsable URL)";
    std::string_view rest = url.substr(scheme + 3);
    const std::size_t slash = rest.find_first_of("/?#");
    if (slash == std::string_view::npos || rest[slash] != '/') return "/";
    rest = rest.substr(slash);
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

}  // namespace dh
