/*
 * Turns the text of a layout into tokens, one for each call of Next. Next skips blanks, looks at
 * the first character and hands over to the reader for that kind of token, which fills in the
 * token and moves pos_ past what it took. The readers share pos_ and line_, and count on Peek
 * giving '\0' at the end of the text to stop their loops. Bad input leaves through Fail as an
 * Exception that carries the source name and a line, so a reader never returns a half-read token.
 * IsFormName applies the same name rules to text that does not come from a layout.
 */
#include "FormReaderLexer.h"

#include <array>
#include <charconv>

#include "FormReader.h"
#include "Utf8.h"

namespace platform::formreader {

namespace {

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || IsDigit(c);
}

constexpr int HexDigitValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// HexDigitValue of every byte.
constexpr auto kHexDigitValues = [] {
    // Filled at compile time, with -1 for a byte that is not a hex digit. Index it through
    // uint8_t, since a plain char can be negative.
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[size_t(c)] = int8_t(HexDigitValue(char(c)));
    return values;
}();

// A character for a message: itself when printable ASCII, else its byte value,
// so that no message carries text the error box cannot show.
String Printable(char c)
{
    // Unsigned, so the shift below cannot drag in sign bits: 0xC3 picks digits[12] and digits[3]
    // and reads "byte 0xC3".
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return String("'") + c + "'";
    static const char digits[] = "0123456789ABCDEF";
    return String("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

}  // namespace

String Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::EndOfText:
        return "end of text";
    case TokenKind::Identifier:
        return "'" + token.text + "'";
    case TokenKind::Integer:
        return "an integer";
    case TokenKind::Float:
        return "a float";
    case TokenKind::String:
        return "a string";
    case TokenKind::Binary:
        return "binary data";
    case TokenKind::Symbol:
        return "'" + token.text + "'";
    }
    return "?";
}

// A token carries the line it starts on, while lastTokenLine_ keeps the line it ended on; the two
// differ for binary data that spans lines. A '-' starts a number only in front of a digit or '$'.
// Elsewhere it is not among the symbols and fails.
Token Lexer::Next()
{
    SkipBlanks();
    Token token;
    token.line = line_;
    if (AtEnd()) {
        // Past the last line break there is no line left to point at.
        token.line = lastTokenLine_;
        return token;
    }
    char c = text_[pos_];
    if (IsIdentStart(c))
        ReadIdentifier(token);
    else if (IsDigit(c) || c == '$' ||
             (c == '-' && pos_ + 1 < text_.size() &&
              (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '$')))
        ReadNumber(token);
    else if (c == '\'' || c == '#')
        ReadString(token);
    else if (c == '{')
        ReadBinary(token);
    else if (String("=:,[]()<>+").find(c) != String::npos) {
        token.kind = TokenKind::Symbol;
        token.text = String(1, c);
        ++pos_;
    } else
        Fail(line_, "unexpected character " + Printable(c));
    lastTokenLine_ = line_;
    return token;
}

void Lexer::Fail(int line, std::string_view message) const
{
    throw Exception(FormErrorText(source_, line, message));
}

// Counts '\n' alone, so a CR LF pair adds one line. ReadBinary calls this too, which keeps line_
// right inside a long block.
void Lexer::SkipBlanks()
{
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
        if (Peek() == '\n') ++line_;
        ++pos_;
    }
}

void Lexer::ReadIdentifier(Token& token)
{
    size_t start = pos_;
    while (true) {
        while (IsIdentChar(Peek()))
            ++pos_;
        if (Peek() != '.') break;
        ++pos_;
        // A letter or underscore must follow the dot, so "Font." and "Font.1" both fail; the text
        // quoted in the message includes the dot.
        if (!IsIdentStart(Peek()))
            Fail(line_,
                 "expected a name after '" + String(text_.substr(start, pos_ - start)) + "'");
    }
    token.kind = TokenKind::Identifier;
    token.text = String(text_.substr(start, pos_ - start));
}

void Lexer::ReadNumber(Token& token)
{
    size_t start = pos_;
    bool negative = Peek() == '-';
    if (negative) ++pos_;
    if (Peek() == '$') {
        ++pos_;
        size_t digits = pos_;
        while (HexDigitValue(Peek()) >= 0)
            ++pos_;
        if (pos_ == digits) Fail(line_, "expected hex digits after '$'");
        uint64_t magnitude = 0;
        auto [end, error] =
            std::from_chars(text_.data() + digits, text_.data() + pos_, magnitude, 16);
        // The sign was skipped before the digits: -$10 is read as 16 and negated afterwards.
        // Limiting the magnitude to INT64_MAX keeps both the cast and the negation within range.
        if (error != std::errc() || magnitude > uint64_t(INT64_MAX))
            Fail(line_, "integer out of range");
        token.kind = TokenKind::Integer;
        token.integer = negative ? -int64_t(magnitude) : int64_t(magnitude);
    } else {
        while (IsDigit(Peek()))
            ++pos_;
        bool isFloat = false;
        // The dot is taken only with a digit behind it. "1." therefore stops after the 1 and fails
        // at the last check of this method.
        if (Peek() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
            isFloat = true;
            for (++pos_; IsDigit(Peek()); ++pos_) {}
        }
        if (Peek() == 'e' || Peek() == 'E') {
            isFloat = true;
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!IsDigit(Peek())) Fail(line_, "expected digits in the exponent");
            while (IsDigit(Peek()))
                ++pos_;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        std::from_chars_result result;
        if (isFloat) {
            token.kind = TokenKind::Float;
            result = std::from_chars(first, last, token.real);
        } else {
            token.kind = TokenKind::Integer;
            result = std::from_chars(first, last, token.integer);
        }
        if (result.ec != std::errc() || result.ptr != last)
            Fail(line_, isFloat ? "float out of range" : "integer out of range");
    }
    // Without this check "12abc" would come out as the integer 12 followed by the name abc.
    if (IsIdentChar(Peek()) || Peek() == '.')
        Fail(line_, "unexpected character " + Printable(Peek()) + " after a number");
}

void Lexer::ReadString(Token& token)
{
    token.kind = TokenKind::String;
    while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '\'') {
            ++pos_;
            String part;
            while (true) {
                if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail(line_, "unterminated string");
                // A doubled quote stands for one: in 'it''s' the first of the pair is skipped here
                // and the second is appended below. A single quote ends the part.
                if (Peek() == '\'') {
                    ++pos_;
                    if (Peek() != '\'') break;
                }
                part += text_[pos_++];
            }
            // Tested for each quoted part, so a multi-byte character cannot begin in one part and
            // end in the next.
            if (!IsValidUtf8(part)) Fail(line_, "string is not valid UTF-8");
            token.text += part;
        } else {
            uint32_t code = ReadCharacterCode();
            if (code >= 0xDC00 && code <= 0xDFFF)
                Fail(line_, "character code #" + std::to_string(code) + " is a lone surrogate");
            if (code >= 0xD800 && code <= 0xDBFF) {
                // A missing second code becomes 0, which fails the range test below just as a
                // wrong one does.
                uint32_t low = Peek() == '#' ? ReadCharacterCode() : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    Fail(line_, "character code #" + std::to_string(code) + " is a lone surrogate");
                // #$D83D#$DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(token.text, code);
        }
    }
}

uint32_t Lexer::ReadCharacterCode()
{
    ++pos_;  // '#'
    int base = 10;
    if (Peek() == '$') {
        base = 16;
        ++pos_;
    }
    size_t digits = pos_;
    while (base == 16 ? HexDigitValue(Peek()) >= 0 : IsDigit(Peek()))
        ++pos_;
    if (pos_ == digits) Fail(line_, "expected a character code after '#'");
    uint32_t code = 0;
    auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + pos_, code, base);
    // from_chars reports a number too big for 32 bits; the second test refuses what fits but lies
    // past the last Unicode code point.
    if (error != std::errc() || code > 0x10FFFF) Fail(line_, "character code out of range");
    return code;
}

// A picture is tens of kilobytes of pairs, so the pairs between blanks
// are taken in one run; whatever ends a run is looked at one pair at a
// time, which is where the errors are found.
void Lexer::ReadBinary(Token& token)
{
    token.kind = TokenKind::Binary;
    int openLine = line_;
    ++pos_;
    while (true) {
        SkipBlanks();
        if (AtEnd()) Fail(openLine, "'}' missing at the end of the binary data");
        if (Peek() == '}') {
            ++pos_;
            return;
        }
        ReadDigitPairs(token.bytes);
        // The run ended normally, so the top of the loop deals with the blank, the brace or the
        // end of the text.
        if (AtEnd() || IsBlank(Peek()) || Peek() == '}') continue;
        int high = HexDigitValue(Peek());
        if (high < 0) BadHexDigit(openLine);
        ++pos_;
        int low = HexDigitValue(Peek());
        // pos_ already stands on the second character, so BadHexDigit shows the right one. In "AB
        // C}" the C is followed by '}' and counts as an odd digit; in "AB CX}" the X is the bad
        // digit.
        if (low < 0) {
            if (!AtEnd() && String(" \t\r\n}").find(Peek()) == String::npos) BadHexDigit(openLine);
            Fail(line_, "odd number of hex digits in binary data");
        }
        ++pos_;
        token.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
}

void Lexer::ReadDigitPairs(std::vector<uint8_t>& bytes)
{
    const size_t end = text_.size();
    size_t at = pos_;
    while (at + 1 < end) {
        const int high = kHexDigitValues[uint8_t(text_[at])];
        const int low = kHexDigitValues[uint8_t(text_[at + 1])];
        // -1 has its sign bit set, so the OR is negative when either character is not a hex digit.
        // "4D" gives 4 << 4 | 13 = 77.
        if ((high | low) < 0) break;
        bytes.push_back(uint8_t(high << 4 | low));
        at += 2;
    }
    pos_ = at;
}

void Lexer::BadHexDigit(int openLine) const
{
    Fail(line_, "bad hex digit " + Printable(Peek()) + " in the binary data of line " +
                    std::to_string(openLine));
}

}  // namespace platform::formreader

// A dot is not a name character here, so a dotted name such as "Font.Height" is refused, unlike in
// ReadIdentifier. The test for empty text must come before text[0].
bool platform::IsFormName(std::string_view text)
{
    if (text.empty() || !formreader::IsIdentStart(text[0])) return false;
    for (char c : text)
        if (!formreader::IsIdentChar(c)) return false;
    return true;
}
