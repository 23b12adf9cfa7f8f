// The reader of stored form layouts: the form designer's text form
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object Label1: TLabel
//       Caption = 'Label1'
//     end
//   end
//
// parsed into a tree of objects with their properties in file order. The
// tree knows nothing of controls: whoever builds the form decides what a
// class or a property means. Every error names the source, the line and what
// was expected, in ASCII so that the error box can show it on any code page.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "SysUtils.h"

namespace platform {

struct FormProperty;

enum class FormValueKind { Integer, Float, String, Identifier, Set, List, Binary, Collection };

// "an integer", "a string", ... for messages.
const char* FormValueKindName(FormValueKind kind);

// One `item ... end` of a collection value `< ... >`.
struct FormCollectionItem {
    std::vector<FormProperty> properties;
    int line = 0;
};

// The value of one property. The accessors check the kind and raise Exception
// "Unit1.dfm:12: Font.Height: expected an integer, found a string".
class FormValue {
public:
    using Set = std::vector<String>;
    using List = std::vector<FormValue>;
    using Bytes = std::vector<uint8_t>;
    using Collection = std::vector<FormCollectionItem>;

    struct Identifier {
        String name;
    };
    using Data = std::variant<int64_t, double, String, Identifier, Set, List, Bytes, Collection>;

    FormValue() = default;
    FormValue(Data data, String where);

    FormValueKind Kind() const { return static_cast<FormValueKind>(data_.index()); }
    const Data& Raw() const { return data_; }
    // "source:line: Property" of the property this value belongs to.
    const String& Where() const { return where_; }

    int64_t AsInt64() const;
    // The integer, which must fit in signed 32 bits.
    int32_t AsInt() const;
    // A float, or an integer taken as one.
    double AsFloat() const;
    const String& AsString() const;
    const String& AsIdent() const;
    // The identifiers True and False, in any letter case.
    bool AsBool() const;
    const Set& AsSet() const;
    const List& AsList() const;
    const Bytes& AsBytes() const;
    const Collection& AsCollection() const;

    // Raises Exception "Where(): message", for the builder's own complaints
    // about a value ("unknown colour 'clFoo'").
    [[noreturn]] void Fail(std::string_view message) const;

private:
    [[noreturn]] void WrongKind(FormValueKind expected) const;

    template <class T>
    const T& Get(FormValueKind kind) const
    {
        if (const T* value = std::get_if<T>(&data_)) return *value;
        WrongKind(kind);
    }

    Data data_;
    String where_;
};

struct FormProperty {
    String name;  // dotted: "Font.Height", "Picture.Data", "Constraints.MinWidth"
    FormValue value;
    int line = 0;
};

// Defined once FormProperty is complete: moving the data may destroy a
// collection, whose items hold properties.
inline FormValue::FormValue(Data data, String where)
    : data_(std::move(data)), where_(std::move(where))
{
}

struct FormObject {
    String name;
    String className;
    bool inherited = false;                // written `inherited Name: TClass`
    std::vector<FormProperty> properties;  // in file order
    std::vector<FormObject> children;      // in file order
    int line = 0;

    // The first property of that exact name, or nullptr.
    const FormProperty* Find(std::string_view propertyName) const;
};

// "source:line: message", the form of every message about a layout.
String FormErrorText(std::string_view source, int line, std::string_view message);

// Parses a whole layout (UTF-8): exactly one root object. Raises Exception
// "source:line: ..." on the first syntax error.
FormObject ReadForm(std::string_view text, std::string_view sourceName);

// Whether `text` is a name as a layout writes one: a letter or '_', then
// letters, digits and '_'.
bool IsFormName(std::string_view text);

}  // namespace platform
