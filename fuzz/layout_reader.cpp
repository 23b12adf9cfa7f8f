// The layout reader: any bytes as the text of a stored layout. It gives a tree
// or raises Exception with an ASCII message that names the source and a line;
// every accessor of every value, and the picture data inside binary values,
// answer or raise Exception the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FormReader.h"
#include "Graphics.h"

namespace {

constexpr std::string_view kSource = "FUZZ";

[[noreturn]] void Broken(const char* what, const std::string& message)
{
    std::fprintf(stderr, "layout_reader: %s: %s\n", what, message.c_str());
    std::abort();
}

// "FUZZ:<line>: ..." in printable ASCII, with a line the text has.
void CheckMessage(const Exception& error, int lines)
{
    const std::string& message = error.Message();
    for (const char c : message)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            Broken("a message that is not printable ASCII", message);
    if (!message.starts_with(std::string(kSource) + ":"))
        Broken("a message that does not name the source", message);
    const int line = std::atoi(message.c_str() + kSource.size() + 1);
    if (line < 1 || line > lines) Broken("a message that names no line of the text", message);
}

template <class Read>
void Try(Read read, int lines)
{
    try {
        read();
    } catch (const Exception& error) {
        CheckMessage(error, lines);
    }
}

void Visit(const platform::FormValue& value, int lines)
{
    Try([&] { value.AsInt64(); }, lines);
    Try([&] { value.AsInt(); }, lines);
    Try([&] { value.AsFloat(); }, lines);
    Try([&] { value.AsString(); }, lines);
    Try([&] { value.AsIdent(); }, lines);
    Try([&] { value.AsBool(); }, lines);
    Try([&] { value.AsSet(); }, lines);
    Try([&] { value.AsBytes(); }, lines);
    Try([&] { value.AsCollection(); }, lines);
    Try([&] { platform::DecodePictureData(value); }, lines);
    if (value.Kind() == platform::FormValueKind::List)
        for (const platform::FormValue& element : value.AsList())
            Visit(element, lines);
    if (value.Kind() == platform::FormValueKind::Collection)
        for (const platform::FormCollectionItem& item : value.AsCollection())
            for (const platform::FormProperty& property : item.properties)
                Visit(property.value, lines);
}

void Visit(const platform::FormObject& object, int lines)
{
    for (const platform::FormProperty& property : object.properties) {
        if (object.Find(property.name) == nullptr)
            Broken("a property that Find misses", property.name);
        Visit(property.value, lines);
    }
    for (const platform::FormObject& child : object.children)
        Visit(child, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (const char c : text)
        lines += c == '\n';
    try {
        Visit(platform::ReadForm(text, kSource), lines);
    } catch (const Exception& error) {
        CheckMessage(error, lines);
    }
    return 0;
}
