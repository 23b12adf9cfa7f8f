// The form-layout reader's parser: the lexer's tokens into the tree of
// objects, their properties and values (FormReader.h).
#include "FormReader.h"

#include "FormReaderLexer.h"

namespace platform {

namespace {

using formreader::Describe;
using formreader::Lexer;
using formreader::Token;
using formreader::TokenKind;

// Layouts are ours and shallow; the limit only keeps a broken one from
// exhausting the stack of this recursive parser.
constexpr int kMaxNesting = 64;

// Recursive descent with one token of lookahead: token_ is the first token not yet consumed. Each
// Parse method starts with token_ on its construct's first token and leaves it on the one after
// the last. Errors leave through the lexer's Fail.
class Parser {
public:
    Parser(std::string_view text, std::string_view source) : lexer_(text, source), source_(source)
    {
        // Loads the first token, since the methods look at token_ before they advance.
        Advance();
    }

    FormObject ParseForm()
    {
        if (!IsKeyword("object") && !IsKeyword("inherited")) Expected("'object' or 'inherited'");
        FormObject root = ParseObject(0);
        if (token_.kind != TokenKind::EndOfText)
            Expected("end of text after the root object's 'end'");
        return root;
    }

private:
    void Advance() { token_ = lexer_.Next(); }

    bool IsKeyword(std::string_view word) const
    {
        // Keywords are ordinary identifiers to the lexer, so callers must test for them before
        // taking an identifier as a name.
        return token_.kind == TokenKind::Identifier && SameText(token_.text, word);
    }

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
        if (!IsSymbol(symbol)) Expected("'" + String(1, symbol) + "' " + String(context));
        Advance();
    }

    String ExpectName(std::string_view what)
    {
        // A dotted identifier such as Font.Size is one token. It may name a property or stand as a
        // value, but not name an object, a class or a set element.
        if (token_.kind != TokenKind::Identifier || token_.text.find('.') != String::npos)
            Expected(what);
        String name = token_.text;
        Advance();
        return name;
    }

    void CheckDepth(int depth) const
    {
        // The root object has depth 0. A child object, a property's value, a list element and a
        // value inside a collection item each add one, so depth 64 still passes and 65 fails.
        if (depth > kMaxNesting)
            lexer_.Fail(token_.line,
                        "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }

    // At `object` or `inherited`.
    FormObject ParseObject(int depth)
    {
        CheckDepth(depth);
        FormObject object;
        object.line = token_.line;
        object.inherited = IsKeyword("inherited");
        Advance();
        object.name = ExpectName("an object name");
        ExpectSymbol(':', "after the object name");
        object.className = ExpectName("a class name");
        while (!IsKeyword("end")) {
            // Without this test a missing 'end' would be reported as a missing property, without
            // the object and the line it began on.
            if (token_.kind == TokenKind::EndOfText)
                lexer_.Fail(token_.line, "'end' missing for object " + object.name + " of line " +
                                             std::to_string(object.line));
            if (IsKeyword("object") || IsKeyword("inherited")) {
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            if (token_.kind != TokenKind::Identifier)
                Expected("a property, 'object', 'inherited' or 'end'");
            // Properties must come before the first child object; one that follows a child is
            // refused.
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
        // A misspelt keyword ends up here: in "objct Label1: TLabel", "objct" is taken for a
        // property name, and the missing '=' gives it away.
        if (!IsSymbol('='))
            lexer_.Fail(property.line, "unknown keyword '" + property.name +
                                           "' (expected 'object', 'inherited', 'end' or a "
                                           "property followed by '=')");
        Advance();
        property.value = ParseValue(path + property.name, property.line, depth + 1);
        return property;
    }

    FormValue ParseValue(const String& path, int line, int depth)
    {
        CheckDepth(depth);
        // Each value carries its source, line and path, so an error found after parsing can still
        // name the place.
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
            // Joins pieces into one value: 'ab' + 'cd' becomes "abcd".
            while (IsSymbol('+')) {
                Advance();
                if (token_.kind != TokenKind::String) Expected("a string after '+'");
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
            // Kept as a bare name; what it means is left to whoever reads the value.
            FormValue value(FormValue::Identifier{token_.text}, std::move(where));
            Advance();
            return value;
        }
        case TokenKind::Binary: {
            // Moving the bytes out empties the token, which is fine because Advance replaces it at
            // once.
            FormValue value(std::move(token_.bytes), std::move(where));
            Advance();
            return value;
        }
        case TokenKind::Symbol:
            if (IsSymbol('[')) return FormValue(ParseSet(), std::move(where));
            if (IsSymbol('(')) return FormValue(ParseList(path, depth), std::move(where));
            if (IsSymbol('<')) return FormValue(ParseCollection(path, depth), std::move(where));
            break;
        case TokenKind::EndOfText:
            break;
        }
        // Reached by each `break` above. Expected doesn't return, so no value is needed here.
        Expected("a value for " + path);
    }

    FormValue::Set ParseSet()
    {
        Advance();  // '['
        FormValue::Set set;
        // The empty set is handled apart because the loop demands an element each time round; for
        // the same reason "[a,]" is an error.
        if (IsSymbol(']')) {
            Advance();
            return set;
        }
        while (true) {
            set.push_back(ExpectName("a set element"));
            if (IsSymbol(']')) break;
            ExpectSymbol(',', "or ']' in the set");
        }
        Advance();
        return set;
    }

    FormValue::List ParseList(const String& path, int depth)
    {
        // Remembered so that a missing ')' is reported where the list opens, not at the end of the
        // text.
        int openLine = token_.line;
        Advance();  // '('
        FormValue::List list;
        // Elements follow one another without separators, as in (1 2 3); a comma is no value and
        // fails in ParseValue.
        while (!IsSymbol(')')) {
            if (token_.kind == TokenKind::EndOfText)
                lexer_.Fail(openLine, "')' missing at the end of the list " + path);
            // The second element of Items is called "Items[1]" in messages.
            String elementPath = path + "[" + std::to_string(list.size()) + "]";
            list.push_back(ParseValue(elementPath, token_.line, depth + 1));
        }
        Advance();
        return list;
    }

    FormValue::Collection ParseCollection(const String& path, int depth)
    {
        Advance();  // '<'
        FormValue::Collection items;
        while (!IsSymbol('>')) {
            // Also ends the loop when the text stops before '>', since the end of text is no
            // 'item'.
            if (!IsKeyword("item")) Expected("'item' or '>' in the collection " + path);
            FormCollectionItem item;
            item.line = token_.line;
            Advance();
            // Ends in a dot so that ParseProperty can append the name: Width in the first item of
            // Columns becomes "Columns[0].Width".
            String itemPath = path + "[" + std::to_string(items.size()) + "].";
            while (!IsKeyword("end")) {
                if (token_.kind != TokenKind::Identifier)
                    Expected("a property or 'end' in an item of " + path);
                item.properties.push_back(ParseProperty(itemPath, depth));
            }
            Advance();
            items.push_back(std::move(item));
        }
        Advance();
        return items;
    }

    Lexer lexer_;
    // A view of the caller's string; the parser lives only within ReadForm's call, so it stays
    // valid.
    std::string_view source_;
    Token token_;
};

}  // namespace

FormObject ReadForm(std::string_view text, std::string_view sourceName)
{
    return Parser(text, sourceName).ParseForm();
}

}  // namespace platform
