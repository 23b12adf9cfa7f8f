// The text and number conversions. Every parse is locale-independent (the
// standard library's character conversions, on every system): a stored text
// must mean the same number whatever the user's locale says.
#include "SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && text[first] == ' ')
        ++first;
    return text.substr(first);
}

[[noreturn]] void ThrowNotAnInteger(const String& text)
{
    throw EConvertError("'" + text + "' は整数ではありません");
}

[[noreturn]] void ThrowNotAFloat(const String& text)
{
    throw EConvertError("'" + text + "' は浮動小数点数ではありません");
}

// The power of ten of the first significant digit of a checked number text
// ("0.05e3" gives 1), saturating; INT64_MIN for a text that is all zeros.
int64_t LeadingPowerOfTen(std::string_view mantissa, std::string_view exponent)
{
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    int64_t power = std::numeric_limits<int64_t>::min();
    for (size_t at = 0; at < mantissa.size(); ++at) {
        if (mantissa[at] >= '1' && mantissa[at] <= '9') {
            power = at < point ? int64_t(point - at - 1) : -int64_t(at - point);
            break;
        }
    }
    if (power == std::numeric_limits<int64_t>::min()) return power;
    bool negative = false;
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
        negative = exponent.front() == '-';
        exponent.remove_prefix(1);
    }
    int64_t value = 0;
    for (const char c : exponent)
        value = std::min<int64_t>(value * 10 + (c - '0'), 1'000'000'000);
    return power + (negative ? -value : value);
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) noexcept
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

String IntToStr(int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(buffer, result.ptr);
}

int32_t StrToInt(const String& text)
{
    std::string_view rest = SkipLeadingBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    int base = 10;
    if (!rest.empty() && rest.front() == '$') {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    }
    if (rest.empty()) ThrowNotAnInteger(text);

    // Accumulate the magnitude in 64 bits and stop as soon as it leaves the
    // 32-bit range, so that no long run of digits can overflow.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (const char c : rest) {
        const int digit = base == 16 ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
        if (digit < 0) ThrowNotAnInteger(text);
        magnitude = magnitude * base + digit;
        if (magnitude > limit) ThrowNotAnInteger(text);
    }
    if (!negative && magnitude == limit) ThrowNotAnInteger(text);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

double StrToFloat(const String& text)
{
    // Check the grammar first: the conversion alone would also take "inf",
    // "nan" and hexadecimal floats.
    const std::string_view number = SkipLeadingBlanks(text);
    size_t at = 0;
    const bool negative = at < number.size() && number[at] == '-';
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    const size_t mantissaBegin = at;
    size_t mantissaDigits = 0;
    while (at < number.size() && IsDigit(number[at]))
        ++at, ++mantissaDigits;
    if (at < number.size() && number[at] == '.') {
        ++at;
        while (at < number.size() && IsDigit(number[at]))
            ++at, ++mantissaDigits;
    }
    if (mantissaDigits == 0) ThrowNotAFloat(text);
    const std::string_view mantissa = number.substr(mantissaBegin, at - mantissaBegin);
    std::string_view exponent;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        const size_t exponentBegin = ++at;
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
        size_t exponentDigits = 0;
        while (at < number.size() && IsDigit(number[at]))
            ++at, ++exponentDigits;
        if (exponentDigits == 0) ThrowNotAFloat(text);
        exponent = number.substr(exponentBegin, at - exponentBegin);
    }
    if (at != number.size()) ThrowNotAFloat(text);

    // The standard library's conversion reads "." whatever the locale, but
    // takes no plus sign.
    const char* first = number.data() + (negative ? 0 : mantissaBegin);
    const char* last = number.data() + number.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last) ThrowNotAFloat(text);
    if (error == std::errc::result_out_of_range) {
        // Too large for a double is not a number we can hold; too small
        // rounds to zero.
        if (LeadingPowerOfTen(mantissa, exponent) > 0) ThrowNotAFloat(text);
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc()) ThrowNotAFloat(text);
    return value;
}

String FloatToStr(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";

    // Round to 15 significant digits once, then lay the digits out.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view formatted(buffer, static_cast<size_t>(result.ptr - buffer));
    const bool negative = formatted.front() == '-';
    const size_t ePos = formatted.find('e');
    String digits;
    for (const char c : formatted.substr(0, ePos)) {
        if (IsDigit(c)) digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view exponentText = formatted.substr(ePos + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    String out = negative ? "-" : "";
    constexpr int precision = 15;
    if (exponent >= precision || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent >= 0) {
        const auto integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits + String(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    } else {
        out += "0." + String(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

int32_t Trunc(double value) noexcept
{
    // The open interval (-2^31 - 1, 2^31) is exactly what truncates into range.
    constexpr double upper = 2147483648.0;
    constexpr double lower = -2147483649.0;
    if (!(value > lower && value < upper)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
