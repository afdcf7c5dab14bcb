/*
 * Pins how answer text is split into fields, joined again and read as integer lists, with most
 * cases at the edges: empty fields, empty input and malformed items.
 */
#include "wire/answer_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dh::wire {
namespace {

using Views = std::vector<std::string_view>;

TEST(AnswerText, SplitKeepsEmptyFields) {
    EXPECT_EQ(split("a/b/c", '/'), (Views{"a", "b", "c"}));
    // Three separators give four fields, so a trailing separator adds an empty one.
    EXPECT_EQ(split("a||b|", '|'), (Views{"a", "", "b", ""}));
    EXPECT_EQ(split("", ','), (Views{""}));
    EXPECT_EQ(split("na|1734567890123", '|'), (Views{"na", "1734567890123"}));
}

TEST(AnswerText, JoinInvertsSplit) {
    const std::vector<std::string> parts = {"x", "", "1,2", ""};
    const std::string joined = join(parts, kRecordSeparator);
    EXPECT_EQ(joined, "x||1,2|");
    const Views back = split(joined, kRecordSeparator);
    // The views own no text, so they are copied into strings to compare with the parts.
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.end()), parts);
}

TEST(AnswerText, IntLists) {
    EXPECT_EQ(parseIntList("1,2,3"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(parseIntList("-5"), (std::vector<int>{-5}));
    EXPECT_EQ(parseIntList(""), std::vector<int>{});
    EXPECT_EQ(formatIntList({0, 14, -2}), "0,14,-2");
    EXPECT_EQ(formatIntList({}), "");
    // One bad item refuses the whole list; the last case does not fit a 32-bit int.
    for (const char* bad : {"1,,2", "1,2,", ",1", "1, 2", "1;2", "a", "1.5", "99999999999"}) {
        EXPECT_FALSE(parseIntList(bad)) << bad;
    }
}

}  // namespace
}  // namespace dh::wire
