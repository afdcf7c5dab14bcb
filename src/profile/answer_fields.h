// Reads the fields of one answer record in order, storing each into its target as it goes.
// A field that is missing or does not parse leaves its target as it was and makes that read,
// and every later one, return false: the caller stops there and the request counts as unanswered,
// while the fields read before stay stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dh {

class AnswerFields {
public:
    // Fields of `record` split at `separator` ("/" for records, "|" for the parts of a list).
    AnswerFields(std::string_view record, char separator);

    bool text(std::string& out);
    bool integer(int& out);
    // An integer that indexes a table of the game (a head, a body, a track): one outside
    // [lowest, highest] is refused like a broken number and nothing is stored.
    bool integerIn(int& out, int lowest, int highest);
    // A count the profile holds (loot, money): a negative one is refused like a broken number.
    bool count(int& out);
    // A character's gender, "m" or "f": any other text is refused and nothing is stored.
    bool gender(std::string& out);
    bool real(float& out);
    bool intList(std::vector<int>& out);
    // The next field as it stands, without storing anything (for fields handed on as text).
    bool raw(std::string_view& out);

    std::size_t size() const { return fields_.size(); }
    bool ok() const { return ok_; }

private:
    bool next(std::string_view& field);

    std::vector<std::string_view> fields_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace dh
