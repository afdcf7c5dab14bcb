/*
 * Checks the conversions between numbers or bools and text in both directions. Formatting is held
 * to exact strings and digit limits, seven for floats and fifteen for doubles, and parsing to
 * accepting a whole well-formed text or refusing it. Round trips then tie the two together, over
 * random floats and the ends of the ranges. The last tests repeat some conversions under a global
 * locale with a decimal comma, which must change nothing; their fixture puts the locale back
 * afterwards.
 */
#include "wire/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <random>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace dh::wire {
namespace {

TEST(NumberText, FormatsInts) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-42), "-42");
    EXPECT_EQ(formatInt(1234567), "1234567");  // no grouping
    EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberText, FormatsFloatsShortestWithAtMostSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {3.012345f, "3.012345"}, {0.1f, "0.1"},          {100.0f, "100"},           {-2.5f, "-2.5"},
        {1234567.0f, "1234567"}, {1e10f, "1e+10"},       {0.0001f, "0.0001"},       {12345678.0f, "1.234568e+07"},
        {0.0f, "0"}, {1e-5f, "1e-05"}, {-0.00125f, "-0.00125"}, {0.3f, "0.3"}, {1000000.0f, "1000000"}, {12340000.0f, "1.234e+07"}, {-0.0f, "-0"},             {3.0421f, "3.0421"},    {16.999999f, "17"}, {1734567890123.0f, "1.734568e+12"},
    };
    // Plain digits hold up to seven places before the point, then the exponent form starts:
    // 1234567 stays, 12345678 rounds to 1.234568e+07. On the small side 0.0001 stays plain and
    // 1e-5 does not. The float nearest 16.999999 is about 16.999998, which rounds to 17.00000 at
    // seven digits and loses its zeros.
    for (const auto& c : cases) EXPECT_EQ(formatFloat(c.value), c.text) << c.text;
}

TEST(NumberText, FloatTextReadsBackWhenSevenDigitsSuffice) {
    // Season-stamped totals: season + points / 1e6 for small seasons stay exact at 7 digits.
    for (const float value : {1.0f, 3.012345f, 3.0f + 999.0f / 1e6f, 0.5f, 123.25f}) {
        EXPECT_EQ(parseFloat(formatFloat(value)), value) << formatFloat(value);
    }
}

TEST(NumberText, FloatTextIsShortestUpToSevenDigitsForRandomFloats) {
    // The fixed seed gives the same floats on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than a random value reach all exponents, both signs and denormals;
        // the infinities and NaNs among them are skipped below.
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = formatFloat(value);
        const std::optional<float> back = parseFloat(text);
        ASSERT_TRUE(back) << text;
        int digits = 0;
        // Counts significant digits: the exponent is cut off and zeros count only after a nonzero
        // digit, so "-0.00125" has three. Without an 'e', find returns npos and substr keeps the
        // whole text.
        for (const char c : text.substr(0, text.find('e'))) digits += (c >= '1' && c <= '9') || (digits > 0 && c == '0');
        EXPECT_LE(digits, 7) << text;
        if (*back != value) {  // only allowed when no text of 7 digits or fewer reads back
            char shortest[32];
            // Without a precision, to_chars writes the fewest digits that read back exactly. With
            // the sign removed, seven digits and the point fill positions 0 to 7 and put the 'e'
            // at 8, so a position above 8 means that at least eight digits were needed.
            const auto end = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::scientific);
            EXPECT_GT(std::string(shortest, end.ptr).find('e'), 8u) << text;
        }
    }
}

TEST(NumberText, FormatsDoublesWithAtMostFifteenDigits) {
    EXPECT_EQ(formatDouble(1734567890123.0), "1734567890123");  // whole milliseconds: plain digits
    EXPECT_EQ(formatDouble(0.0), "0");
    EXPECT_EQ(formatDouble(-2.5), "-2.5");
    // The sum is really 0.30000000000000004, which fifteen digits round to 0.3.
    EXPECT_EQ(formatDouble(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatDouble(92.75), "92.75");
    EXPECT_EQ(formatDouble(999999999999999.0), "999999999999999");
    // One more than the case above needs sixteen places, so the exponent form takes over.
    EXPECT_EQ(formatDouble(1e15), "1e+15");
}

TEST(NumberText, ParsesBoolsInAnyCase) {
    EXPECT_EQ(parseBool("true"), true);
    EXPECT_EQ(parseBool("TRUE"), true);
    EXPECT_EQ(parseBool("False"), false);
    EXPECT_EQ(parseBool("fAlSe"), false);
    EXPECT_EQ(formatBool(true), "true");
    EXPECT_EQ(formatBool(false), "false");
    for (const char* bad : {"", "yes", "1", "true ", " false", "tru", "truee"}) EXPECT_FALSE(parseBool(bad)) << bad;
}

TEST(NumberText, ParsesValidNumbers) {
    EXPECT_EQ(parseInt("-17"), -17);
    EXPECT_EQ(parseInt("2147483647"), 2147483647);
    EXPECT_EQ(parseInt64("1734567890123"), 1734567890123);
    EXPECT_EQ(parseFloat("3.012345"), 3.012345f);
    EXPECT_EQ(parseFloat("1.5e+12"), 1.5e12f);
    EXPECT_EQ(parseDouble("1734567890123"), 1734567890123.0);
    EXPECT_EQ(parseDouble("-0.25"), -0.25);
}

TEST(NumberText, RefusesMalformedNumbers) {
    // The whole text must be the number: no spaces, plus sign, prefix or fraction, not even "1.0".
    // The two ten-digit cases lie one step outside the 32-bit range at either end.
    for (const char* bad : {"", " ", "1 ", " 1", "+1", "1x", "0x10", "1.0", "1,5", "--1", "-", "2147483648",
                            "-2147483649", "99999999999999999999"}) {
        EXPECT_FALSE(parseInt(bad)) << '"' << bad << '"';
    }
    // 1e39 is well formed but above the largest float, about 3.4e38, and is refused rather than
    // turned into infinity.
    for (const char* bad : {"", "3,5", "3.5 ", " 3.5", "+3.5", "3.5f", "inf", "-inf", "nan", "1e39", "0x1p3", ".",
                            "1e", "3.5.1"}) {
        EXPECT_FALSE(parseFloat(bad)) << '"' << bad << '"';
    }
    for (const char* bad : {"", "1e400", "nan", "infinity", "1,5", "12abc"}) {
        EXPECT_FALSE(parseDouble(bad)) << '"' << bad << '"';
    }
}

TEST(NumberText, RoundTripsAcrossTheRange) {
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40, -(std::int64_t{1} << 62)}) {
        EXPECT_EQ(parseInt64(formatInt(v)), v);
    }
    // Each of these needs at most fifteen digits, so exact equality can be asked for.
    for (double v : {0.0, 1.0, -1.5, 1e-300, 1e300, 1734567890123.0, 0.125}) {
        EXPECT_EQ(parseDouble(formatDouble(v)), v) << formatDouble(v);
    }
}

TEST(NumberText, EveryFiniteDoubleWrittenReadsBack) {
    // Fifteen digits of the range's ends round past it; they are written rounded toward zero instead.
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(formatDouble(-max), "-1.79769313486231e+308");
    // The largest double is about 1.7976931348623157e308. Rounded to nearest, fifteen digits would
    // end in 232 and exceed it, so the text could not be read back as a finite value.
    EXPECT_EQ(formatDouble(max), "1.79769313486231e+308");
    for (double v : {max, -max, std::nextafter(max, 0.0), 1.797693134862315e308, std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()}) {
        const auto back = parseDouble(formatDouble(v));
        ASSERT_TRUE(back) << formatDouble(v);
        // Dropping digits past the fifteenth costs less than this relative margin. For the
        // smallest denormals the margin itself underflows to zero, so those must come back
        // exactly.
        EXPECT_LE(std::fabs(*back - v), 1e-14 * std::fabs(v)) << formatDouble(v);
    }
    for (float v : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min()})
        EXPECT_TRUE(parseFloat(formatFloat(v))) << formatFloat(v);
}

// A numpunct facet with a decimal comma and digit grouping, available whatever the machine has installed.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 is a group size, not the digit: groups of three.
    std::string do_grouping() const override { return "\3"; }
};

// The global locale belongs to the whole process, so it is reset after each test, also when one
// stops at an ASSERT or is skipped; otherwise later tests would run with the comma.
class GlobalLocale : public ::testing::Test {
protected:
    void TearDown() override {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(GlobalLocale, CppLocaleWithDecimalCommaChangesNothing) {
    // The locale takes ownership of the facet and deletes it with its last user.
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A stream picks up the global locale when it is constructed, so it has to come after the
    // change.
    std::ostringstream stream;  // proves the locale is live: streams now write "1.234,5"
    stream << 1234.5;
    ASSERT_EQ(stream.str(), "1.234,5");

    EXPECT_EQ(formatFloat(3.012345f), "3.012345");
    EXPECT_EQ(formatDouble(1234.5), "1234.5");
    EXPECT_EQ(formatInt(1234567), "1234567");
    EXPECT_EQ(parseFloat("3.5"), 3.5f);
    EXPECT_FALSE(parseFloat("3,5"));
    EXPECT_EQ(parseDouble("1734567890123"), 1734567890123.0);
}

TEST_F(GlobalLocale, CLocaleWithDecimalCommaChangesNothing) {
    // Systems spell the same locale differently. setlocale returns null for a name it does not
    // know and leaves the current locale alone.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* found = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    if (found == nullptr) GTEST_SKIP() << "no de_DE locale installed (locale -a); the C++ locale test covers the facet";
    try {
        std::locale::global(std::locale(found));
    } catch (const std::exception&) {
        // The C locale alone is what printf/strtod would read; it is set.
    }
    // Shows that the comma is in force; otherwise the checks below would pass without testing
    // anything.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');

    EXPECT_EQ(formatFloat(3.012345f), "3.012345");
    EXPECT_EQ(formatDouble(0.5), "0.5");
    EXPECT_EQ(parseFloat("3.012345"), 3.012345f);
    EXPECT_EQ(parseDouble("2.25"), 2.25);
    EXPECT_FALSE(parseDouble("2,25"));
}

}  // namespace
}  // namespace dh::wire
