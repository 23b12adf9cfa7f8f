// The text and number conversions. Every parse is locale-independent: a
// stored text must mean the same number whatever the user's locale says.
#include "SysUtils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
    while (first < text.size() && text[first] == ' ') ++first;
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

// The C locale, made once: strtod_l needs it to read "." as the separator
// whatever LC_NUMERIC the process runs with.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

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
    // Check the grammar first: strtod alone would also take "inf", "nan",
    // hexadecimal floats and leading tabs.
    const std::string_view number = SkipLeadingBlanks(text);
    size_t at = 0;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    size_t mantissaDigits = 0;
    while (at < number.size() && IsDigit(number[at])) ++at, ++mantissaDigits;
    if (at < number.size() && number[at] == '.') {
        ++at;
        while (at < number.size() && IsDigit(number[at])) ++at, ++mantissaDigits;
    }
    if (mantissaDigits == 0) ThrowNotAFloat(text);
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        ++at;
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
        size_t exponentDigits = 0;
        while (at < number.size() && IsDigit(number[at])) ++at, ++exponentDigits;
        if (exponentDigits == 0) ThrowNotAFloat(text);
    }
    if (at != number.size()) ThrowNotAFloat(text);

    const String checked(number);
    errno = 0;
    char* end = nullptr;
    const double value = strtod_l(checked.c_str(), &end, CLocale());
    // Too large for a double is not a number we can hold; too small rounds
    // to zero or a subnormal, as the conversion gives it.
    if (end != checked.c_str() + checked.size() || (errno == ERANGE && std::isinf(value))) {
        ThrowNotAFloat(text);
    }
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
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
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
