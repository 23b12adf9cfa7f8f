// The fixture template, embedded at build time by nocta_embed_pictures, read
// back with the layout reader: a layout like the saver window's, with picture
// files put into it.
#include "FormReader.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using platform::DecodePictureData;
using platform::FormObject;
using platform::ReadForm;

namespace {

// Reads in binary mode, so the bytes can be compared with the fixtures unchanged. A file that
// cannot be opened fails the test with its path but does not stop it: the result is then an empty
// string.
String ReadFile(const String& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return String(std::istreambuf_iterator<char>(in), {});
}

// The same bytes as unsigned values, the form in which the reader and the picture decoder return
// binary data.
std::vector<uint8_t> Fixture(const char* name)
{
    String text = ReadFile(String(NOCTA_FORMS_FIXTURES) + "/" + name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every test gets a fixture object of its own, so the layout is read and parsed anew each time.
// `text` has to stay declared before `form`, whose initialiser parses it.
class EmbeddedLayout : public testing::Test {
protected:
    String text = ReadFile(NOCTA_EMBEDDED_LAYOUT);
    FormObject form = ReadForm(text, "Saver.dfm");

    // Looks among the direct children of the form only. An unknown name throws instead of giving
    // null, so callers can use the result at once; the reference is good as long as `form` is.
    const FormObject& Child(const String& name) const
    {
        for (const auto& child : form.children)
            if (child.name == name) return child;
        throw Exception("no child " + name);
    }
};

// Goes the whole way round: the picture files were written into the layout as hex, and decoding
// must give back the class name and exactly the bytes of each file.
TEST_F(EmbeddedLayout, PicturesCarryClassSizeAndTheFilesBytes)
{
    auto jpeg = DecodePictureData(Child("Image2").Find("Picture.Data")->value);
    EXPECT_EQ(jpeg.className, "TJPEGImage");
    EXPECT_EQ(jpeg.bytes, Fixture("picture.bin"));

    auto bitmap = DecodePictureData(Child("Image3").Find("Picture.Data")->value);
    EXPECT_EQ(bitmap.className, "TBitmap");
    EXPECT_EQ(bitmap.bytes, Fixture("raw64.bin"));
}

// Icon.Data has no class name or byte count in front, so it is compared without
// DecodePictureData(). Image4 shows that a picture property may be present and yet hold no bytes.
TEST_F(EmbeddedLayout, RawDataIsTheFileAlone)
{
    EXPECT_EQ(form.Find("Icon.Data")->value.AsBytes(), Fixture("raw64.bin"));
    EXPECT_TRUE(Child("Image4").Find("Picture.Data")->value.AsBytes().empty());
}

// Two upper-case digits a byte, high half first: 0x4A gives digits[4] and digits[10], "4A". The
// case matters because the result is searched for in the layout's text.
String Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    String hex;
    for (uint8_t byte : bytes)
        hex += String{digits[byte >> 4], digits[byte & 15]};
    return hex;
}

// Data lines as the designer writes them: 64 hex digits, indented two more
// than the property, the closing brace right after the last digit.
TEST_F(EmbeddedLayout, HexLinesLookLikeTheDesigners)
{
    // 1 + 10 + 4 + 70 bytes: two full lines and 42 digits.
    String picture =
        "0A544A504547496D616765"
        "46000000" +
        Hex(Fixture("picture.bin"));
    // The 85 bytes make 170 digits, cut at 64 and 128 with 42 left over. In front of the file
    // stand 0A, the length of the class name, and 46000000, the count 70 with its lowest byte
    // first. The "end" that follows makes the property the last of its object.
    EXPECT_NE(text.find("    Picture.Data = {\n"
                        "      " +
                        picture.substr(0, 64) +
                        "\n"
                        "      " +
                        picture.substr(64, 64) +
                        "\n"
                        "      " +
                        picture.substr(128) +
                        "}\n"
                        "  end\n"),
              String::npos);

    // Exactly two lines: no empty line before the brace.
    String raw = Hex(Fixture("raw64.bin"));
    // A form's own property is indented two less than a child's, and its data lines likewise. The
    // KeyPreview line after the brace shows that the next property follows directly.
    EXPECT_NE(text.find("  Icon.Data = {\n"
                        "    " +
                        raw.substr(0, 64) +
                        "\n"
                        "    " +
                        raw.substr(64) +
                        "}\n"
                        "  KeyPreview = True\n"),
              String::npos);

    // With no digit to follow, the closing brace gets a line of its own, at the indent of the data
    // lines.
    EXPECT_NE(text.find("    Picture.Data = {\n      }\n"), String::npos);
}

TEST_F(EmbeddedLayout, LinesAreCountedAcrossBinaryData)
{
    size_t at = text.find("  object Image4: TImage");
    ASSERT_NE(at, String::npos);
    // Counts the newlines before the match, plus one as lines start at 1. Image4 comes after the
    // pictures of Image2 and Image3, so a reader that missed the line breaks inside braces would
    // report too small a number.
    auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n');
    EXPECT_EQ(Child("Image4").line, line);
}

TEST_F(EmbeddedLayout, SaverWindowDescription)
{
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.Find("BorderStyle")->value.AsIdent(), "bsNone");
    EXPECT_EQ(form.Find("WindowState")->value.AsIdent(), "wsMaximized");
    EXPECT_TRUE(form.Find("KeyPreview")->value.AsBool());
    EXPECT_FALSE(form.Find("OldCreateOrder")->value.AsBool());
    EXPECT_EQ(form.Find("Font.Height")->value.AsInt(), -12);
    EXPECT_EQ(form.Find("Font.Name")->value.AsString(), "ＭＳ Ｐゴシック");
    EXPECT_TRUE(form.Find("Font.Style")->value.AsSet().empty());
    EXPECT_EQ(form.Find("OnCreate")->value.AsIdent(), "FormCreate");

    std::vector<String> names;
    for (const auto& child : form.children)
        names.push_back(child.name + ": " + child.className);
    // Compares the whole list, so a child that is missing, added or out of file order fails here.
    EXPECT_EQ(names, (std::vector<String>{"Label1: TLabel", "Timer1: TTimer", "Label2: TLabel",
                                          "Timer2: TTimer", "Image1: TImage", "Image2: TImage",
                                          "Image3: TImage", "Image4: TImage"}));

    EXPECT_EQ(Child("Timer1").Find("Interval")->value.AsInt(), 10000);
    // Find() gives null for a property that the layout leaves out; the reader supplies no default
    // interval.
    EXPECT_EQ(Child("Timer2").Find("Interval"), nullptr);
    EXPECT_EQ(Child("Timer2").Find("OnTimer")->value.AsIdent(), "Timer2Timer");
    const FormObject& label2 = Child("Label2");
    EXPECT_EQ(label2.Find("Font.Name")->value.AsString(), "ＭＳ 明朝");
    EXPECT_EQ(label2.Find("Font.Style")->value.AsSet(), (std::vector<String>{"fsBold"}));
    EXPECT_FALSE(label2.Find("Visible")->value.AsBool());
}

}  // namespace
