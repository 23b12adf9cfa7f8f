/*
 * Reads string values out of a registry text file and composes or writes such files. RawValue
 * scans the file line by line, tracks whether the current section is the wanted key, and returns
 * the text after the equals sign; Value then accepts that text only if it is one complete quoted
 * string. Nothing is cached, so each lookup sees the file as it is on disk at that moment.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Process.h"

namespace e2e {
namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is dropped too, since getline leaves it on lines that end in CRLF.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A quoted text with the format's escapes \\ and \" at the front of `text`, consumed.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    // On failure `text` is left untouched; it is shortened only once the closing quote is found.
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string out;
    for (size_t at = 1; at < text.size(); ++at) {
        if (text[at] == '"') {
            text.remove_prefix(at + 1);
            return out;
        }
        // The character after a backslash is taken literally, so an escaped quote does not end the
        // text: "a\"b" gives a"b.
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        out += text[at];
    }
    return std::nullopt;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

SettingsFile SettingsFile::InWineRegistry(std::filesystem::path userReg, std::string_view wineKey)
{
    SettingsFile file(std::move(userReg));
    file.wine_ = true;
    file.wineKey_ = wineKey;
    return file;
}

bool SettingsFile::Exists() const
{
    return std::filesystem::exists(file_);
}

std::string SettingsFile::Bytes() const
{
    return ReadFileBytes(file_);
}

std::optional<std::string> SettingsFile::RawValue(std::string_view name) const
{
    std::istringstream lines(Bytes());
    bool inKey = false;
    for (std::string line; std::getline(lines, line);) {
        std::string_view body = Trim(line);
        if (body.starts_with('[')) {
            if (wine_) {
                // [Software\\Kelvane\\Nocta] 1797494210
                const auto close = body.find(']');
                // The key ends at the first bracket, and the time after it is ignored. With the
                // bracket at index `close`, the name is the close - 1 characters from index 1.
                inKey = close != std::string_view::npos &&
                        EqualsIgnoringCase(body.substr(1, close - 1), wineKey_);
            } else {
                inKey = body.ends_with(']') &&
                        EqualsIgnoringCase(body.substr(1, body.size() - 2), kSettingsKey);
            }
            // A header of any other key has cleared inKey, so values below it are skipped.
            continue;
        }
        if (!inKey) continue;
        const auto valueName = TakeQuoted(body);
        if (!valueName || !EqualsIgnoringCase(*valueName, name)) continue;
        body = Trim(body);
        if (!body.starts_with('=')) continue;
        return std::string(Trim(body.substr(1)));
    }
    return std::nullopt;
}

std::optional<std::string> SettingsFile::Value(std::string_view name) const
{
    const auto raw = RawValue(name);
    if (!raw) return std::nullopt;
    std::string_view rest = *raw;
    auto text = TakeQuoted(rest);
    // Text left over after the closing quote makes the value malformed, and it is refused rather
    // than cut short.
    if (!text || !Trim(rest).empty()) return std::nullopt;
    return text;
}

void SettingsFile::Write(const std::string& bytes) const
{
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) ADD_FAILURE() << "could not write " << file_;
}

std::string SettingsFile::Compose(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string text = "REGEDIT4\n\n[" + std::string(kSettingsKey) + "]\n";
    for (const auto& [name, value] : values)
        text += Quote(name) + "=" + Quote(value) + "\n";
    return text;
}

}  // namespace e2e
