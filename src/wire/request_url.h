// Game-server request URLs: base + "/" + endpoint, and "?text=" with the values joined by "," when there are any.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dh::wire {

// Each value is percent-encoded, so no character inside a value ("," "/" "|" "&" "#" "%" "?" "+" " " …)
// can change the URL's structure; the "," between values stay literal. No values: no "?" at all.
std::string requestUrl(std::string_view baseUrl, std::string_view endpoint, const std::vector<std::string>& values);

// RFC 3986: unreserved characters (letters, digits, "-" "." "_" "~") are kept, every other byte becomes %XX
// (upper-case hex).
std::string percentEncode(std::string_view value);

// The inverse: %XX (either hex case) becomes the byte, everything else is kept ("+" stays "+").
// A "%" not followed by two hex digits is malformed: std::nullopt.
std::optional<std::string> percentDecode(std::string_view text);

// The server's side of requestUrl: the still-encoded value of "text" split at its literal "," and each part
// decoded. "a,b%2Cc" -> {"a", "b,c"}; "" -> {""}. A malformed escape in any part gives std::nullopt.
std::optional<std::vector<std::string>> requestValues(std::string_view encodedText);

}  // namespace dh::wire
