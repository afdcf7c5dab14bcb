/*
 * Splits the record once, then hands its pieces out through one cursor. Each reader takes its
 * piece from next(), so calls must follow the order of the fields. A piece that fails to parse is
 * used up all the same, and the failure stays in ok_, so later reads return before looking at any
 * text.
 */
#include "profile/answer_fields.h"

#include <limits>

#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh {

AnswerFields::AnswerFields(std::string_view record, char separator) : fields_(wire::split(record, separator)) {}

bool AnswerFields::next(std::string_view& field) {
    // Running past the last field latches the same failure as a broken number.
    if (!ok_ || at_ >= fields_.size()) return ok_ = false;
    field = fields_[at_++];
    return true;
}

bool AnswerFields::raw(std::string_view& out) { return next(out); }

bool AnswerFields::text(std::string& out) {
    std::string_view field;
    if (!next(field)) return false;
    out.assign(field);
    return true;
}

bool AnswerFields::integer(int& out) {
    std::string_view field;
    if (!next(field)) return false;
    const auto value = wire::parseInt(field);
    if (!value) return ok_ = false;
    out = *value;
    return true;
}

bool AnswerFields::integerIn(int& out, int lowest, int highest) {
    // Parsed into a local first: with a range of 0 to 29, "30" parses but never reaches the
    // target.
    int value = 0;
    if (!integer(value)) return false;
    if (value < lowest || value > highest) return ok_ = false;
    out = value;
    return true;
}

bool AnswerFields::count(int& out) { return integerIn(out, 0, std::numeric_limits<int>::max()); }

bool AnswerFields::gender(std::string& out) {
    std::string_view field;
    if (!next(field)) return false;
    if (field != "m" && field != "f") return ok_ = false;
    out.assign(field);
    return true;
}

bool AnswerFields::real(float& out) {
    std::string_view field;
    if (!next(field)) return false;
    const auto value = wire::parseFloat(field);
    if (!value) return ok_ = false;
    out = *value;
    return true;
}

bool AnswerFields::intList(std::vector<int>& out) {
    std::string_view field;
    if (!next(field)) return false;
    auto value = wire::parseIntList(field);
    if (!value) return ok_ = false;
    out = std::move(*value);
    return true;
}

}  // namespace dh
