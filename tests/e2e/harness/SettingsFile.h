// The program's settings as it stores them on Linux: a REGEDIT4 text file;
// or on Windows, under Wine: the Nocta key of the prefix's user.reg.
// The reader here is deliberately separate from the program's own, so that
// a test reads back what was written, not what the program thinks it wrote.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

inline constexpr std::string_view kSettingsKey = "HKEY_CURRENT_USER\\software\\Kelvane\\Nocta";
// The same key as Wine's user.reg names it: below HKEY_CURRENT_USER, each
// backslash doubled, and the time of its last change after the bracket.
inline constexpr std::string_view kWineSettingsKey = "Software\\\\Kelvane\\\\Nocta";

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}
    // The settings in a Wine prefix's registry of the user (<prefix>/user.reg),
    // as the server last wrote it to disk; or another key there, as user.reg
    // names it (kWineSettingsKey's form).
    static SettingsFile InWineRegistry(std::filesystem::path userReg,
                                       std::string_view wineKey = kWineSettingsKey);

    const std::filesystem::path& Path() const { return file_; }
    bool Exists() const;
    std::string Bytes() const;  // empty when it is missing

    // The text of the string value `name` ("Times", ...) in the Nocta key (or
    // the Wine key given);
    // nothing when the file, the key or the value is missing, or the value is
    // not a string (dword:, hex:). Key and value names ignore ASCII case.
    std::optional<std::string> Value(std::string_view name) const;
    // What stands after "name"= in the Nocta key, unparsed: "\"5\"", "dword:00000005".
    std::optional<std::string> RawValue(std::string_view name) const;

    // Replaces the file (creating its folders) with exactly these bytes.
    void Write(const std::string& bytes) const;
    // A file with the Nocta key holding these string values, in this order.
    static std::string Compose(const std::vector<std::pair<std::string, std::string>>& values);

private:
    std::filesystem::path file_;
    bool wine_ = false;
    std::string wineKey_;
};

}  // namespace e2e
