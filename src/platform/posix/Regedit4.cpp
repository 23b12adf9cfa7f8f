/*
 * Parses registry text into sections and entries that remember byte offsets, and edits by splicing
 * new text at those offsets and parsing the result again. Input in UTF-16LE is decoded to UTF-8
 * first and encoded again on the way out, so parsing, lookup and editing share one form. Lookups
 * walk the parsed sections, while edits go through Replace, which swaps in a new document only
 * when the spliced text still parses. A successful splice therefore invalidates pointers into the
 * old sections. SetString finally reads its value back and restores the earlier text if that does
 * not match.
 */
#include "Regedit4.h"

#include "Registry.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform::regedit4 {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first so that a text shorter than the prefix is refused before the
    // comparison.
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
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
    // The digit limit also bounds the value: callers pass at most 8, which just fits 32 bits.
    // Digits past the limit stay in `text` for the caller to refuse. With a limit of 2, "1f4"
    // gives 0x1f and leaves "4". Without any digit, `text` is left untouched.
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

// A quoted text at the front of `text` (which starts with '"'), consumed and
// appended to `out` (a string or bytes); false when it does not end on the
// line. The format's only escapes are \\ and \".
template <typename Out>
bool TakeQuoted(std::string_view& text, Out& out)
{
    // Position 0 is the opening quote. For "a\"b" in quotes, the first pass copies a, adds the
    // escaped quote and moves `at` beyond it; the second finds the real closing quote and copies
    // b.
    size_t at = 1;
    // The found quote is kept between passes and searched for again only once `at` has moved past
    // it, so a long value with many backslashes is not scanned to its end for each one.
    size_t quote = 0;  // the first '"' from `at` on, once known
    for (;;) {
        // Plain runs are found and copied whole: a value may be megabytes long.
        if (quote < at) quote = text.find('"', at);
        // `out` may already hold part of the text here, so a caller must discard it on failure.
        if (quote == std::string_view::npos) return false;
        const size_t escape = text.substr(at, quote - at).find('\\');
        const size_t special = escape == std::string_view::npos ? quote : at + escape;
        out.insert(out.end(), text.begin() + static_cast<ptrdiff_t>(at),
                   text.begin() + static_cast<ptrdiff_t>(special));
        if (special == quote) {
            text.remove_prefix(quote + 1);
            return true;
        }
        // Reading one past the backslash stays in range, because the backslash lies before a quote
        // that was found.
        if (text[special + 1] != '\\' && text[special + 1] != '"') return false;
        out.push_back(static_cast<typename Out::value_type>(text[special + 1]));
        at = special + 2;
    }
}

// The counterpart of TakeQuoted: it escapes just the two characters that TakeQuoted unescapes.
// Line breaks and NUL are not handled, so SetString sorts those out before calling it.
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
                      [](const std::string& x, const std::string& y) { return SameText(x, y); });
}

bool IsPrefixOf(const std::vector<std::string>& prefix, const std::vector<std::string>& path)
{
    // Equal paths count as a prefix too, and an empty prefix matches any path. The size test keeps
    // std::equal from running past the end of `path`.
    return prefix.size() <= path.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(),
                      [](const std::string& x, const std::string& y) { return SameText(x, y); });
}

bool HasLineBreakOrNul(std::string_view text)
{
    // The explicit length 3 is needed: built from the bare literal, the view would stop before the
    // NUL and never look for it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";

// UTF-16LE as UTF-8; nothing for an odd number of bytes or a lone surrogate,
// which UTF-8 cannot carry back unchanged.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes)
{
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2);
    // The casts through unsigned char stop bytes from 0x80 up from being sign-extended where char
    // is signed, which would spoil the high bits of the unit.
    const auto unit = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    for (size_t at = 0; at < bytes.size(); at += 2) {
        uint32_t code = unit(at);
        // A low surrogate is valid only as the second half of a pair, and the branch below
        // consumes those, so one met here stands alone.
        if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (at + 2 >= bytes.size()) return std::nullopt;
            const uint32_t low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // The high half supplies the upper ten bits and the low half the lower ten: D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// UTF-8 as UTF-16LE. The text is UTF-8 throughout (decoded from UTF-16, or
// edits checked with IsValidUtf8); a stray byte would become U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (size_t at = 0; at < text.size();) {
        const auto next = NextUtf8(text, at);
        const uint32_t code = next ? next->first : 0xFFFD;
        at += next ? next->second : 1;
        if (code >= 0x10000) {
            // The reverse of the decoding above: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

}  // namespace

std::optional<Document> Document::Parse(std::string text)
{
    // The UTF-16 mark is dropped here and put back by Text(), so stored offsets never count it. A
    // UTF-8 mark, by contrast, stays in the text and is skipped when the header is checked.
    if (!std::string_view(text).starts_with(kUtf16Bom)) return ParseUtf8(std::move(text), false);
    auto utf8 = Utf16LeToUtf8(std::string_view(text).substr(kUtf16Bom.size()));
    if (!utf8) return std::nullopt;
    return ParseUtf8(std::move(*utf8), true);
}

std::string Document::Text() const
{
    if (!utf16_) return text_;
    return std::string(kUtf16Bom) + Utf8ToUtf16Le(text_);
}

// The text's lines, each without its line break.
struct Document::Lines {
    // Stores offsets into the caller's text instead of copies, so that text must outlive this
    // object unchanged. For "a\r\nb\n" the lines are [0,1) and [3,4); a final newline does not
    // start another, empty line.
    explicit Lines(std::string_view all) : text(all)
    {
        for (size_t pos = 0; pos < all.size();) {
            const size_t newline = all.find('\n', pos);
            size_t contentEnd = newline == std::string_view::npos ? all.size() : newline;
            // The test against `pos` keeps an empty line from looking at a character before its
            // own start.
            if (contentEnd > pos && all[contentEnd - 1] == '\r') --contentEnd;
            lines.push_back({pos, contentEnd});
            pos = newline == std::string_view::npos ? all.size() : newline + 1;
        }
    }

    size_t Count() const { return lines.size(); }
    size_t Begin(size_t index) const { return lines[index].begin; }
    size_t ContentEnd(size_t index) const { return lines[index].contentEnd; }
    std::string_view Content(size_t index) const
    {
        return text.substr(lines[index].begin, lines[index].contentEnd - lines[index].begin);
    }

    struct Line {
        size_t begin = 0;
        size_t contentEnd = 0;  // before "\n" or "\r\n"
    };
    std::string_view text;
    std::vector<Line> lines;
};

std::optional<Document> Document::ParseUtf8(std::string text, bool utf16)
{
    Document doc;
    doc.utf16_ = utf16;
    doc.text_ = std::move(text);
    const std::string& t = doc.text_;
    if (t.empty()) return doc;

    const Lines lines(t);
    std::string_view header = lines.Content(0);
    if (header.starts_with(kUtf8Bom)) header.remove_prefix(kUtf8Bom.size());
    header = TrimBlanks(header);
    // The registry editor writes its own header only in UTF-16.
    if (utf16 && header == kVersion5) {
        doc.unicode_ = true;
    } else if (header != "REGEDIT4") {
        return std::nullopt;
    }

    // ParseEntry may advance `index` over the continuation lines of a hex list, so this loop
    // resumes after the whole entry.
    for (size_t index = 1; index < lines.Count(); ++index) {
        std::string_view body = lines.Content(index);
        while (!body.empty() && IsBlank(body.front()))
            body.remove_prefix(1);
        if (body.empty() || body.front() == ';') continue;

        if (body.front() == '[') {
            auto section = ParseSection(body);
            if (!section) return std::nullopt;
            // For a section without entries, new values go right below the header. Every entry
            // parsed later moves this point to its own end, so comments and blank lines after the
            // last entry stay behind an insertion.
            section->insertAt = lines.ContentEnd(index);
            doc.sections_.push_back(std::move(*section));
            continue;
        }

        // One line of an unknown kind rejects the whole document, so no edit is made to a file
        // that was understood only in part.
        if (body.front() != '"' && body.front() != '@') return std::nullopt;
        if (doc.sections_.empty()) return std::nullopt;
        auto entry = ParseEntry(body, lines, index, doc.unicode_);
        if (!entry) return std::nullopt;
        doc.sections_.back().insertAt = entry->end;
        doc.sections_.back().entries.push_back(std::move(*entry));
    }
    // The first line decides for the whole file: its content ends at a '\r' when it closes with
    // "\r\n". In a file with mixed breaks, added lines follow the header's style.
    doc.crlf_ = lines.ContentEnd(0) < t.size() && t[lines.ContentEnd(0)] == '\r';
    return doc;
}

std::optional<Document::Section> Document::ParseSection(std::string_view body)
{
    // Searching from the end lets a key name contain ']' itself: "[HKEY_CURRENT_USER\a]b]" names
    // the key "a]b".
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
        // On the last name `slash` is npos and the length is far too large; substr cuts it to what
        // remains.
        const std::string_view name = inner.substr(start, slash - start);
        // Refuses doubled, leading and trailing backslashes, which would otherwise give keys with
        // empty names.
        if (name.empty()) return std::nullopt;
        if (start == 0) {
            section.root = name;
        } else {
            section.path.emplace_back(name);
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return section;
}

std::optional<Document::Entry> Document::ParseEntry(std::string_view body, const Lines& lines,
                                                    size_t& index, bool unicode)
{
    Entry entry;
    entry.begin = lines.Begin(index);
    // '@' leaves the name empty, so the default value is looked up and set under the name "".
    if (body.front() == '@') {
        body.remove_prefix(1);
    } else {
        if (!TakeQuoted(body, entry.name)) return std::nullopt;
    }
    while (!body.empty() && IsBlank(body.front()))
        body.remove_prefix(1);
    if (body.empty() || body.front() != '=') return std::nullopt;
    body.remove_prefix(1);
    while (!body.empty() && IsBlank(body.front()))
        body.remove_prefix(1);
    // `body` has only been shortened from the front and still points into the document's text, so
    // the pointer difference is an offset into it. Blanks after '=' lie before that offset and
    // survive an edit.
    entry.dataBegin = static_cast<size_t>(body.data() - lines.text.data());

    std::vector<uint8_t>& data = entry.value.data;
    if (!body.empty() && body.front() == '"') {
        // Trailing blanks are allowed, but anything else after the closing quote, even a comment,
        // refuses the entry.
        if (!TakeQuoted(body, data) || !TrimBlanks(body).empty()) return std::nullopt;
        entry.value.type = REG_SZ;
        // The value is stored with its terminating zero, the same form a hex(1) list spells out
        // and SetString expects on reading back.
        data.push_back(0);
    } else if (StartsWithIgnoringCase(body, "dword:")) {
        body.remove_prefix(6);
        // A ninth digit is left in `body` and refused by the next check, so an oversized number is
        // never cut short silently.
        const auto number = TakeHex(body, 8);
        if (!number || !TrimBlanks(body).empty()) return std::nullopt;
        entry.value.type = REG_DWORD;
        // Bytes are stored lowest first, whatever the machine's own order: dword:00000102 becomes
        // 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            data.push_back(static_cast<uint8_t>(*number >> shift));
        }
    } else if (StartsWithIgnoringCase(body, "hex")) {
        body.remove_prefix(3);
        entry.value.type = REG_BINARY;
        if (!body.empty() && body.front() == '(') {
            body.remove_prefix(1);
            const auto type = TakeHex(body, 8);
            if (!type || body.empty() || body.front() != ')') return std::nullopt;
            body.remove_prefix(1);
            entry.value.type = *type;
        }
        if (body.empty() || body.front() != ':') return std::nullopt;
        body.remove_prefix(1);
        if (!TakeHexList(body, lines, index, data)) return std::nullopt;
        // Version 5 gives text as UTF-16LE bytes; the store keeps UTF-8.
        if (unicode && (entry.value.type == REG_SZ || entry.value.type == REG_EXPAND_SZ)) {
            // Bytes that do not convert, such as an odd count, are kept as they were given, and
            // the entry is still accepted. Other types, including lists of strings, are not
            // converted.
            if (auto utf8 =
                    Utf16LeToUtf8({reinterpret_cast<const char*>(data.data()), data.size()})) {
                data.assign(utf8->begin(), utf8->end());
            }
        }
    } else {
        return std::nullopt;
    }
    // Must come after the data is parsed: for a hex list, `index` now names its last line, so the
    // entry's range spans all of them.
    entry.end = lines.ContentEnd(index);
    return entry;
}

bool Document::TakeHexList(std::string_view body, const Lines& lines, size_t& index,
                           std::vector<uint8_t>& data)
{
    // Comma-separated bytes; a backslash at the end of a line carries the
    // list on to the next one.
    bool expectByte = true;
    for (;;) {
        while (!body.empty() && IsBlank(body.front()))
            body.remove_prefix(1);
        // The list may end while a byte is still expected, so both "hex:" without bytes and a
        // trailing comma are accepted.
        if (body.empty()) return true;
        if (body.front() == '\\') {
            // The backslash must be the last thing on its line apart from blanks, and a further
            // line must exist to continue on.
            if (!TrimBlanks(body.substr(1)).empty() || index + 1 >= lines.Count()) {
                return false;
            }
            body = lines.Content(++index);
        } else if (body.front() == ',') {
            if (expectByte) return false;
            expectByte = true;
            body.remove_prefix(1);
        } else {
            const auto byte = TakeHex(body, 2);
            // Two bytes need a comma between them: "012" gives 01, and the leftover 2 is refused
            // because no byte is expected there.
            if (!byte || !expectByte) return false;
            data.push_back(static_cast<uint8_t>(*byte));
            expectByte = false;
        }
    }
}

bool Document::IsOurs(const Section& section) const
{
    // Sections under other roots are parsed and kept in the text, but lookups and edits pass them
    // over.
    return SameText(section.root, kCurrentUser);
}

std::string Document::LineBreak() const
{
    return crlf_ ? "\r\n" : "\n";
}

bool Document::HasKey(const registry::KeyPath& key) const
{
    // The empty path is the root itself, which exists even in an empty document.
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
            if (SameText(entry.name, name)) found = entry.value;
        }
    }
    // The scan runs through all sections instead of stopping at a match, since the same key may
    // head several of them.
    return found;
}

bool Document::Replace(size_t begin, size_t end, std::string_view with)
{
    // What a UTF-16 file cannot hold is not written into it.
    if (utf16_ && !IsValidUtf8(with)) return false;
    std::string edited = text_.substr(0, begin);
    edited += with;
    edited += std::string_view(text_).substr(end);
    // Parsing the spliced copy recomputes all offsets and proves the result readable before
    // anything is replaced. On failure the current document is untouched; on success, pointers to
    // its sections and entries are no longer valid.
    auto parsed = ParseUtf8(std::move(edited), utf16_);
    if (!parsed) return false;
    *this = std::move(*parsed);
    return true;
}

bool Document::AppendSection(const registry::KeyPath& key)
{
    for (const std::string& name : key) {
        // The cast matters: where char is signed, bytes from 0x80 up would be negative and count
        // as control characters, refusing names with non-ASCII letters. A backslash would split
        // the name into two keys.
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
        // Each level is looked up on its own, so an existing parent lends its spelling to a new
        // child. With [HKEY_CURRENT_USER\Software\A] present, the key software\B is written as
        // Software\B. The prefix match also ensures that path[level] exists.
        const registry::KeyPath prefix(key.begin(),
                                       key.begin() + static_cast<ptrdiff_t>(level) + 1);
        const auto existing =
            std::find_if(sections_.begin(), sections_.end(),
                         [&](const Section& s) { return IsOurs(s) && IsPrefixOf(prefix, s.path); });
        header += "\\" + (existing != sections_.end() ? existing->path[level] : key[level]);
    }
    header += "]";

    const std::string br = LineBreak();
    std::string addition;
    if (text_.empty()) addition = "REGEDIT4" + br;
    // An unfinished last line must be closed first, or the new header would be joined onto it.
    if (!text_.empty() && text_.back() != '\n') addition += br;
    const std::string joined = text_ + addition;
    const bool endsWithBlankLine = joined.ends_with("\n\n") || joined.ends_with("\n\r\n");
    if (!endsWithBlankLine) addition += br;
    addition += header + br;
    // The section goes at the very end of the text, so after success it is the last in
    // `sections_`, which SetString relies on.
    return Replace(text_.size(), text_.size(), addition);
}

bool Document::AddKey(const registry::KeyPath& key)
{
    // An existing key leaves the text as it is, so Modify in Registry.cpp finds no change and
    // skips the write.
    return HasKey(key) || AppendSection(key);
}

bool Document::SetString(const registry::KeyPath& key, std::string_view name, std::string_view text)
{
    // A name has no hex form to fall back on, so one that cannot stand on a single line is refused
    // outright.
    if (HasLineBreakOrNul(name)) return false;

    // A text with a line break cannot stand between quotes on one line; the
    // hex(1) form (REG_SZ as bytes) carries it unchanged.
    std::string data;
    if (HasLineBreakOrNul(text)) {
        // Version 5 files give such text as UTF-16LE.
        if (unicode_ && !IsValidUtf8(text)) return false;
        // "a", newline, "b" becomes hex(1):61,0a,62,00, or hex(1):61,00,0a,00,62,00,00,00 in a
        // version 5 file. The zeros added at the end are the terminator, one unit wide in the
        // encoding used.
        const std::string bytes = unicode_ ? Utf8ToUtf16Le(text) : std::string(text);
        data = "hex(1):";
        for (const char c : bytes)
            data += HexByte(static_cast<uint8_t>(c)) + ",";
        data += unicode_ ? "00,00" : "00";
    } else {
        data = Quote(text);
    }

    // Kept as text: copying the whole document would cost more than the edit.
    const std::string before = text_;
    bool edited = false;
    const Entry* last = nullptr;
    const Section* lastSection = nullptr;
    for (const Section& section : sections_) {
        if (!IsOurs(section) || !PathsEqual(section.path, key)) continue;
        lastSection = &section;
        for (const Entry& entry : section.entries) {
            // Later matches overwrite earlier ones, so the entry edited is the one Find would
            // return; changing an earlier duplicate would have no visible effect.
            if (SameText(entry.name, name)) last = &entry;
        }
    }
    if (last) {
        // Only the data is replaced: the name keeps its spelling and spacing.
        // Data that stays as it is needs no new document.
        edited =
            std::string_view(text_).substr(last->dataBegin, last->end - last->dataBegin) == data ||
            Replace(last->dataBegin, last->end, data);
    } else {
        if (!lastSection) {
            if (!AppendSection(key)) return false;
            // The document was replaced by AppendSection, so the section is taken from the new
            // one.
            lastSection = &sections_.back();
        }
        const std::string line = (name.empty() ? std::string("@") : Quote(name)) + "=" + data;
        // `insertAt` lies before a line break, so the new line brings its own break in front and
        // the old one then ends it. Between "[K]" and a following blank line, the entry lands
        // directly under "[K]" and the blank line stays below.
        edited = Replace(lastSection->insertAt, lastSection->insertAt, LineBreak() + line);
    }

    std::vector<uint8_t> expected(text.begin(), text.end());
    expected.push_back(0);
    // Success is judged by what a reader would get, with type and bytes compared exactly, not by
    // whether the splice parsed.
    const auto readBack = edited ? Find(key, name) : std::nullopt;
    if (!readBack || readBack->type != REG_SZ || readBack->data != expected) {
        // The text can differ even when the last edit failed, because AppendSection may already
        // have added the key's section. Restoring the saved text removes that as well.
        if (text_ != before) {
            if (auto restored = ParseUtf8(before, utf16_)) *this = std::move(*restored);
        }
        return false;
    }
    return true;
}

}  // namespace platform::regedit4
