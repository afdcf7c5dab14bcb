/*
 * Checks how values become the text query of a request URL and how that text turns back into
 * values. Commas between values stay literal while those inside a value are escaped, which is what
 * makes the list reversible.
 */
#include "wire/request_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dh::wire {
namespace {

TEST(RequestUrl, NoValuesMeansNoQuery) {
    EXPECT_EQ(requestUrl("https://h.example", "getSeason", {}), "https://h.example/getSeason");
}

TEST(RequestUrl, JoinsValuesWithLiteralCommas) {
    EXPECT_EQ(requestUrl("http://127.0.0.1:8480", "getPlayer", {"ab-12", "3", "no"}),
              "http://127.0.0.1:8480/getPlayer?text=ab-12,3,no");
}

TEST(RequestUrl, KeepsEmptyValues) {
    EXPECT_EQ(requestUrl("b", "e", {"", "x", ""}), "b/e?text=,x,");
}

TEST(RequestUrl, EncodesEverythingThatCouldChangeTheStructure) {
    const struct {
        const char* value;
        const char* encoded;
    } cases[] = {
        {",", "%2C"}, {"/", "%2F"}, {"|", "%7C"}, {"&", "%26"},   {"#", "%23"},         {"%", "%25"},
        {"?", "%3F"}, {"+", "%2B"}, {" ", "%20"}, {"=", "%3D"},   {"\xC3\xA9", "%C3%A9"}, {"a-Z_9.~", "a-Z_9.~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncode(c.value), c.encoded) << c.value;
        // The second value shows that the separating comma stays literal next to an escaped one.
        EXPECT_EQ(requestUrl("b", "e", {c.value, "x"}), std::string("b/e?text=") + c.encoded + ",x");
    }
}

TEST(RequestUrl, DecodingInvertsEncoding) {
    const std::string everyByte = [] {
        std::string s;
        // Starts at 1, leaving out the zero byte.
        for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
        return s;
    }();
    EXPECT_EQ(percentDecode(percentEncode(everyByte)), everyByte);
    EXPECT_EQ(percentDecode("a%2cb"), "a,b");  // lower-case hex is accepted
    EXPECT_EQ(percentDecode("1+1"), "1+1");    // "+" is not a space here
}

TEST(RequestUrl, RefusesMalformedEscapes) {
    for (const char* bad : {"%", "%2", "a%", "%G1", "%1G", "100%", "%%41"}) EXPECT_FALSE(percentDecode(bad)) << bad;
}

TEST(RequestUrl, ServerSideSplitsBeforeDecoding) {
    const std::vector<std::string> values = {"dev,ice", "3.5", "|/%", ""};
    const std::string url = requestUrl("b", "e", values);
    // Six is the length of "?text=", so this keeps the encoded list alone.
    const std::string text = url.substr(url.find("?text=") + 6);
    // The comma in "dev,ice" travels as %2C, so splitting first finds four values; decoding first
    // would give five.
    EXPECT_EQ(requestValues(text), values);
    // Empty text reads as one empty value, not as no values.
    EXPECT_EQ(requestValues(""), std::vector<std::string>{""});
    EXPECT_FALSE(requestValues("ok,%zz"));
}

}  // namespace
}  // namespace dh::wire
