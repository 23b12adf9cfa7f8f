// The parsed layout's values and objects: accessors that check the kind and
// name the property in every complaint.
#include "FormReader.h"

#include <limits>

namespace platform {

const char* FormValueKindName(FormValueKind kind)
{
    switch (kind) {
    case FormValueKind::Integer:
        return "an integer";
    case FormValueKind::Float:
        return "a float";
    case FormValueKind::String:
        return "a string";
    case FormValueKind::Identifier:
        return "an identifier";
    case FormValueKind::Set:
        return "a set";
    case FormValueKind::List:
        return "a list";
    case FormValueKind::Binary:
        return "binary data";
    case FormValueKind::Collection:
        return "a collection";
    }
    return "?";
}

// where_ already names the source, the line and the property path, so callers pass just the
// complaint itself.
void FormValue::Fail(std::string_view message) const
{
    throw Exception(where_ + ": " + String(message));
}

// Reads as "expected an integer, found a string"; that is why the kind names carry their article.
void FormValue::WrongKind(FormValueKind expected) const
{
    Fail(String("expected ") + FormValueKindName(expected) + ", found " +
         FormValueKindName(Kind()));
}

int64_t FormValue::AsInt64() const
{
    return Get<int64_t>(FormValueKind::Integer);
}

// Checked before the cast, which would otherwise change the value: 2147483648 is refused,
// 2147483647 passes.
int32_t FormValue::AsInt() const
{
    int64_t value = AsInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Fail(std::to_string(value) + " does not fit in 32 bits");
    return static_cast<int32_t>(value);
}

// Takes an integer as well, because the lexer reads a number without fraction or exponent as one:
// 12 gives 12.0. WrongKind ends in a throw, so nothing is returned after it.
double FormValue::AsFloat() const
{
    if (auto* value = std::get_if<double>(&data_)) return *value;
    if (auto* value = std::get_if<int64_t>(&data_)) return static_cast<double>(*value);
    WrongKind(FormValueKind::Float);
}

const String& FormValue::AsString() const
{
    return Get<String>(FormValueKind::String);
}

const String& FormValue::AsIdent() const
{
    return Get<Identifier>(FormValueKind::Identifier).name;
}

// The two words are identifiers in a layout, not a value kind of their own; another identifier
// fails and is quoted.
bool FormValue::AsBool() const
{
    const String& name = AsIdent();
    if (SameText(name, "true")) return true;
    if (SameText(name, "false")) return false;
    Fail("expected True or False, found '" + name + "'");
}

const FormValue::Set& FormValue::AsSet() const
{
    return Get<Set>(FormValueKind::Set);
}

const FormValue::List& FormValue::AsList() const
{
    return Get<List>(FormValueKind::List);
}

const FormValue::Bytes& FormValue::AsBytes() const
{
    return Get<Bytes>(FormValueKind::Binary);
}

const FormValue::Collection& FormValue::AsCollection() const
{
    return Get<Collection>(FormValueKind::Collection);
}

// Compares names exactly, case included. The first match wins if a name occurs twice. The pointer
// leads into properties and lasts as long as that element stays in place.
const FormProperty* FormObject::Find(std::string_view propertyName) const
{
    for (const auto& property : properties)
        if (property.name == propertyName) return &property;
    return nullptr;
}

String FormErrorText(std::string_view source, int line, std::string_view message)
{
    return String(source) + ":" + std::to_string(line) + ": " + String(message);
}

}  // namespace platform
