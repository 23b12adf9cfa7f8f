// The form-layout reader's lexer: the text of a layout as tokens (names,
// numbers, strings, binary data, symbols), each with its line. Its errors are
// the reader's: "source:line: message".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "SysUtils.h"

namespace platform::formreader {

enum class TokenKind { EndOfText, Identifier, Integer, Float, String, Binary, Symbol };

struct Token {
    TokenKind kind = TokenKind::EndOfText;
    String text;  // identifier, string (decoded), or the symbol's character
    int64_t integer = 0;
    double real = 0;
    std::vector<uint8_t> bytes;
    int line = 1;
};

// The token for a message: "'end'", "an integer", "end of text".
String Describe(const Token& token);

class Lexer {
public:
    Lexer(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    Token Next();

    [[noreturn]] void Fail(int line, std::string_view message) const;

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipBlanks();
    // Dotted names ("Font.Height") come as one token; each part is a name.
    void ReadIdentifier(Token& token);
    void ReadNumber(Token& token);
    // Quoted parts and #codes with nothing between them form one string:
    // 'abc'#10'def'. Codes are Unicode code points, a UTF-16 surrogate pair
    // given as two codes included.
    void ReadString(Token& token);
    uint32_t ReadCharacterCode();
    // `{` hex digit pairs, blanks and line breaks anywhere between pairs, `}`.
    void ReadBinary(Token& token);
    // Pairs of hex digits from here up to the first character that is not
    // one, or a lone digit.
    void ReadDigitPairs(std::vector<uint8_t>& bytes);

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Names the opening line too: a '}' left out shows up as a bad digit
    // further down, where the next property starts.
    [[noreturn]] void BadHexDigit(int openLine) const;

    std::string_view text_;
    std::string_view source_;
    size_t pos_ = 0;
    int line_ = 1;
    int lastTokenLine_ = 1;
};

}  // namespace platform::formreader
