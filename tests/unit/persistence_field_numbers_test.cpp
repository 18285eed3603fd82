// Numbers of one stats-file field: what is skipped, what is taken, what is an error.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "persistence/FieldNumbers.h"
#include "tests/support/LocaleTest.h"

namespace {

// Expected both for text that spells infinity and for numbers that fit a double but not a float,
// such as 1e39.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each TEST_P on this fixture runs once per value of kLocalesUnderTest against the same tables, so
// a result that changed with the locale would fail.
class FieldNumbersTest : public LocaleTest {};

INSTANTIATE_TEST_SUITE_P(Locales, FieldNumbersTest, kLocalesUnderTest, LocaleTestName);

struct IntCase {
    std::string field;
    std::int32_t value;
};

TEST_P(FieldNumbersTest, IntegersTakeTheLeadingNumber) {
    // Leading whitespace and one sign are passed over, then digits are taken up to the first other
    // byte, so "1e3" is 1: an integer has no exponent. Leading zeros don't count towards overflow.
    // The smallest value is spelled -2147483647 - 1 because the minus sign is applied after the
    // literal, and 2147483648 alone does not fit a 32-bit int.
    const IntCase cases[] = {
        {"7", 7},
        {" 7", 7},
        {" \t\n\v\f\r7", 7},
        {"+7", 7},
        {"-7", -7},
        {"12abc", 12},
        {"007", 7},
        {"-0", 0},
        {"1.9", 1},
        {"1e3", 1},
        {"2147483647", 2147483647},
        {"3 4", 3},
        {"-2147483648", -2147483647 - 1},
        {"00000000000000000000042", 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIntField(c.field), c.value) << "\"" << c.field << "\"";
}

struct ErrorCase {
    std::string field;
    const char* message;
};

// A template, so that the integer and the float reader can both be passed in. Either exception
// type is accepted, and the exact message tells "invalid" from "out of range"; an exception of
// another type leaves the function and fails the test.
template <typename Read>
void ExpectError(Read read, const ErrorCase& c) {
    try {
        read(c.field);
        // Reached only when the read returned normally. The failure is not fatal, so the caller's
        // loop goes on to its other cases.
        ADD_FAILURE() << "\"" << c.field << "\": no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), c.message) << "\"" << c.field << "\"";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), c.message) << "\"" << c.field << "\"";
    }
}

TEST_P(FieldNumbersTest, IntegerErrors) {
    // A sign must be followed at once by a digit, and ".5" has none before its point. The range
    // cases go one past each 32-bit limit, then to a number that still fits 64 bits, then to one
    // that does not: all must give the same error.
    const ErrorCase cases[] = {
        {"", "invalid stoi argument"},
        {" ", "invalid stoi argument"},
        {"abc", "invalid stoi argument"},
        {"+", "invalid stoi argument"},
        {"-", "invalid stoi argument"},
        {"+-1", "invalid stoi argument"},
        {"--1", "invalid stoi argument"},
        {"- 1", "invalid stoi argument"},
        {".5", "invalid stoi argument"},
        {"2147483648", "stoi argument out of range"},
        {"-2147483649", "stoi argument out of range"},
        {"99999999999", "stoi argument out of range"},
        {"999999999999999999999999999999", "stoi argument out of range"},
    };
    for (const auto& c : cases) ExpectError(ReadIntField, c);
}

struct FloatCase {
    std::string field;
    float value;
};

TEST_P(FieldNumbersTest, FloatsTakeTheLongestNumber) {
    // A tail that doesn't complete a longer form is given back: "1e+" is 1, "0x" is the 0 before
    // the x, and "infin" is "inf". Hex digits scale by 16 and the exponent by powers of two, so
    // "0x1p3" is 1 * 8 and "0X.8" is 8 / 16.
    const FloatCase cases[] = {
        {"1.5", 1.5f},
        {" \t2.25x", 2.25f},
        {"+3", 3.0f},
        {"-0.5", -0.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E+2", 100.0f},
        {"25e-1", 2.5f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1,5", 1.0f},  // never the locale's decimal comma
        {"8.333333", 8.333333f},
        {"0x1p3", 8.0f},
        {"0X.8", 0.5f},
        {"-0x10", -16.0f},
        {"0x1P-2", 0.25f},
        {"0x", 0.0f},
        {"0xg", 0.0f},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"INFINITYx", kInf},
        {"infin", kInf},
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"340282346638528859811704183484516925440.000000", FLT_MAX},
        // Past FLT_MAX by less than half its spacing still rounds to it; by half, to infinity.
        {"340282356779733623858607532500980858880", FLT_MAX},
        {"340282356779733661637539395458142568448", kInf},
        {"1e-40", 1e-40f},  // a subnormal float
        {"1e-310", 0.0f},   // a subnormal double, no error, too small for a float
        {"0e-999", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFloatField(c.field), c.value) << "\"" << c.field << "\"";
    }
}

// These need their own checks because -0 compares equal to 0 and a NaN to nothing, itself
// included, so the EXPECT_EQ of the table above could not test them.
TEST_P(FieldNumbersTest, FloatSignsSurviveZeroAndNan) {
    EXPECT_TRUE(std::signbit(ReadFloatField("-0")));
    EXPECT_TRUE(std::isnan(ReadFloatField("nan")));
    EXPECT_TRUE(std::isnan(ReadFloatField("NaN(123)x")));
    const float negative_nan = ReadFloatField("-nan");
    EXPECT_TRUE(std::isnan(negative_nan) && std::signbit(negative_nan));
}

TEST_P(FieldNumbersTest, FloatErrors) {
    // The range that counts here is double's, not float's: "1e999" is an error where "1e39" gives
    // infinity. Likewise "1e-999" is an error because a nonzero number would vanish, while
    // "0e-999" really is zero.
    const ErrorCase cases[] = {
        {"", "invalid stod argument"},
        {" ", "invalid stod argument"},
        {"abc", "invalid stod argument"},
        {".", "invalid stod argument"},
        {"e5", "invalid stod argument"},
        {"+", "invalid stod argument"},
        {"+-1", "invalid stod argument"},
        {"--1", "invalid stod argument"},
        {"- 1", "invalid stod argument"},
        {",5", "invalid stod argument"},
        {"in", "invalid stod argument"},
        {"1e999", "stod argument out of range"},
        {"-1e999", "stod argument out of range"},
        {"1e-999", "stod argument out of range"},
        {"0x1p99999", "stod argument out of range"},
    };
    for (const auto& c : cases) ExpectError(ReadFloatField, c);
}

// The written forms are read straight from the text, up to the byte that ends the number; any
// other form is left to the full readers above.
struct WrittenCase {
    // May run on past the number, so that the byte that ends it is tested too.
    std::string text;
    std::size_t length;  // of the number read; 0: not a written form
};

TEST_P(FieldNumbersTest, WrittenIntegersAreReadUpToTheirEnd) {
    // The form is an optional minus and one to nine digits. Nine digits always fit 32 bits, while
    // ten may not, so "1000000000" is refused although its value would fit.
    const WrittenCase cases[] = {
        {"7", 1},          {"7|", 1},  {"-7;", 2},        {"-0|", 2},         {"007|", 3},
        {"12abc", 2},      {"1.9", 1}, {"999999999|", 9}, {"-999999999", 10}, {"1000000000", 0},
        {"2147483647", 0}, {"", 0},    {"-", 0},          {"-|", 0},          {"+7", 0},
        {" 7", 0},         {"--7", 0}, {"|7", 0},
    };
    for (const auto& c : cases) {
        // A value no case holds, so a refused text can be seen to leave the output untouched.
        std::int32_t value = 12345;
        const char* const end = ReadWrittenInt(c.text.data(), c.text.data() + c.text.size(), value);
        if (c.length == 0) {
            EXPECT_EQ(end, nullptr) << "\"" << c.text << "\"";
            EXPECT_EQ(value, 12345) << "\"" << c.text << "\"";
            continue;
        }
        // Fatal, so the value is compared only once the end is known to be right.
        ASSERT_EQ(end, c.text.data() + c.length) << "\"" << c.text << "\"";
        EXPECT_EQ(value, ReadIntField(std::string_view(c.text).substr(0, c.length)))
            << "\"" << c.text << "\"";
    }
}

TEST_P(FieldNumbersTest, WrittenFloatsAreReadUpToTheirEnd) {
    // The limit is 15 digits, not bytes: "12345678.9012345" has 8 + 7 digits and a length of 16
    // with its point. A second point or a comma simply ends the number, but e, E or x after it
    // refuses the whole text, since it could belong to an exponent or a hex form.
    const WrittenCase cases[] = {
        {"120.500000|", 10},
        {"-0.000000;", 9},
        {"0.000000", 8},
        {"-.5|", 3},
        {"5.|", 2},
        {"7", 1},
        {"1.2.3", 3},
        {"123456789012345|", 15},
        {"12345678.9012345|", 16},
        {"1.5x", 0},
        {"1.5y", 3},
        {"1,5", 1},
        {"1234567890123456|", 0},
        {"340282346638528859811704183484516925440.000000", 0},
        {"inf", 0},
        {"-inf;", 0},
        {"nan", 0},
        {"1e3", 0},
        {"1.5E2", 0},
        {"0x10", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"+1.5", 0},
        {"--1", 0},
        {" 1.5", 0},
    };
    for (const auto& c : cases) {
        float value = 12345.0f;
        const char* const end =
            ReadWrittenFloat(c.text.data(), c.text.data() + c.text.size(), value);
        if (c.length == 0) {
            EXPECT_EQ(end, nullptr) << "\"" << c.text << "\"";
            EXPECT_EQ(value, 12345.0f) << "\"" << c.text << "\"";
            continue;
        }
        ASSERT_EQ(end, c.text.data() + c.length) << "\"" << c.text << "\"";
        // Compared as bits so that "-0.000000" must keep its sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value),
                  std::bit_cast<std::uint32_t>(
                      ReadFloatField(std::string_view(c.text).substr(0, c.length))))
            << "\"" << c.text << "\"";
    }
}

}  // namespace

namespace {

// Plain decimals take a shorter road than other forms; both must give the same float, to the bit,
// as the general conversion of the text to double rounded to float.
TEST(FieldNumbers, PlainDecimalsMatchTheGeneralConversion) {
    // The fixed seed and the plain remainders give the same texts on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        // Up to 11 digits before the point and 9 after it, so texts fall on both sides of 15
        // digits.
        const int integer_digits = static_cast<int>(random() % 12);
        const int fraction_digits = static_cast<int>(random() % 10);
        for (int d = 0; d < integer_digits; ++d) text += static_cast<char>('0' + random() % 10);
        // Needed before fraction digits; without them it is added half the time, to cover both
        // "12" and "12.".
        if (fraction_digits > 0 || random() % 2) text += '.';
        for (int d = 0; d < fraction_digits; ++d) text += static_cast<char>('0' + random() % 10);
        double expected = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        if (result.ec != std::errc()) continue;  // "" or "."
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadFloatField(text)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(expected)))
            << "\"" << text << "\"";
    }
}

// The written form is read eight bytes at a time where the text has them, and a byte at a time
// near its end: either way as the full reader reads the number alone, whatever byte ends it.
TEST(FieldNumbers, WrittenFloatsMatchTheFullReaderWhateverFollows) {
    // In ASCII "/" and ":" are the neighbours of "0" and "9", where a digit test off by one would
    // show. The last byte is negative where char is signed.
    const std::string enders = "|;\n.:/0e9Ex\xC3";  // "0" and "9": a digit past the ones counted
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        std::string number = random() % 4 == 0 ? "-" : "";
        const int integer_digits = static_cast<int>(random() % 10);
        // About half the numbers get six fraction digits, as in "120.500000"; the others get 0 to
        // 8.
        const int fraction_digits = random() % 2 ? 6 : static_cast<int>(random() % 9);
        for (int d = 0; d < integer_digits; ++d) number += static_cast<char>('0' + random() % 10);
        const bool point = fraction_digits > 0 || random() % 2;
        if (point) number += '.';
        for (int d = 0; d < fraction_digits; ++d) number += static_cast<char>('0' + random() % 10);
        const char ender = enders[random() % enders.size()];
        // The 0 to 9 bytes of padding vary how far the number lies from the end of the text, so
        // both ways of reading are reached.
        const std::string text = number + ender + std::string(random() % 10, '|');
        float value = 0.0f;
        const char* const end = ReadWrittenFloat(text.data(), text.data() + text.size(), value);
        const bool digit_ends = ender >= '0' && ender <= '9';
        // The ender joins the number if it is a digit, or a point where there was none: "12" and
        // "." read as "12.", but "1.5" and "." as "1.5".
        const std::string read = digit_ends || (ender == '.' && !point) ? number + ender : number;
        // A digit as ender counts towards the limit: 9 + 6 digits are accepted before "|" but make
        // 16, and are refused, before "0".
        const int digits = integer_digits + fraction_digits + (digit_ends ? 1 : 0);
        const bool written_form =
            digits > 0 && digits <= 15 && std::string("eExX").find(ender) == std::string::npos;
        if (!written_form) {
            EXPECT_EQ(end, nullptr) << "\"" << text << "\"";
            continue;
        }
        ASSERT_NE(end, nullptr) << "\"" << text << "\"";
        EXPECT_EQ(std::string(text.data(), end), read) << "\"" << text << "\"";
        ASSERT_EQ(std::bit_cast<std::uint32_t>(value),
                  std::bit_cast<std::uint32_t>(ReadFloatField(read)))
            << "\"" << text << "\"";
    }
}

}  // namespace
