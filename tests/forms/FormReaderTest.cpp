/*
 * Checks the layout reader and the picture decoder on short texts written out in the tests, with
 * no files involved. Read() parses a whole layout, ValueOf() wraps a single value in an object
 * with one property, and MessageOf() turns a thrown Exception into its message, so that good and
 * bad input can both be listed in tables. Error messages are compared in full, which makes their
 * wording and line numbers part of what the reader has to keep. The tests share no state and can
 * run in any order.
 */
#include "FormReader.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

using platform::DecodePictureData;
using platform::FormObject;
using platform::FormValue;
using platform::FormValueKind;
using platform::ReadForm;

namespace {

// The name given here is only a label for messages: it is the "Test.dfm" that the expected errors
// and Where() begin with.
FormObject Read(std::string_view text)
{
    return ReadForm(text, "Test.dfm");
}

// The value of `P` in a one-property layout; `P` sits on line 2.
FormValue ValueOf(const String& valueText)
{
    return Read("object A: TA\n  P = " + valueText + "\nend\n").properties.at(0).value;
}

// Catches only Exception; anything else thrown gets through and fails the test. An action that
// does not throw yields a text that equals no expected message, so a missing error shows up as a
// mismatch.
String MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no exception)";
}

TEST(FormReaderValues, Integers)
{
    // "$" introduces hexadecimal. The last two rows are the ends of the 64-bit range:
    // 9223372036854775808 fits only with its minus sign, so the sign has to count in the range
    // check.
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"394", 394},
        {"-12", -12},
        {"0", 0},
        {"$7FFFFFFF", 2147483647},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FormValue value = ValueOf(c.text);
        EXPECT_EQ(value.Kind(), FormValueKind::Integer);
        EXPECT_EQ(value.AsInt64(), c.expected);
    }
    // AsInt() narrows to 32 bits, and the lowest such value must still pass. One less is refused
    // in AccessorsNamePropertyKindAndLine.
    EXPECT_EQ(ValueOf("-2147483648").AsInt(), std::numeric_limits<int32_t>::min());
}

TEST(FormReaderValues, FloatsAndIntegersAsFloats)
{
    // The "7" row is an integer in the text: AsFloat() takes it too, while AsInt64() refuses a
    // float.
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"1.5", 1.5}, {"-0.25", -0.25}, {"2E3", 2000}, {"1.5e-2", 0.015}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Allows for rounding in the last places, as 0.015 has no exact binary form.
        EXPECT_DOUBLE_EQ(ValueOf(c.text).AsFloat(), c.expected);
    }
    EXPECT_EQ(ValueOf("1.5").Kind(), FormValueKind::Float);
}

TEST(FormReaderValues, StringsWithQuotesCodesAndConcatenation)
{
    // Two quotes inside a string stand for one, "#" gives a character by its code (hexadecimal
    // after "$"), and pieces join directly or, across lines, with "+". Codes above 127 come out as
    // UTF-8. The pair #55357#56832 is D83D DE00 in hexadecimal, which together make the one
    // character U+1F600 and so four bytes, not two characters of three.
    const struct {
        const char* text;
        // A String and not a char pointer, because the last row expects a zero byte at the front:
        // its length of 2 has to be given, or the text would end there.
        String expected;
    } cases[] = {
        {"'abc'", "abc"},
        {"''", ""},
        {"'it''s'", "it's"},
        {"''''", "'"},
        {"'abc'#10'def'", "abc\ndef"},
        {"#65325#65331' '#65328#12468#12471#12483#12463", "ＭＳ Ｐゴシック"},
        {"#$41#$3042", "Aあ"},
        {"#55357#56832", "\xF0\x9F\x98\x80"},  // a surrogate pair, as UTF-16 writers give it
        {"'x' +\n    'y'", "xy"},
        {"'a' + #10 +\n  'b'", "a\nb"},
        {"'ひつじが  1匹'", "ひつじが  1匹"},
        {"#0'a'", String("\0a", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueOf(c.text).AsString(), c.expected);
    }
}

// A dotted name is one identifier. True and False are identifiers as well, which AsBool()
// interprets without regard to case.
TEST(FormReaderValues, IdentifiersAndBooleans)
{
    EXPECT_EQ(ValueOf("clBtnFace").AsIdent(), "clBtnFace");
    EXPECT_EQ(ValueOf("Form1.Action1").AsIdent(), "Form1.Action1");
    EXPECT_TRUE(ValueOf("True").AsBool());
    EXPECT_TRUE(ValueOf("TRUE").AsBool());
    EXPECT_FALSE(ValueOf("false").AsBool());
}

TEST(FormReaderValues, Sets)
{
    using Set = FormValue::Set;
    // Elements keep the order of the text, and blanks inside the brackets do not matter.
    EXPECT_EQ(ValueOf("[fsBold, fsItalic]").AsSet(), (Set{"fsBold", "fsItalic"}));
    EXPECT_EQ(ValueOf("[ fsBold ]").AsSet(), (Set{"fsBold"}));
    EXPECT_EQ(ValueOf("[]").AsSet(), Set{});
}

TEST(FormReaderValues, ListsKeepTheirElementsAndLines)
{
    // Elements are parted by white space alone, without commas. The line break after 'a' therefore
    // starts a new element, while the "+" after 'b' draws 'c' into the same one: four elements,
    // not five.
    FormObject form = Read(
        "object A: TA\n  Lines.Strings = (\n    'a'\n    'b' +\n    'c'\n"
        "    1 clRed)\nend\n");
    const auto& list = form.properties.at(0).value.AsList();
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run when
    // it is shorter.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].AsString(), "a");
    EXPECT_EQ(list[1].AsString(), "bc");
    EXPECT_EQ(list[2].AsInt(), 1);
    EXPECT_EQ(list[3].AsIdent(), "clRed");
    EXPECT_EQ(list[1].Where(), "Test.dfm:4: Lines.Strings[1]");
    EXPECT_TRUE(ValueOf("()").AsList().empty());
}

TEST(FormReaderValues, BinaryAcrossLines)
{
    // Blanks and line breaks between digits are skipped, and both cases of letter are accepted.
    EXPECT_EQ(ValueOf("{\n    0A1b\n    ff}").AsBytes(), (FormValue::Bytes{0x0A, 0x1B, 0xFF}));
    EXPECT_TRUE(ValueOf("{}").AsBytes().empty());
}

TEST(FormReaderValues, Collections)
{
    // The second item is empty and its "end" touches the closing ">". Tag comes after the
    // collection to show that the reader goes on with the object's next property.
    FormObject form = Read(
        "object A: TA\n  Panels = <\n    item\n      Width = 50\n"
        "      Text = 'a'\n    end\n    item\n    end>\n  Tag = 1\nend\n");
    const auto& items = form.properties.at(0).value.AsCollection();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(items[0].properties.size(), 2u);
    EXPECT_EQ(items[0].line, 3);
    EXPECT_EQ(items[0].properties[0].name, "Width");
    EXPECT_EQ(items[0].properties[0].value.AsInt(), 50);
    EXPECT_EQ(items[0].properties[1].value.AsString(), "a");
    // The path names the collection, the index of the item and the property, and the line is the
    // property's own, not that of the item.
    EXPECT_EQ(items[0].properties[1].value.Where(), "Test.dfm:5: Panels[0].Text");
    EXPECT_TRUE(items[1].properties.empty());
    EXPECT_EQ(form.properties.at(1).name, "Tag");
    EXPECT_TRUE(ValueOf("<>").AsCollection().empty());
}

TEST(FormReaderTree, NestedObjectsInheritedAndFileOrder)
{
    // The lines end in CR LF here. The CR must neither end up in a value nor count as a line of
    // its own, which the line numbers checked below would show.
    FormObject form = Read(
        "inherited Form2: TForm2\r\n"
        "  Caption = 'Form2'\r\n"
        "  Font.Height = -12\r\n"
        "  Constraints.MinWidth = 100\r\n"
        "  object GroupBox1: TGroupBox\r\n"
        "    object Label1: TLabel\r\n"
        "      OnMouseUp = Label1MouseUp\r\n"
        "    end\r\n"
        "    inherited Button1: TButton\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object ColorDialog1: TColorDialog\r\n"
        "  end\r\n"
        "end\r\n");
    EXPECT_TRUE(form.inherited);
    EXPECT_EQ(form.name, "Form2");
    EXPECT_EQ(form.className, "TForm2");
    EXPECT_EQ(form.line, 1);
    ASSERT_EQ(form.properties.size(), 3u);
    // A dotted name stays one flat property; no nested object is made for Font or Constraints.
    EXPECT_EQ(form.properties[0].name, "Caption");
    EXPECT_EQ(form.properties[1].name, "Font.Height");
    EXPECT_EQ(form.properties[2].name, "Constraints.MinWidth");
    EXPECT_EQ(form.properties[2].line, 4);
    ASSERT_EQ(form.children.size(), 2u);
    const FormObject& group = form.children[0];
    EXPECT_EQ(group.name, "GroupBox1");
    EXPECT_EQ(group.line, 5);
    // The flag belongs to each object by its own keyword: GroupBox1 does not take it from the
    // inherited form around it, and Button1 has it inside a parent that does not.
    EXPECT_FALSE(group.inherited);
    ASSERT_EQ(group.children.size(), 2u);
    EXPECT_EQ(group.children[0].Find("OnMouseUp")->value.AsIdent(), "Label1MouseUp");
    EXPECT_EQ(group.children[0].Find("OnClick"), nullptr);
    EXPECT_TRUE(group.children[1].inherited);
    EXPECT_EQ(group.children[1].className, "TButton");
    EXPECT_EQ(form.children[1].name, "ColorDialog1");
    EXPECT_EQ(form.children[1].line, 12);
}

TEST(FormReaderErrors, AccessorsNamePropertyKindAndLine)
{
    const struct {
        const char* valueText;
        std::function<void(const FormValue&)> access;
        const char* expected;
    } cases[] = {
        {"'abc'", [](const FormValue& v) { v.AsInt(); },
         "Test.dfm:2: P: expected an integer, found a string"},
        {"4294967296", [](const FormValue& v) { v.AsInt(); },
         "Test.dfm:2: P: 4294967296 does not fit in 32 bits"},
        {"-2147483649", [](const FormValue& v) { v.AsInt(); },
         "Test.dfm:2: P: -2147483649 does not fit in 32 bits"},
        {"1.5", [](const FormValue& v) { v.AsInt64(); },
         "Test.dfm:2: P: expected an integer, found a float"},
        {"clRed", [](const FormValue& v) { v.AsBool(); },
         "Test.dfm:2: P: expected True or False, found 'clRed'"},
        {"'True'", [](const FormValue& v) { v.AsBool(); },
         "Test.dfm:2: P: expected an identifier, found a string"},
        {"clRed", [](const FormValue& v) { v.AsString(); },
         "Test.dfm:2: P: expected a string, found an identifier"},
        {"'x'", [](const FormValue& v) { v.AsFloat(); },
         "Test.dfm:2: P: expected a float, found a string"},
        {"[]", [](const FormValue& v) { v.AsBytes(); },
         "Test.dfm:2: P: expected binary data, found a set"},
        {"{00}", [](const FormValue& v) { v.AsSet(); },
         "Test.dfm:2: P: expected a set, found binary data"},
        {"<>", [](const FormValue& v) { v.AsList(); },
         "Test.dfm:2: P: expected a list, found a collection"},
        {"()", [](const FormValue& v) { v.AsCollection(); },
         "Test.dfm:2: P: expected a collection, found a list"},
        {"(\n 1\n 'two')", [](const FormValue& v) { v.AsList().at(1).AsInt(); },
         "Test.dfm:4: P[1]: expected an integer, found a string"},
        {"clFoo", [](const FormValue& v) { v.Fail("unknown colour " + v.AsIdent()); },
         "Test.dfm:2: P: unknown colour clFoo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueText);
        // Parsed outside MessageOf(), so that a syntax error cannot pass for the accessor's
        // message.
        FormValue value = ValueOf(c.valueText);
        EXPECT_EQ(MessageOf([&] { c.access(value); }), c.expected);
    }
}

TEST(FormReaderErrors, SyntaxErrorsNameLineAndExpectation)
{
    const struct {
        String text;
        String expected;
    } cases[] = {
        {"", "Test.dfm:1: expected 'object' or 'inherited', found end of text"},
        {"\n\nobjekt Form1: TForm1\nend\n",
         "Test.dfm:3: expected 'object' or 'inherited', found 'objekt'"},
        {"object A: TA\n  objekt B: TB\n  end\nend\n",
         "Test.dfm:2: unknown keyword 'objekt' (expected 'object', 'inherited', 'end' or a "
         "property followed by '=')"},
        {"object A TA\nend\n", "Test.dfm:1: expected ':' after the object name, found 'TA'"},
        {"object A.B: TA\nend\n", "Test.dfm:1: expected an object name, found 'A.B'"},
        {"object A: TA\n  object B: TB\n    Tag = 1\nend\n",
         "Test.dfm:4: 'end' missing for object A of line 1"},
        {"object A: TA\n  object B: TB\n    Tag = 1\n",
         "Test.dfm:3: 'end' missing for object B of line 2"},
        {"object A: TA\nend\nend\n",
         "Test.dfm:3: expected end of text after the root object's 'end', found 'end'"},
        {"object A: TA\n  Caption = 'abc\nend\n", "Test.dfm:2: unterminated string"},
        {"object A: TA\n  Caption = 'abc' +\nend\n",
         "Test.dfm:3: expected a string after '+', found 'end'"},
        {"object A: TA\n  Caption =\nend\n",
         "Test.dfm:3: expected a value for Caption, found 'end'"},
        {"object A: TA\n  Caption = #\nend\n", "Test.dfm:2: expected a character code after '#'"},
        {"object A: TA\n  Caption = #1114112\nend\n", "Test.dfm:2: character code out of range"},
        {"object A: TA\n  Caption = #56832\nend\n",
         "Test.dfm:2: character code #56832 is a lone surrogate"},
        {"object A: TA\n  Caption = #55357'x'\nend\n",
         "Test.dfm:2: character code #55357 is a lone surrogate"},
        {"object A: TA\n  Caption = '\xE3\x81'\nend\n", "Test.dfm:2: string is not valid UTF-8"},
        {"object A: TA\n  Caption = \xE3\x81\x82\nend\n",
         "Test.dfm:2: unexpected character byte 0xE3"},
        {"object A: TA\n  Data = {\n    0A1G}\nend\n",
         "Test.dfm:3: bad hex digit 'G' in the binary data of line 2"},
        {"object A: TA\n  Data = {\n    0A1B\n  Tag = 1\nend\n",
         "Test.dfm:4: bad hex digit 'T' in the binary data of line 2"},
        {"object A: TA\n  Data = {\n    0A1}\nend\n",
         "Test.dfm:3: odd number of hex digits in binary data"},
        {"object A: TA\n  Data = {\n    0A1B\n",
         "Test.dfm:2: '}' missing at the end of the binary data"},
        {"object A: TA\n  Tag = 99999999999999999999\nend\n", "Test.dfm:2: integer out of range"},
        {"object A: TA\n  Tag = 1.5d\nend\n",
         "Test.dfm:2: unexpected character 'd' after a number"},
        {"object A: TA\n  Tag = 1e999\nend\n", "Test.dfm:2: float out of range"},
        {"object A: TA\n  Tag = 1.\nend\n", "Test.dfm:2: unexpected character '.' after a number"},
        {"object A: TA\n  Tag = -\nend\n", "Test.dfm:2: unexpected character '-'"},
        {"object A: TA\n  Font.Style = [fsBold fsItalic]\nend\n",
         "Test.dfm:2: expected ',' or ']' in the set, found 'fsItalic'"},
        {"object A: TA\n  Font.Style = [fsBold,]\nend\n",
         "Test.dfm:2: expected a set element, found ']'"},
        {"object A: TA\n  Lines = (\n    'a'\n",
         "Test.dfm:2: ')' missing at the end of the list Lines"},
        {"object A: TA\n  Items = <\n    Width = 1\n  >\nend\n",
         "Test.dfm:3: expected 'item' or '>' in the collection Items, found 'Width'"},
        {"object A: TA\n  Items = <\n    item\n      Width = 1\n  >\nend\n",
         "Test.dfm:5: expected a property or 'end' in an item of Items, found '>'"},
        {"object A: TA\n  Font. = 1\nend\n", "Test.dfm:2: expected a name after 'Font.'"},
        {"object A: TA\n  object B: TB\n  end\n  Tag = 1\nend\n",
         "Test.dfm:4: property Tag after the child objects of A"},
        {"object A: TA\n  Tag = 1 = 2\nend\n",
         "Test.dfm:2: expected a property, 'object', 'inherited' or 'end', found '='"},
    };
    // The character code rows test limits: 1114112 is hexadecimal 110000, one past the last
    // Unicode character. 56832 is the second half of a surrogate pair without a first, and 55357 a
    // first half followed by something other than a second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The parsed form is thrown away; only the message counts here.
        EXPECT_EQ(MessageOf([&] { Read(c.text); }), c.expected);
    }
}

TEST(FormReaderErrors, DeepNestingIsRefusedNotOverflowed)
{
    // None of these objects is closed. The nesting error must still come before any complaint
    // about a missing "end", because the reader has to stop on the way down, before the recursion
    // gets deep.
    String text;
    for (int i = 0; i < 100; ++i)
        text += "object A" + std::to_string(i) + ": TA\n";
    EXPECT_EQ(MessageOf([&] { Read(text); }), "Test.dfm:66: nesting deeper than 64 levels");
    EXPECT_EQ(MessageOf([&] { ValueOf(String(100, '(')); }),
              "Test.dfm:2: nesting deeper than 64 levels");
}

// Picture data as the designer stores it: short-string class name, then a
// 32-bit little-endian count and that many bytes.
FormValue PictureValue(const String& hex)
{
    // Goes through the reader instead of building a value by hand, so the value carries the
    // property name and line that the decoder's errors show.
    return ValueOf("{" + hex + "}");
}

TEST(PictureData, DecodesClassNameAndFile)
{
    // The first row reads: 0A, a name of 10 bytes; the bytes of TJPEGImage; 03000000, the count 3
    // with its lowest byte first; then FF D8 FF. The TIcon row has a count of 0, which is valid
    // and gives no bytes.
    const struct {
        const char* hex;
        const char* className;
        FormValue::Bytes bytes;
    } cases[] = {
        {"0A544A504547496D61676503000000FFD8FF", "TJPEGImage", {0xFF, 0xD8, 0xFF}},
        {"07544269746D6170020000004D42", "TBitmap", {0x4D, 0x42}},
        {"055449636F6E00000000", "TIcon", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        auto picture = DecodePictureData(PictureValue(c.hex));
        EXPECT_EQ(picture.className, c.className);
        EXPECT_EQ(picture.bytes, c.bytes);
    }
}

TEST(PictureData, BadDataNamesTheProperty)
{
    // The count has to match what follows exactly: 10 or 4294967295 with 3 bytes left is too many,
    // and 1 leaves 2 bytes over. The large count, FFFFFFFF, would be -1 if taken as signed and so
    // slip under a plain upper limit. A name length of 0 gets the same message as a name that is
    // cut short, and a class that is not known is refused even when its data are well formed.
    const struct {
        const char* valueText;
        const char* expected;
    } cases[] = {
        {"{0A544A504547496D6167650A000000FFD8FF}",
         "Test.dfm:2: P: picture byte count 10 exceeds the 3 bytes that follow"},
        {"{0A544A504547496D616765FFFFFFFFFFD8FF}",
         "Test.dfm:2: P: picture byte count 4294967295 exceeds the 3 bytes that follow"},
        {"{0A544A504547496D61676501000000FFD8FF}",
         "Test.dfm:2: P: 2 bytes after the end of the picture"},
        {"{0A544A504547496D6167650300}",
         "Test.dfm:2: P: picture byte count missing after TJPEGImage"},
        {"{0A544A5045}", "Test.dfm:2: P: picture class name runs past the end of the data"},
        {"{00}", "Test.dfm:2: P: picture class name runs past the end of the data"},
        {"{}", "Test.dfm:2: P: picture data is empty"},
        {"{0954506E67496D61676500000000}", "Test.dfm:2: P: unknown picture class TPngImage"},
        {"{03E38182}", "Test.dfm:2: P: picture class name is not a name"},
        {"'TJPEGImage'", "Test.dfm:2: P: expected binary data, found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueText);
        // The hex itself is valid in every row, so parsing succeeds and the message compared below
        // can only come from DecodePictureData().
        FormValue value = ValueOf(c.valueText);
        EXPECT_EQ(MessageOf([&] { DecodePictureData(value); }), c.expected);
    }
}

}  // namespace
