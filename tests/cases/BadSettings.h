// Stored values the saver cannot take, as one table for the end-to-end tests of
// the Linux program (its settings file) and of the Windows program (the
// registry): each run says so in an error box, goes on, and keeps what was
// stored. Values are written as a REGEDIT4 file writes them.
#pragma once

#include <ostream>
#include <string>

namespace nocta::cases {

struct BadValues {
    const char* name;
    std::string times;       // the stored Times
    std::string fontSize;    // the stored FontSize
    std::string timesAfter;  // Times once the saver has ended; FontSize stays as it was
};

// A case is named by its name alone: its values may be a megabyte long.
inline void PrintTo(const BadValues& values, std::ostream* out)
{
    *out << values.name;
}

// The values that come after Times and FontSize: a silent run in yellow on dark blue.
inline const std::string kBadValuesRest =
    "\"FontColor\"=\"65535\"\n\"ScreenColor\"=\"6684672\"\n\"SoundSw\"=\"0\"\n";

inline const BadValues kBadValues[] = {
    // Times reads fine, so it is written back and counted; the reads stop at FontSize.
    {"NonNumericFontSize", "\"5\"", "\"big\"", "\"6\""},
    // Times that could not be read as text is neither written back nor
    // replaced by a count that started from nothing.
    {"DwordTimes", "dword:00000005", "\"24\"", "dword:00000005"},
    // A megabyte of digits: the box shows their head, at the size of a box
    // (the whole text would take the screen's width, after seconds of layout);
    // the store keeps them all.
    {"MegabyteFontSize", "\"5\"", "\"" + std::string(1 << 20, '9') + "\"", "\"6\""},
};

// The Nocta key's values of a case, in the order a REGEDIT4 file lists them.
inline std::string ValuesOf(const BadValues& values, const std::string& times)
{
    return "\"Times\"=" + times + "\n\"FontSize\"=" + values.fontSize + "\n" + kBadValuesRest;
}
inline std::string StoredValues(const BadValues& values)
{
    return ValuesOf(values, values.times);
}
inline std::string ValuesAfterwards(const BadValues& values)
{
    return ValuesOf(values, values.timesAfter);
}

}  // namespace nocta::cases
