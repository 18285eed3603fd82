// Console variables are text; the host's integer, float and bool readings of that text.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

#include "sandbox/host/CVarText.h"

namespace {

using namespace sandbox;

TEST(CVarText, IntegerReadTakesTheLeadingDecimalInteger) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"10", 10},
        {"-3", -3},
        {"+4", 4},
        {"3.7", 3},
        {"12abc", 12},
        {"  42", 42},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".5", 0},
        {"0x10", 0},
        {"1e3", 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"99999999999999999999999", 2147483647},
    };
    // Reading stops at the first character that cannot continue a decimal integer: 1e3 gives 1,
    // 0x10 gives 0, and no digits at all give 0. Values beyond int are held at its nearest limit
    // rather than wrapped.
    for (const Case& c : cases) EXPECT_EQ(ReadCVarInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(CVarText, FloatReadTakesTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"2.0", 2.0f},   {"1.5", 1.5f},  {"-0.25", -0.25f}, {"+3", 3.0f},    {".5", 0.5f},
        {"7.", 7.0f},    {"2.5x", 2.5f}, {" 1.25", 1.25f},  {"1e2", 100.0f}, {"1e", 1.0f},
        {"1e+", 1.0f},   {"", 0.0f},     {"abc", 0.0f},     {"inf", 0.0f},   {"nan", 0.0f},
        {"0x1p3", 0.0f}, {"-", 0.0f},    {".", 0.0f},       {"1,5", 1.0f},   {"1e-50", 0.0f},
    };
    // An exponent counts only when it has digits, so 1e and 1e+ both read as 1. A comma ends the
    // number, and inf, nan and the hexadecimal form give 0.
    for (const Case& c : cases) EXPECT_EQ(ReadCVarFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(CVarText, FloatReadBeyondTheFloatRangeIsAnInfinityOfItsSign) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ReadCVarFloat("1e39"), inf);
    EXPECT_EQ(ReadCVarFloat("-1e39"), -inf);
    // The exponent alone is too large for a 32-bit int, so reading it must not overflow on the way
    // to infinity.
    EXPECT_EQ(ReadCVarFloat("1e99999999999999"), inf);
    EXPECT_EQ(ReadCVarFloat("340282346638528859811704183484516925440"), FLT_MAX);
    EXPECT_EQ(ReadCVarFloat("0.000000000000000000000000000000000000000000000000001"), 0.0f);
}

TEST(CVarText, BoolReadIsTheIntegerReadNotZero) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"1", true},   {"0", false},    {"2", true}, {"-1", true},  {"0.9", false},
        {"1.0", true}, {"true", false}, {"", false}, {"00", false}, {"07", true},
    };
    // 0.9 reads as the integer 0 and so is false; the word true has no digits and is false too.
    for (const Case& c : cases) EXPECT_EQ(ReadCVarBool(c.text), c.value) << '"' << c.text << '"';
}

TEST(CVarText, WrittenValuesReadBackExactly) {
    EXPECT_EQ(CVarTextOf(0), "0");
    EXPECT_EQ(CVarTextOf(-12), "-12");
    EXPECT_EQ(CVarTextOf(2.0f), "2");
    EXPECT_EQ(CVarTextOf(1.5f), "1.5");
    for (float value : {0.1f, 2.75f, -3.3f, 1e-7f, 123456.79f, FLT_MAX})
        EXPECT_EQ(ReadCVarFloat(CVarTextOf(value)), value) << CVarTextOf(value);
}

TEST(CVarText, ReadingsIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string returned by this one, so the name is copied
    // before the switch.
    std::string saved = previous ? previous : "C";
#if defined(_WIN32)
    const char* decimal_comma = "German_Germany.1252";
#else
    const char* decimal_comma = "de_DE.UTF-8";
#endif
    if (std::setlocale(LC_NUMERIC, decimal_comma) == nullptr)
        GTEST_SKIP() << "no " << decimal_comma << " locale on this machine";
    EXPECT_EQ(ReadCVarFloat("2.5"), 2.5f);
    EXPECT_EQ(CVarTextOf(2.5f), "2.5");
    // The locale belongs to the whole process, so it is put back for the tests that follow; the
    // checks above are EXPECT, so a failure still gets here.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
