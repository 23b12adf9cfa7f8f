/*
 * Reads the text of a form layout into a tree of FormObject and also unpacks picture data stored
 * in such a layout. ReadForm builds a Parser, which pulls tokens from a Lexer one at a time and
 * descends recursively through objects, properties and values. The parser looks one token ahead: a
 * parse method starts with token_ on its first token and leaves it on the one after its last.
 * Values carry a prefix with source, line and property path, so that the accessors can complain
 * about a wrong kind long after parsing. Errors in the text are thrown as Exception and end the
 * read; there is no partial result.
 */
#include "FormReader.h"

#include <array>
#include <charconv>
#include <limits>

namespace platform {

namespace {

// Layouts are ours and shallow; the limit only keeps a broken one from
// exhausting the stack of this recursive parser.
constexpr int kMaxNesting = 64;

bool IsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

// Has to stay constexpr, because the table below is computed from it at compile time.
constexpr int HexDigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// HexDigitValue of every byte.
constexpr auto kHexDigitValues = [] {
    std::array<int8_t, 256> values{};
    // Bytes from 128 up turn into characters outside the three digit ranges and so get -1; nothing
    // in the table is left at its initial 0 by accident.
    for (int c = 0; c < 256; ++c)
        values[size_t(c)] = int8_t(HexDigitValue(char(c)));
    return values;
}();

// Folds ASCII letters only and ignores the locale, so "END" equals "end" while bytes of non-ASCII
// characters must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A character for a message: itself when printable ASCII, else its byte value,
// so that no message carries text the error box cannot show.
String Printable(char c)
{
    // The unsigned copy makes both the range test and the shift work for bytes above 0x7F: 0xE4
    // reads "byte 0xE4".
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return String("'") + c + "'";
    static const char digits[] = "0123456789ABCDEF";
    return String("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

// Expects a code point up to 0x10FFFF that is not a surrogate; ReadString sees to both before it
// calls, and nothing is checked here.
void AppendUtf8(String& out, uint32_t codePoint)
{
    auto put = [&out](uint32_t byte) { out += static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        // Five bits go into the lead byte and six into the second: 0xE9 becomes C3 A9.
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Four, six and six bits: 0x20AC becomes E2 82 AC.
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        // Three bits and three times six: 0x1F600 becomes F0 9F 98 80.
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte decides the length. 0 marks bytes that cannot start a character: 0x80 to
        // 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and
        // up would pass U+10FFFF.
        size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3
                                      : lead < 0xF5 ? 4 : 0;
        // The second test refuses a character cut off by the end of the text, and so keeps the
        // inner loop within bounds.
        if (length == 0 || i + length > text.size())
            return false;
        // The mask drops the length bits of the lead byte: 0x7F >> 2 is 0x1F, >> 3 is 0x0F and >>
        // 4 is 0x07.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes
        // to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800 and is refused
        // as a surrogate.
        static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

enum class TokenKind { EndOfText, Identifier, Integer, Float, String, Binary, Symbol };

// The kind tells which of the other fields counts; the fields that do not belong to it keep their
// defaults.
struct Token {
    TokenKind kind = TokenKind::EndOfText;
    String text;  // identifier, string (decoded), or the symbol's character
    int64_t integer = 0;
    double real = 0;
    // Decoded bytes of a Binary token. ParseValue moves them out, so they are gone from the token
    // afterwards.
    std::vector<uint8_t> bytes;
    // The line the token starts on; for the end of the text, the line the last token ended on.
    int line = 1;
};

String Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::EndOfText: return "end of text";
    case TokenKind::Identifier: return "'" + token.text + "'";
    case TokenKind::Integer: return "an integer";
    case TokenKind::Float: return "a float";
    case TokenKind::String: return "a string";
    case TokenKind::Binary: return "binary data";
    case TokenKind::Symbol: return "'" + token.text + "'";
    }
    return "?";
}

// Reads forward through the text with a single position and keeps the line count beside it. A
// token is complete before the next one is begun, and a failed read throws, so a lexer is not
// meant to be used further after an error.
class Lexer {
public:
    // Keeps views, not copies: both the text and the source name must outlive the lexer.
    Lexer(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    // Picks the reader by the first character alone, apart from '-', which needs a digit or '$'
    // behind it to start a number. At the end of the text each further call gives EndOfText again,
    // since pos_ no longer moves.
    Token Next()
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
        else if (IsDigit(c) || c == '$' || (c == '-' && pos_ + 1 < text_.size() &&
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
        // Taken after the reader has run, so it is the closing line of a binary block, not the
        // opening one.
        lastTokenLine_ = line_;
        return token;
    }

    [[noreturn]] void Fail(int line, std::string_view message) const
    {
        throw Exception(FormErrorText(source_, line, message));
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end is no digit, name character, quote or blank, which lets the loops below
    // run without a bounds test. A NUL in the text looks the same, so AtEnd is asked where the
    // difference matters.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // A CR is skipped without counting, so CR LF is one line.
    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
            if (Peek() == '\n')
                ++line_;
            ++pos_;
        }
    }

    // Dotted names ("Font.Height") come as one token; each part is a name.
    void ReadIdentifier(Token& token)
    {
        size_t start = pos_;
        // One round per part: "Font.Height" takes "Font", then the dot, then "Height", and leaves
        // at the first character that is neither a name character nor a dot.
        while (true) {
            while (IsIdentChar(Peek()))
                ++pos_;
            if (Peek() != '.')
                break;
            ++pos_;
            if (!IsIdentStart(Peek()))
                Fail(line_, "expected a name after '" +
                                String(text_.substr(start, pos_ - start)) + "'");
        }
        token.kind = TokenKind::Identifier;
        token.text = String(text_.substr(start, pos_ - start));
    }

    // Reads three forms: '$' with hex digits, plain decimal integers, and floats, which are told
    // apart by a fraction or an exponent. "12" is an integer, "12.5" and "12e3" are floats. The
    // text is first measured by moving pos_ and then converted in one call.
    void ReadNumber(Token& token)
    {
        size_t start = pos_;
        bool negative = Peek() == '-';
        if (negative)
            ++pos_;
        if (Peek() == '$') {
            ++pos_;
            size_t digits = pos_;
            while (HexDigitValue(Peek()) >= 0)
                ++pos_;
            if (pos_ == digits)
                Fail(line_, "expected hex digits after '$'");
            uint64_t magnitude = 0;
            auto [end, error] =
                std::from_chars(text_.data() + digits, text_.data() + pos_, magnitude, 16);
            // from_chars fails when 64 bits are not enough, and the second test refuses magnitudes
            // the signed field cannot hold. $FFFFFFFFFFFFFFFF is thus out of range, not -1.
            if (error != std::errc() || magnitude > uint64_t(INT64_MAX))
                Fail(line_, "integer out of range");
            token.kind = TokenKind::Integer;
            token.integer = negative ? -int64_t(magnitude) : int64_t(magnitude);
        } else {
            while (IsDigit(Peek()))
                ++pos_;
            bool isFloat = false;
            // Asks for a digit after the dot before taking it, so the dot of "1." is left over and
            // reported by the check at the end.
            if (Peek() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
                isFloat = true;
                for (++pos_; IsDigit(Peek()); ++pos_) {}
            }
            if (Peek() == 'e' || Peek() == 'E') {
                isFloat = true;
                ++pos_;
                if (Peek() == '+' || Peek() == '-')
                    ++pos_;
                if (!IsDigit(Peek()))
                    Fail(line_, "expected digits in the exponent");
                while (IsDigit(Peek()))
                    ++pos_;
            }
            // From the sign onward, since from_chars accepts a leading '-'; the lowest 64-bit
            // integer can therefore be read in decimal.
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
        // A number must not run straight into a name or a dot, or "3px" would pass as two tokens.
        if (IsIdentChar(Peek()) || Peek() == '.')
            Fail(line_, "unexpected character " + Printable(Peek()) + " after a number");
    }

    // Quoted parts and #codes with nothing between them form one string:
    // 'abc'#10'def'. Codes are Unicode code points, a UTF-16 surrogate pair
    // given as two codes included.
    void ReadString(Token& token)
    {
        token.kind = TokenKind::String;
        while (Peek() == '\'' || Peek() == '#') {
            if (Peek() == '\'') {
                ++pos_;
                String part;
                while (true) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        Fail(line_, "unterminated string");
                    // On a quote the next character decides: another quote means a literal one,
                    // appended below, and anything else ends the part. 'it''s' gives it's.
                    if (Peek() == '\'') {
                        ++pos_;
                        if (Peek() != '\'')
                            break;
                    }
                    part += text_[pos_++];
                }
                // Checked before the part joins the token, so bytes from two parts or from a #code
                // cannot complete each other.
                if (!IsValidUtf8(part))
                    Fail(line_, "string is not valid UTF-8");
                token.text += part;
            } else {
                uint32_t code = ReadCharacterCode();
                // A low half must follow a high one; met first, it has no partner.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    Fail(line_, "character code #" + std::to_string(code) + " is a lone surrogate");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    uint32_t low = Peek() == '#' ? ReadCharacterCode() : 0;
                    if (low < 0xDC00 || low > 0xDFFF)
                        Fail(line_,
                             "character code #" + std::to_string(code) + " is a lone surrogate");
                    // Joins the halves: #55357#56832 is 0xD83D and 0xDE00, so 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(token.text, code);
            }
        }
    }

    // Called with pos_ on the '#'. Reads decimal, or hex after '$', so #10 and #$A are the same
    // character. Surrogates are let through, as ReadString has to pair them.
    uint32_t ReadCharacterCode()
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
        if (pos_ == digits)
            Fail(line_, "expected a character code after '#'");
        uint32_t code = 0;
        auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + pos_, code, base);
        if (error != std::errc() || code > 0x10FFFF)
            Fail(line_, "character code out of range");
        return code;
    }

    // `{` hex digit pairs, blanks and line breaks anywhere between pairs, `}`.
    // A picture is tens of kilobytes of pairs, so the pairs between blanks
    // are taken in one run; whatever ends a run is looked at one pair at a
    // time, which is where the errors are found.
    void ReadBinary(Token& token)
    {
        token.kind = TokenKind::Binary;
        // Remembered for the messages: when the closing brace is missing, the error appears far
        // from the line where the block began.
        int openLine = line_;
        ++pos_;
        while (true) {
            SkipBlanks();
            if (AtEnd())
                Fail(openLine, "'}' missing at the end of the binary data");
            if (Peek() == '}') {
                ++pos_;
                return;
            }
            ReadDigitPairs(token.bytes);
            // An ordinary end of a run. Anything else left at pos_ is a character that is not a
            // hex digit, or a digit without a partner.
            if (AtEnd() || IsBlank(Peek()) || Peek() == '}')
                continue;
            int high = HexDigitValue(Peek());
            if (high < 0)
                BadHexDigit(openLine);
            ++pos_;
            int low = HexDigitValue(Peek());
            // pos_ is now one past the lone digit. A blank, '}' or the end of the text there means
            // the count is odd; another character is itself the bad digit.
            if (low < 0) {
                if (!AtEnd() && String(" \t\r\n}").find(Peek()) == String::npos)
                    BadHexDigit(openLine);
                Fail(line_, "odd number of hex digits in binary data");
            }
            ++pos_;
            token.bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }

    // Pairs of hex digits from here up to the first character that is not
    // one, or a lone digit.
    void ReadDigitPairs(std::vector<uint8_t>& bytes)
    {
        const size_t end = text_.size();
        size_t at = pos_;
        // Written with at + 1 so that a single digit at the very end is left alone, and no
        // subtraction can wrap on short text.
        while (at + 1 < end) {
            const int high = kHexDigitValues[uint8_t(text_[at])];
            const int low = kHexDigitValues[uint8_t(text_[at + 1])];
            // One test for both digits: a -1 on either side makes the OR negative.
            if ((high | low) < 0)
                break;
            bytes.push_back(uint8_t(high << 4 | low));
            at += 2;
        }
        // pos_ is written once, after the run; the loop works on a local copy.
        pos_ = at;
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Names the opening line too: a '}' left out shows up as a bad digit
    // further down, where the next property starts.
    [[noreturn]] void BadHexDigit(int openLine) const
    {
        Fail(line_, "bad hex digit " + Printable(Peek()) + " in the binary data of line " +
                        std::to_string(openLine));
    }

    std::string_view text_;
    std::string_view source_;
    size_t pos_ = 0;
    int line_ = 1;
    int lastTokenLine_ = 1;
};

// Recursive descent over the lexer's tokens with one token of lookahead in token_. Keywords are
// ordinary identifiers compared without case, so whether a word is a keyword depends on where it
// stands.
class Parser {
public:
    // Reads the first token at once, so the constructor itself can throw on bad text.
    Parser(std::string_view text, std::string_view source) : lexer_(text, source), source_(source)
    {
        Advance();
    }

    // A layout holds exactly one root object; a second one after its 'end' is an error.
    FormObject ParseForm()
    {
        if (!IsKeyword("object") && !IsKeyword("inherited"))
            Expected("'object' or 'inherited'");
        FormObject root = ParseObject(0);
        if (token_.kind != TokenKind::EndOfText)
            Expected("end of text after the root object's 'end'");
        return root;
    }

private:
    void Advance() { token_ = lexer_.Next(); }

    bool IsKeyword(std::string_view word) const
    {
        return token_.kind == TokenKind::Identifier && EqualsNoCase(token_.text, word);
    }

    // The kind is tested first, because text may be empty for other tokens; a symbol's text is one
    // character.
    bool IsSymbol(char symbol) const
    {
        return token_.kind == TokenKind::Symbol && token_.text[0] == symbol;
    }

    [[noreturn]] void Expected(std::string_view what) const
    {
        lexer_.Fail(token_.line, "expected " + String(what) + ", found " + Describe(token_));
    }

    void ExpectSymbol(char symbol, std::string_view context)
    {
        if (!IsSymbol(symbol))
            Expected("'" + String(1, symbol) + "' " + String(context));
        Advance();
    }

    // Refuses dotted names, which are fit for properties but not for objects, classes or set
    // elements. The name is copied before Advance replaces token_.
    String ExpectName(std::string_view what)
    {
        if (token_.kind != TokenKind::Identifier || token_.text.find('.') != String::npos)
            Expected(what);
        String name = token_.text;
        Advance();
        return name;
    }

    // Objects and values share one count, starting at 0 for the root: depth 64 passes and 65
    // fails. A property's value lies one deeper than its object, and a list element one deeper
    // than its list.
    void CheckDepth(int depth) const
    {
        if (depth > kMaxNesting)
            lexer_.Fail(token_.line, "nesting deeper than " + std::to_string(kMaxNesting) +
                                         " levels");
    }

    // At `object` or `inherited`.
    FormObject ParseObject(int depth)
    {
        CheckDepth(depth);
        FormObject object;
        // The line and the keyword have to be taken before Advance moves on to the name.
        object.line = token_.line;
        object.inherited = IsKeyword("inherited");
        Advance();
        object.name = ExpectName("an object name");
        ExpectSymbol(':', "after the object name");
        object.className = ExpectName("a class name");
        while (!IsKeyword("end")) {
            // If an inner object lacks its 'end', it uses up the one of its parent, so the object
            // named here can be an outer one.
            if (token_.kind == TokenKind::EndOfText)
                lexer_.Fail(token_.line, "'end' missing for object " + object.name +
                                             " of line " + std::to_string(object.line));
            if (IsKeyword("object") || IsKeyword("inherited")) {
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            if (token_.kind != TokenKind::Identifier)
                Expected("a property, 'object', 'inherited' or 'end'");
            // Properties come before children in a layout, so a property after a child points to a
            // misplaced 'end'.
            if (!object.children.empty())
                lexer_.Fail(token_.line, "property " + token_.text +
                                             " after the child objects of " + object.name);
            object.properties.push_back(ParseProperty("", depth));
        }
        Advance();
        return object;
    }

    // At the property's name; `path` prefixes it in messages (collection items).
    FormProperty ParseProperty(const String& path, int depth)
    {
        FormProperty property;
        property.name = token_.text;
        property.line = token_.line;
        Advance();
        // A name without '=' is most likely a misspelt keyword: "objct Panel1" is reported as the
        // unknown keyword 'objct'.
        if (!IsSymbol('='))
            lexer_.Fail(property.line, "unknown keyword '" + property.name +
                                           "' (expected 'object', 'inherited', 'end' or a "
                                           "property followed by '=')");
        Advance();
        // In a collection item the path is a prefix such as "Columns[0].", so the value is named
        // "Columns[0].Width" in messages; for an object's own property it is empty.
        property.value = ParseValue(path + property.name, property.line, depth + 1);
        return property;
    }

    FormValue ParseValue(const String& path, int line, int depth)
    {
        CheckDepth(depth);
        // Built up front for the value to keep, with the line of the property or, in a list, of
        // the element.
        String where = FormErrorText(source_, line, path);
        switch (token_.kind) {
        case TokenKind::Integer: {
            FormValue value(token_.integer, std::move(where));
            Advance();
            return value;
        }
        case TokenKind::Float: {
            FormValue value(token_.real, std::move(where));
            Advance();
            return value;
        }
        case TokenKind::String: {
            String text = token_.text;
            Advance();
            // Strings joined by '+' become one value, so a long text can be spread over several
            // lines.
            while (IsSymbol('+')) {
                Advance();
                if (token_.kind != TokenKind::String)
                    Expected("a string after '+'");
                text += token_.text;
                Advance();
            }
            return FormValue(std::move(text), std::move(where));
        }
        case TokenKind::Identifier: {
            // A forgotten value must not swallow the keyword that follows it.
            if (IsKeyword("end") || IsKeyword("object") || IsKeyword("inherited") ||
                IsKeyword("item"))
                break;
            FormValue value(FormValue::Identifier{token_.text}, std::move(where));
            Advance();
            return value;
        }
        case TokenKind::Binary: {
            // Moved, not copied, since a picture can be large. The token is replaced by the
            // Advance that follows.
            FormValue value(std::move(token_.bytes), std::move(where));
            Advance();
            return value;
        }
        case TokenKind::Symbol:
            if (IsSymbol('['))
                return FormValue(ParseSet(), std::move(where));
            if (IsSymbol('('))
                return FormValue(ParseList(path, depth), std::move(where));
            if (IsSymbol('<'))
                return FormValue(ParseCollection(path, depth), std::move(where));
            break;
        case TokenKind::EndOfText:
            break;
        }
        Expected("a value for " + path);
    }

    // Elements are separated by commas, and a name must follow each comma, so "[a, ]" fails at the
    // bracket. Duplicates are kept in the order written.
    FormValue::Set ParseSet()
    {
        Advance();  // '['
        FormValue::Set set;
        if (IsSymbol(']')) {
            Advance();
            return set;
        }
        while (true) {
            set.push_back(ExpectName("a set element"));
            if (IsSymbol(']'))
                break;
            ExpectSymbol(',', "or ']' in the set");
        }
        Advance();
        return set;
    }

    // Elements follow each other without separators, as in (1 2 3), and may themselves be lists; a
    // comma between them fails as a missing value.
    FormValue::List ParseList(const String& path, int depth)
    {
        int openLine = token_.line;
        Advance();  // '('
        FormValue::List list;
        while (!IsSymbol(')')) {
            // Tested here so the message names the line of the '(' and not the end of the text.
            if (token_.kind == TokenKind::EndOfText)
                lexer_.Fail(openLine, "')' missing at the end of the list " + path);
            // The size before the push is the new element's index, so the first is "[0]".
            String elementPath = path + "[" + std::to_string(list.size()) + "]";
            list.push_back(ParseValue(elementPath, token_.line, depth + 1));
        }
        Advance();
        return list;
    }

    // Reads "item", its properties and "end", over and over up to '>'. An item has neither a name
    // nor children. Reaching the end of the text fails in one of the two Expected calls.
    FormValue::Collection ParseCollection(const String& path, int depth)
    {
        Advance();  // '<'
        FormValue::Collection items;
        while (!IsSymbol('>')) {
            if (!IsKeyword("item"))
                Expected("'item' or '>' in the collection " + path);
            FormCollectionItem item;
            item.line = token_.line;
            Advance();
            String itemPath = path + "[" + std::to_string(items.size()) + "].";
            while (!IsKeyword("end")) {
                if (token_.kind != TokenKind::Identifier)
                    Expected("a property or 'end' in an item of " + path);
                // Passed the same depth, because ParseProperty adds one for the value.
                item.properties.push_back(ParseProperty(itemPath, depth));
            }
            Advance();
            items.push_back(std::move(item));
        }
        Advance();
        return items;
    }

    Lexer lexer_;
    std::string_view source_;
    // The token being looked at, not yet consumed; Advance overwrites it, so what is still needed
    // has to be copied or moved out before.
    Token token_;
};

}  // namespace

const char* FormValueKindName(FormValueKind kind)
{
    switch (kind) {
    case FormValueKind::Integer: return "an integer";
    case FormValueKind::Float: return "a float";
    case FormValueKind::String: return "a string";
    case FormValueKind::Identifier: return "an identifier";
    case FormValueKind::Set: return "a set";
    case FormValueKind::List: return "a list";
    case FormValueKind::Binary: return "binary data";
    case FormValueKind::Collection: return "a collection";
    }
    return "?";
}

// where_ was made by ParseValue, so a message reads "source:line: path: message".
void FormValue::Fail(std::string_view message) const
{
    throw Exception(where_ + ": " + String(message));
}

void FormValue::WrongKind(FormValueKind expected) const
{
    Fail(String("expected ") + FormValueKindName(expected) + ", found " +
         FormValueKindName(Kind()));
}

int64_t FormValue::AsInt64() const { return Get<int64_t>(FormValueKind::Integer); }

// The lexer allows 64 bits; this is where a number is held to 32. The test comes before the cast,
// so 4294967295 is an error and not -1.
int32_t FormValue::AsInt() const
{
    int64_t value = AsInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Fail(std::to_string(value) + " does not fit in 32 bits");
    return static_cast<int32_t>(value);
}

// An integer is accepted where a float is wanted, since "12" is lexed as an integer; beyond 2^53
// the conversion may round.
double FormValue::AsFloat() const
{
    if (auto* value = std::get_if<double>(&data_))
        return *value;
    if (auto* value = std::get_if<int64_t>(&data_))
        return static_cast<double>(*value);
    WrongKind(FormValueKind::Float);
}

const String& FormValue::AsString() const { return Get<String>(FormValueKind::String); }

const String& FormValue::AsIdent() const
{
    return Get<Identifier>(FormValueKind::Identifier).name;
}

// True and False reach this point as identifiers, compared without case; another word is quoted in
// the error.
bool FormValue::AsBool() const
{
    const String& name = AsIdent();
    if (EqualsNoCase(name, "true"))
        return true;
    if (EqualsNoCase(name, "false"))
        return false;
    Fail("expected True or False, found '" + name + "'");
}

const FormValue::Set& FormValue::AsSet() const { return Get<Set>(FormValueKind::Set); }

const FormValue::List& FormValue::AsList() const { return Get<List>(FormValueKind::List); }

const FormValue::Bytes& FormValue::AsBytes() const { return Get<Bytes>(FormValueKind::Binary); }

const FormValue::Collection& FormValue::AsCollection() const
{
    return Get<Collection>(FormValueKind::Collection);
}

// A plain search in file order with exact case: the first of two equal names is found, and nullptr
// means the layout does not set the property.
const FormProperty* FormObject::Find(std::string_view propertyName) const
{
    for (const auto& property : properties)
        if (property.name == propertyName)
            return &property;
    return nullptr;
}

String FormErrorText(std::string_view source, int line, std::string_view message)
{
    return String(source) + ":" + std::to_string(line) + ": " + String(message);
}

// The parser is a temporary that reads text in place, so both views must stay valid during the
// call.
FormObject ReadForm(std::string_view text, std::string_view sourceName)
{
    return Parser(text, sourceName).ParseForm();
}

// Unpacks a length byte, a class name of that many characters, a four-byte count with the lowest
// byte first, and the picture itself. For "TBitmap" the length is 7, the name lies at 1 to 7, the
// count at 8 to 11 and the picture starts at 12. The sizes must add up exactly.
PictureData DecodePictureData(const FormValue& value)
{
    const FormValue::Bytes& data = value.AsBytes();
    if (data.empty())
        value.Fail("picture data is empty");
    size_t nameLength = data[0];
    // Guarantees a first character for the name test below, and that countAt is not past the end,
    // so the subtractions that follow cannot wrap.
    if (nameLength == 0 || 1 + nameLength > data.size())
        value.Fail("picture class name runs past the end of the data");
    PictureData picture;
    picture.className.assign(data.begin() + 1, data.begin() + 1 + std::ptrdiff_t(nameLength));
    bool isName = IsIdentStart(picture.className[0]);
    for (char c : picture.className)
        isName = isName && IsIdentChar(c);
    // Comes before the class is looked up, so the message there quotes nothing but letters, digits
    // and underscores.
    if (!isName)
        value.Fail("picture class name is not a name");
    if (picture.className != "TJPEGImage" && picture.className != "TBitmap" &&
        picture.className != "TIcon")
        value.Fail("unknown picture class " + picture.className);
    size_t countAt = 1 + nameLength;
    if (data.size() - countAt < 4)
        value.Fail("picture byte count missing after " + picture.className);
    uint32_t count = 0;
    // Runs from the highest byte down: 10 27 00 00 gives 0, 0, 0x27 and then 0x2710, which is
    // 10000.
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | data[countAt + size_t(i)];
    size_t available = data.size() - countAt - 4;
    if (count > available)
        value.Fail("picture byte count " + std::to_string(count) + " exceeds the " +
                   std::to_string(available) + " bytes that follow");
    // Extra bytes are refused as well as missing ones, so the copy below takes exactly count
    // bytes.
    if (count < available)
        value.Fail(std::to_string(available - count) + " bytes after the end of the picture");
    picture.bytes.assign(data.begin() + std::ptrdiff_t(countAt + 4), data.end());
    return picture;
}

}  // namespace platform
