/*
 * Pins down how the SysUtils.h conversions treat integers, doubles and their texts, and how a
 * double is cut to 32 bits. Tables of cases feed parameterised tests; a PrintTo beside a case type
 * makes a failing case readable. Texts to accept and texts to reject are separate suites, because
 * a rejection is judged by the exception's message and not by a value. The two integer limits are
 * shared by the integer and the truncation tables.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <limits>

#include "SysUtils.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(IntToStr, DecimalWithMinusSign)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(32000), "32000");
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToStr(kMax), "2147483647");
    // The lowest value has no positive counterpart in 32 bits, so a conversion that negates first
    // and then prints digits would overflow here.
    EXPECT_EQ(IntToStr(kMin), "-2147483648");
}

struct IntCase {
    const char* text;
    int32_t value;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// IntCase. The quotes make leading blanks visible in a failure.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << "'" << c.text << "'";
}

class StrToIntAccepts : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntAccepts, GivesTheValue)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Leading spaces and one sign may stand before the digits, and leading zeros do not mean octal:
// "032000" is 32000. The hexadecimal mark follows the sign, so " -$10" is -16. The range is judged
// with the sign: "-$80000000" is the lowest value, while the same digits without the minus are
// refused below.
INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntAccepts,
    testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"-42", -42}, IntCase{"+7", 7},
                    IntCase{"   12", 12}, IntCase{"007", 7}, IntCase{"032000", 32000},
                    IntCase{"00000000000000000000001", 1}, IntCase{"2147483647", kMax},
                    IntCase{"-2147483648", kMin}, IntCase{"$1F", 31}, IntCase{"0x1F", 31},
                    IntCase{"0X1f", 31}, IntCase{" -$10", -16}, IntCase{"+0x10", 16},
                    IntCase{"$7FFFFFFF", kMax}, IntCase{"-$80000000", kMin}));

class StrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, WithTheTextInTheMessage)
{
    // A String, not a bare pointer, so that the pieces of the expected message can be joined with
    // +.
    const String text = GetParam();
    try {
        StrToInt(text);
        // FAIL returns from the test. An exception of another type passes the handler below and is
        // reported as a failure too.
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' は整数ではありません");
    }
}

// A trailing space or a leading tab is refused although leading spaces are accepted. 2147483648
// and -2147483649 lie one beyond the limits, and "$80000000" must not wrap to a negative number.
// "%s%d%n" has to come back unchanged in the message, which shows that the text is not used as a
// format.
INSTANTIATE_TEST_SUITE_P(Forms, StrToIntRejects,
                         testing::Values("", " ", "+", "-", "12 ", "1 2", "\t1", "--1", "+-1",
                                         "1.0", "1e3", "abc", "2147483648", "-2147483649",
                                         "99999999999999999999", "$", "0x", "$G", "x1F", "0b1",
                                         "$80000000", "0x100000000", "\xEF\xBC\x91", "%s%d%n"));

struct FloatCase {
    const char* text;
    double value;
};
void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << "'" << c.text << "'";
}

class StrToFloatAccepts : public testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatAccepts, GivesTheValue)
{
    // Compared without tolerance: the parsed double must equal the compiler's value for the
    // literal.
    EXPECT_EQ(StrToFloat(GetParam().text), GetParam().value) << GetParam().text;
}

// 16777217 is 2^24 + 1, which a float cannot hold; a detour through single precision would give
// 16777216. Too small a number, 1e-400, becomes 0, while too large a one, 1e400, is an error in
// the reject table.
INSTANTIATE_TEST_SUITE_P(
    Forms, StrToFloatAccepts,
    testing::Values(FloatCase{"0", 0}, FloatCase{"255.9", 255.9}, FloatCase{"-1.5", -1.5},
                    FloatCase{"+2", 2}, FloatCase{"  3.25", 3.25}, FloatCase{".5", 0.5},
                    FloatCase{"5.", 5}, FloatCase{"1e3", 1000}, FloatCase{"1E-2", 0.01},
                    FloatCase{"2.5e+2", 250}, FloatCase{"16777217", 16777217},
                    FloatCase{"16777215", 16777215}, FloatCase{"1e-400", 0},
                    FloatCase{"1.7976931348623157e308", std::numeric_limits<double>::max()}));

class StrToFloatRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToFloatRejects, WithTheTextInTheMessage)
{
    const String text = GetParam();
    try {
        StrToFloat(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' は浮動小数点数ではありません");
    }
}

// "inf", "nan" and "0x1p3" are forms that the C library's strtod accepts, so passing its result on
// unchecked would fail here. An exponent needs digits, and a comma is no decimal point.
INSTANTIATE_TEST_SUITE_P(Forms, StrToFloatRejects,
                         testing::Values("", " ", ".", "-", "e3", "1e", "1e+", "1,5", "1.5 ",
                                         "1.5x", "inf", "nan", "INF", "0x1p3", "--1", "1..2", "\t1",
                                         "1e400", "-1e400", "%s"));

struct FloatTextCase {
    double value;
    const char* text;
};
void PrintTo(const FloatTextCase& c, std::ostream* os)
{
    *os << c.text;
}

class FloatToStrGives : public testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatToStrGives, GeneralFormatWith15Digits)
{
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text);
}

// Rounding to 15 digits comes before the choice of form: 999999999999999.9 rounds up to 1E15 and
// so takes the exponent form, while 123456789012345 still fits as plain digits. 0.1 + 0.2 is
// slightly above 0.3, but the difference lies beyond the 15th digit. Small numbers change form
// between 0.0001 and 0.00001. Exponents carry no plus sign or padding, and negative zero loses its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStrGives,
    testing::Values(FloatTextCase{0, "0"}, FloatTextCase{-0.0, "0"},
                    FloatTextCase{16777215, "16777215"}, FloatTextCase{255.9, "255.9"},
                    FloatTextCase{-1.5, "-1.5"},
                    FloatTextCase{static_cast<double>(255.9f), "255.899993896484"},
                    FloatTextCase{0.1 + 0.2, "0.3"}, FloatTextCase{1.0 / 3, "0.333333333333333"},
                    FloatTextCase{123456789012345, "123456789012345"},
                    FloatTextCase{999999999999999.9, "1E15"}, FloatTextCase{1e15, "1E15"},
                    FloatTextCase{1e20, "1E20"}, FloatTextCase{-2.5e20, "-2.5E20"},
                    FloatTextCase{0.0001, "0.0001"}, FloatTextCase{0.00001, "1E-5"},
                    FloatTextCase{1.5e-7, "1.5E-7"},
                    FloatTextCase{std::numeric_limits<double>::infinity(), "INF"},
                    FloatTextCase{-std::numeric_limits<double>::infinity(), "-INF"},
                    FloatTextCase{std::numeric_limits<double>::quiet_NaN(), "NAN"}));

// The largest number here has eight digits, well within the 15 that FloatToStr keeps, so nothing
// is rounded away on the round trip.
TEST(FloatToStr, WholeColourNumbersReadBackExactly)
{
    for (const double colour : {0.0, 1.0, 255.0, 65280.0, 16711680.0, 16777215.0, 16777216.0}) {
        EXPECT_EQ(StrToFloat(FloatToStr(colour)), colour);
    }
}

struct TruncCase {
    double value;
    int32_t result;
};
void PrintTo(const TruncCase& c, std::ostream* os)
{
    *os << c.value;
}

class TruncGives : public testing::TestWithParam<TruncCase> {};

TEST_P(TruncGives, TowardZeroOrIndefinite)
{
    EXPECT_EQ(Trunc(GetParam().value), GetParam().result);
}

// The range applies after the fraction is dropped: 2147483647.9 still gives the highest value,
// 2147483648.0 no longer fits. What does not fit, infinities and NaN included, gives kMin, so kMin
// alone does not tell a failure from a true result such as that of -2147483648.9.
INSTANTIATE_TEST_SUITE_P(
    Values, TruncGives,
    testing::Values(TruncCase{0, 0}, TruncCase{255.9, 255}, TruncCase{-255.9, -255},
                    TruncCase{-0.5, 0}, TruncCase{16777215, 16777215},
                    TruncCase{2147483647.9, kMax}, TruncCase{-2147483648.9, kMin},
                    TruncCase{2147483648.0, kMin}, TruncCase{-2147483649.0, kMin},
                    TruncCase{1e10, kMin}, TruncCase{-1e10, kMin},
                    TruncCase{std::numeric_limits<double>::infinity(), kMin},
                    TruncCase{-std::numeric_limits<double>::infinity(), kMin},
                    TruncCase{std::numeric_limits<double>::quiet_NaN(), kMin}));

}  // namespace
