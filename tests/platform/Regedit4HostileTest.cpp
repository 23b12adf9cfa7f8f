// The registry file as other tools leave it: exported by the registry editor
// of Windows in UTF-16, or damaged in that encoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "RegistryFile.h"

namespace {

// A UTF-16LE file with its byte-order mark.
std::string Utf16File(std::u16string_view text)
{
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// What the registry editor of Windows exports: CRLF, other keys around ours,
// text beyond ASCII and beyond the basic plane.
const std::u16string kExport =
    u"Windows Registry Editor Version 5.00\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Other]\r\n"
    u"\"Caf\u00e9\"=\"\u65e5\u672c \U0001F411\"\r\n"
    u"\r\n"
    u"[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\r\n"
    u"\"Times\"=\"5\"\r\n"
    u"\"FontSize\"=hex(1):32,00,34,00,00,00\r\n"
    u"\r\n";

class Utf16RegistryFile : public RegistryFile {
protected:
    void Store(const std::string& bytes) const { WriteBytes(file(), bytes); }
    std::string Stored() const { return ReadBytes(file()); }

    static String Read(const String& name)
    {
        return RegistryFile::Read("\\Software\\Kelvane\\Nocta", name);
    }
    static bool Write(const String& name, const String& text)
    {
        return RegistryFile::Write("\\Software\\Kelvane\\Nocta", name, text);
    }
};

TEST_F(Utf16RegistryFile, AnExportIsReadAndStaysUtf16WhenAValueIsWritten)
{
    Store(Utf16File(kExport));
    EXPECT_EQ(Read("Times"), "5");
    // Its text given as bytes is UTF-16 too.
    EXPECT_EQ(Read("FontSize"), "24");

    ASSERT_TRUE(Write("Times", "6"));
    std::u16string counted = kExport;
    counted.replace(counted.find(u"\"5\""), 3, u"\"6\"");
    EXPECT_EQ(Stored(), Utf16File(counted));

    // A new value takes the file's line breaks; a text with a line break is
    // UTF-16 bytes in this format.
    ASSERT_TRUE(Write("Note", "a\nb"));
    EXPECT_EQ(Read("Note"), "a\nb");
    std::u16string noted = counted;
    noted.insert(noted.find(u"\r\n\r\n", noted.find(u"FontSize")),
                 u"\r\n\"Note\"=hex(1):61,00,0a,00,62,00,00,00");
    EXPECT_EQ(Stored(), Utf16File(noted));
}

TEST_F(Utf16RegistryFile, ATextThatUtf16CannotHoldIsRefusedAndTheFileKept)
{
    Store(Utf16File(kExport));
    EXPECT_FALSE(Write("Times", "\xff"));
    EXPECT_EQ(Stored(), Utf16File(kExport));
}

// Damaged UTF-16 cannot be read back byte for byte, so it is not read, and
// nothing is written over it.
TEST_F(Utf16RegistryFile, DamagedUtf16IsNeitherReadNorRewritten)
{
    for (const std::string& damaged : {Utf16File(kExport) + "\n", Utf16File(kExport + u"\xdc00"),
                                       Utf16File(kExport + u"\xd800")}) {
        Store(damaged);
        EXPECT_EQ(Read("Times"), "<no key>");
        EXPECT_FALSE(Write("Times", "6"));
        EXPECT_EQ(Stored(), damaged);
    }
}

}  // namespace
