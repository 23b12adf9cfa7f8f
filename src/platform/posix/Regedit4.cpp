#include "Regedit4.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform::regedit4 {
namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

struct Line {
    size_t begin = 0;
    size_t contentEnd = 0;  // before "\n" or "\r\n"
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Up to `maxDigits` hex digits at the front of `text`, consumed.
std::optional<uint32_t> TakeHex(std::string_view& text, size_t maxDigits)
{
    uint32_t value = 0;
    size_t count = 0;
    while (count < text.size() && count < maxDigits && HexValue(text[count]) >= 0) {
        value = value * 16 + static_cast<uint32_t>(HexValue(text[count]));
        ++count;
    }
    if (count == 0) return std::nullopt;
    text.remove_prefix(count);
    return value;
}

// A quoted text at the front of `text` (which starts with '"'), consumed.
// The format's only escapes are \\ and \".
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    std::string out;
    size_t at = 1;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            text.remove_prefix(at + 1);
            return out;
        }
        if (c == '\\') {
            if (at + 1 >= text.size() || (text[at + 1] != '\\' && text[at + 1] != '"')) {
                return std::nullopt;
            }
            out += text[at + 1];
            at += 2;
            continue;
        }
        out += c;
        ++at;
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

std::string HexByte(uint8_t byte)
{
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

bool PathsEqual(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const std::string& x, const std::string& y) { return EqualsIgnoringCase(x, y); });
}

bool IsPrefixOf(const std::vector<std::string>& prefix, const std::vector<std::string>& path)
{
    return prefix.size() <= path.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::string& x, const std::string& y) { return EqualsIgnoringCase(x, y); });
}

bool HasLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::optional<Document> Document::Parse(std::string text)
{
    Document doc;
    doc.text_ = std::move(text);
    const std::string& t = doc.text_;
    if (t.empty()) return doc;

    std::vector<Line> lines;
    for (size_t pos = 0; pos < t.size();) {
        const size_t newline = t.find('\n', pos);
        size_t contentEnd = newline == std::string::npos ? t.size() : newline;
        if (contentEnd > pos && t[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back({pos, contentEnd});
        pos = newline == std::string::npos ? t.size() : newline + 1;
    }
    const auto content = [&](size_t index) {
        return std::string_view(t).substr(lines[index].begin,
                                          lines[index].contentEnd - lines[index].begin);
    };

    std::string_view header = content(0);
    if (header.starts_with(kUtf8Bom)) header.remove_prefix(kUtf8Bom.size());
    if (TrimBlanks(header) != "REGEDIT4") return std::nullopt;

    for (size_t index = 1; index < lines.size(); ++index) {
        std::string_view body = content(index);
        while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
        if (body.empty() || body.front() == ';') continue;

        if (body.front() == '[') {
            const size_t close = body.rfind(']');
            if (close == std::string_view::npos || !TrimBlanks(body.substr(close + 1)).empty()) {
                return std::nullopt;
            }
            const std::string_view inner = body.substr(1, close - 1);
            // "[-key]" deletes a key on import; a store has no use for it.
            if (inner.empty() || inner.front() == '-') return std::nullopt;
            Section section;
            size_t start = 0;
            for (;;) {
                const size_t slash = inner.find('\\', start);
                const std::string_view name = inner.substr(start, slash - start);
                if (name.empty()) return std::nullopt;
                if (start == 0) {
                    section.root = name;
                } else {
                    section.path.emplace_back(name);
                }
                if (slash == std::string_view::npos) break;
                start = slash + 1;
            }
            section.insertAt = lines[index].contentEnd;
            doc.sections_.push_back(std::move(section));
            continue;
        }

        if (body.front() != '"' && body.front() != '@') return std::nullopt;
        if (doc.sections_.empty()) return std::nullopt;
        Entry entry;
        entry.begin = lines[index].begin;
        if (body.front() == '@') {
            body.remove_prefix(1);
        } else {
            auto name = TakeQuoted(body);
            if (!name) return std::nullopt;
            entry.name = std::move(*name);
        }
        while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
        if (body.empty() || body.front() != '=') return std::nullopt;
        body.remove_prefix(1);
        while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
        entry.dataBegin = static_cast<size_t>(body.data() - t.data());

        std::vector<uint8_t>& data = entry.value.data;
        if (!body.empty() && body.front() == '"') {
            auto value = TakeQuoted(body);
            if (!value || !TrimBlanks(body).empty()) return std::nullopt;
            entry.value.type = kRegSz;
            data.assign(value->begin(), value->end());
            data.push_back(0);
        } else if (StartsWithIgnoringCase(body, "dword:")) {
            body.remove_prefix(6);
            const auto number = TakeHex(body, 8);
            if (!number || !TrimBlanks(body).empty()) return std::nullopt;
            entry.value.type = kRegDword;
            for (int shift = 0; shift < 32; shift += 8) {
                data.push_back(static_cast<uint8_t>(*number >> shift));
            }
        } else if (StartsWithIgnoringCase(body, "hex")) {
            body.remove_prefix(3);
            entry.value.type = kRegBinary;
            if (!body.empty() && body.front() == '(') {
                body.remove_prefix(1);
                const auto type = TakeHex(body, 8);
                if (!type || body.empty() || body.front() != ')') return std::nullopt;
                body.remove_prefix(1);
                entry.value.type = *type;
            }
            if (body.empty() || body.front() != ':') return std::nullopt;
            body.remove_prefix(1);
            // Comma-separated bytes; a backslash at the end of a line carries
            // the list on to the next one.
            bool expectByte = true;
            for (;;) {
                while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
                if (body.empty()) break;
                if (body.front() == '\\') {
                    if (!TrimBlanks(body.substr(1)).empty() || index + 1 >= lines.size()) {
                        return std::nullopt;
                    }
                    body = content(++index);
                } else if (body.front() == ',') {
                    if (expectByte) return std::nullopt;
                    expectByte = true;
                    body.remove_prefix(1);
                } else {
                    const auto byte = TakeHex(body, 2);
                    if (!byte || !expectByte) return std::nullopt;
                    data.push_back(static_cast<uint8_t>(*byte));
                    expectByte = false;
                }
            }
        } else {
            return std::nullopt;
        }
        entry.end = lines[index].contentEnd;
        doc.sections_.back().insertAt = entry.end;
        doc.sections_.back().entries.push_back(std::move(entry));
    }
    doc.crlf_ = lines[0].contentEnd < t.size() && t[lines[0].contentEnd] == '\r';
    return doc;
}

bool Document::IsOurs(const Section& section) const
{
    return EqualsIgnoringCase(section.root, kCurrentUser);
}

std::string Document::LineBreak() const { return crlf_ ? "\r\n" : "\n"; }

bool Document::HasKey(const registry::KeyPath& key) const
{
    if (key.empty()) return true;
    return std::any_of(sections_.begin(), sections_.end(), [&](const Section& section) {
        return IsOurs(section) && IsPrefixOf(key, section.path);
    });
}

std::optional<registry::Value> Document::Find(const registry::KeyPath& key,
                                              std::string_view name) const
{
    // A name given twice means what an import would leave: the last one.
    std::optional<registry::Value> found;
    for (const Section& section : sections_) {
        if (!IsOurs(section) || !PathsEqual(section.path, key)) continue;
        for (const Entry& entry : section.entries) {
            if (EqualsIgnoringCase(entry.name, name)) found = entry.value;
        }
    }
    return found;
}

bool Document::Replace(size_t begin, size_t end, std::string_view with)
{
    std::string edited = text_.substr(0, begin);
    edited += with;
    edited += std::string_view(text_).substr(end);
    auto parsed = Parse(std::move(edited));
    if (!parsed) return false;
    *this = std::move(*parsed);
    return true;
}

bool Document::AppendSection(const registry::KeyPath& key)
{
    for (const std::string& name : key) {
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == '\\';
            })) {
            return false;
        }
    }
    // Keys that exist keep the spelling they were created with.
    std::string header = "[";
    const auto ours = std::find_if(sections_.begin(), sections_.end(),
                                   [&](const Section& section) { return IsOurs(section); });
    header += ours != sections_.end() ? ours->root : std::string(kCurrentUser);
    for (size_t level = 0; level < key.size(); ++level) {
        const registry::KeyPath prefix(key.begin(), key.begin() + static_cast<ptrdiff_t>(level) + 1);
        const auto existing = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) {
            return IsOurs(s) && IsPrefixOf(prefix, s.path);
        });
        header += "\\" + (existing != sections_.end() ? existing->path[level] : key[level]);
    }
    header += "]";

    const std::string br = LineBreak();
    std::string addition;
    if (text_.empty()) addition = "REGEDIT4" + br;
    if (!text_.empty() && text_.back() != '\n') addition += br;
    const std::string joined = text_ + addition;
    const bool endsWithBlankLine = joined.ends_with("\n\n") || joined.ends_with("\n\r\n");
    if (!endsWithBlankLine) addition += br;
    addition += header + br;
    return Replace(text_.size(), text_.size(), addition);
}

bool Document::AddKey(const registry::KeyPath& key)
{
    return HasKey(key) || AppendSection(key);
}

bool Document::SetString(const registry::KeyPath& key, std::string_view name,
                         std::string_view text)
{
    if (HasLineBreakOrNul(name)) return false;

    // A text with a line break cannot stand between quotes on one line; the
    // hex(1) form (REG_SZ as bytes) carries it unchanged.
    std::string data;
    if (HasLineBreakOrNul(text)) {
        data = "hex(1):";
        for (const char c : text) data += HexByte(static_cast<uint8_t>(c)) + ",";
        data += "00";
    } else {
        data = Quote(text);
    }

    const Document before = *this;
    bool edited = false;
    const Entry* last = nullptr;
    const Section* lastSection = nullptr;
    for (const Section& section : sections_) {
        if (!IsOurs(section) || !PathsEqual(section.path, key)) continue;
        lastSection = &section;
        for (const Entry& entry : section.entries) {
            if (EqualsIgnoringCase(entry.name, name)) last = &entry;
        }
    }
    if (last) {
        // Only the data is replaced: the name keeps its spelling and spacing.
        edited = Replace(last->dataBegin, last->end, data);
    } else {
        if (!lastSection) {
            if (!AppendSection(key)) return false;
            lastSection = &sections_.back();
        }
        const std::string line = (name.empty() ? std::string("@") : Quote(name)) + "=" + data;
        edited = Replace(lastSection->insertAt, lastSection->insertAt, LineBreak() + line);
    }

    std::vector<uint8_t> expected(text.begin(), text.end());
    expected.push_back(0);
    const auto readBack = edited ? Find(key, name) : std::nullopt;
    if (!readBack || readBack->type != kRegSz || readBack->data != expected) {
        *this = before;
        return false;
    }
    return true;
}

}  // namespace platform::regedit4
