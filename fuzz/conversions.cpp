// The text-to-number conversions that read stored settings: StrToInt and
// StrToFloat on any text, held against a plain reference of the same grammar.
// Either conversion gives the one right value or raises EConvertError; what
// IntToStr and FloatToStr make of a value reads back.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "Settings.h"
#include "SysUtils.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& text)
{
    std::fprintf(stderr, "conversions: %s for '%s'\n", what, text.c_str());
    std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The integer the text is, by the documented grammar: leading spaces, a sign,
// decimal digits or "$", "0x", "0X" and hex digits, within 32 bits.
std::optional<int32_t> ReferenceInt(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    int base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] | 0x20) == 'x') {
        base = 16;
        at += 2;
    }
    if (at == text.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = base == 16 ? HexDigit(text[at]) : IsDigit(text[at]) ? text[at] - '0' : -1;
        if (digit < 0) return std::nullopt;
        magnitude = std::min<int64_t>(magnitude * base + digit, int64_t(1) << 40);
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

// Whether the text is a decimal float by the documented grammar: leading
// spaces, a sign, digits with at most one point (at least one digit), an
// optional exponent with at least one digit, nothing after.
bool FloatGrammar(const std::string& text, size_t& numberBegin)
{
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    numberBegin = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t digits = 0;
    while (at < text.size() && IsDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && IsDigit(text[at]); ++at)
            ++digits;
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        size_t exponentDigits = 0;
        while (at < text.size() && IsDigit(text[at]))
            ++at, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return at == text.size();
}

void CheckInt(const std::string& text)
{
    const std::optional<int32_t> expected = ReferenceInt(text);
    try {
        const int32_t value = StrToInt(text);
        if (!expected || *expected != value) Broken("StrToInt gave a wrong value", text);
        if (StrToInt(IntToStr(value)) != value) Broken("IntToStr does not read back", text);
    } catch (const EConvertError&) {
        if (expected) Broken("StrToInt refused an integer", text);
    }
}

void CheckFloat(const std::string& text)
{
    size_t numberBegin = 0;
    const bool grammar = FloatGrammar(text, numberBegin);
    std::optional<double> expected;
    if (grammar) {
        // strtod rounds correctly and, in the "C" locale the fuzzer runs in,
        // reads the same grammar; beyond the double range it gives infinity.
        errno = 0;
        const double value = std::strtod(text.c_str() + numberBegin, nullptr);
        if (std::isfinite(value)) expected = value;
    }
    double value = 0;
    try {
        value = StrToFloat(text);
    } catch (const EConvertError&) {
        if (expected) Broken("StrToFloat refused a float", text);
        return;
    }
    if (!expected) Broken("StrToFloat took a text that is not a float", text);
    if (value != *expected || std::signbit(value) != std::signbit(*expected))
        Broken("StrToFloat gave a wrong value", text);
    Trunc(value);
    try {
        // Fifteen significant digits read back that close; only within the
        // last such step below the largest double do they round past it.
        if (std::fabs(value) < 1.79769313486231e308) {
            const double again = StrToFloat(FloatToStr(value));
            if (std::fabs(again - value) > std::fabs(value) * 1e-14)
                Broken("FloatToStr does not read back", text);
        }
        // A colour is kept in single precision and written back as its text,
        // which must give the same single again.
        const float single = settings::ToSingle(value);
        if (std::isfinite(single) &&
            settings::ToSingle(StrToFloat(settings::ColourText(single))) != single)
            Broken("a colour's text does not read back", text);
    } catch (const EConvertError&) {
        Broken("a number's own text does not read back", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckInt(text);
    CheckFloat(text);
    return 0;
}
