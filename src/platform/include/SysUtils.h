// Exceptions, text and number conversions of the platform.
//
// Text is UTF-8 throughout the layer (`String`); a backend that talks to an
// ANSI system converts at its edge.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using String = std::string;

// The root of every error the platform raises. Handlers let it escape; the
// platform's dispatch catches it and shows its message in the error box.
class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}
    const String& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    String message_;
};

// A text that is not the number it should be.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A registry operation that failed (a value of the wrong type, a failed write).
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Whether `a` and `b` are the same text when ASCII letters are compared
// without regard to case (other bytes as they are).
bool SameText(std::string_view a, std::string_view b) noexcept;

// Decimal text of a signed 32-bit value ("-12", "0", "32000").
String IntToStr(int32_t value);

// Signed 32-bit decimal with an optional sign and leading blanks, or the
// hexadecimal forms "$1F", "0x1F" and "0X1F". Anything else, an empty text and
// values outside the 32-bit range raise EConvertError "'text' は整数ではありません".
int32_t StrToInt(const String& text);

// Decimal with an optional sign, fraction and exponent, leading blanks allowed,
// nothing trailing. Otherwise EConvertError "'text' は浮動小数点数ではありません".
double StrToFloat(const String& text);

// General format with at most 15 significant digits: whole numbers come out as
// plain digits (16777215, 0), others as the shortest fitting form (255.9, 1E20).
String FloatToStr(double value);

// Truncation toward zero into a signed 32-bit integer. NaN, infinities and
// values outside the range give INT32_MIN, the "integer indefinite" value that
// the x86 truncating conversion produces, so the result is always defined.
int32_t Trunc(double value) noexcept;
