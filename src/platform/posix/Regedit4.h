// The REGEDIT4 text format as a document that can be edited in place: every
// byte that an edit does not touch stays as it was, so keys, values, types,
// comments and spacing that Nocta knows nothing of survive a rewrite.
//
// The file is UTF-8, or UTF-16LE after a byte-order mark as the registry
// editor of Windows exports it (with the header "Windows Registry Editor
// Version 5.00" in place of REGEDIT4); an edit keeps the file's encoding. Nocta itself writes only ASCII
// names and values; other bytes pass through unchanged, and names compare
// with ASCII case folding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/RegistryStore.h"

namespace platform::regedit4 {

class Document {
public:
    // Nothing when `text` is not a REGEDIT4 file we can read in full. An empty
    // text is an empty registry.
    static std::optional<Document> Parse(std::string text);

    // The file's bytes, in its own encoding.
    std::string Text() const;

    // Keys and values of HKEY_CURRENT_USER. A key exists when a section names
    // it or any key below it.
    bool HasKey(const registry::KeyPath& key) const;
    std::optional<registry::Value> Find(const registry::KeyPath& key, std::string_view name) const;

    // Edits; false (and the document unchanged) when the name cannot be
    // represented or the result would not read back.
    bool AddKey(const registry::KeyPath& key);
    bool SetString(const registry::KeyPath& key, std::string_view name, std::string_view text);

private:
    struct Entry {
        std::string name;
        registry::Value value;
        size_t begin = 0;      // first byte of its first line
        size_t dataBegin = 0;  // first byte after "name="
        size_t end = 0;        // end of its last line, before the line break
    };
    struct Section {
        std::string root;
        std::vector<std::string> path;
        size_t insertAt = 0;  // end of its last line with content, before the break
        std::vector<Entry> entries;
    };

    struct Lines;

    // `text` decoded from the file's bytes.
    static std::optional<Document> ParseUtf8(std::string text, bool utf16);
    // Its parts, each given its line from the first non-blank on: a section
    // "[root\key\...]" (its insertAt left to the caller), an entry
    // `"name"=data` or `@=data` (a hex list may carry it on to further lines,
    // and `index` then names its last), and the bytes of a hex list "01,02,\".
    static std::optional<Section> ParseSection(std::string_view body);
    static std::optional<Entry> ParseEntry(std::string_view body, const Lines& lines, size_t& index,
                                           bool unicode);
    static bool TakeHexList(std::string_view body, const Lines& lines, size_t& index,
                            std::vector<uint8_t>& data);
    bool IsOurs(const Section& section) const;
    bool AppendSection(const registry::KeyPath& key);
    bool Replace(size_t begin, size_t end, std::string_view with);
    std::string LineBreak() const;

    std::string text_;  // UTF-8, whatever the file's encoding
    std::vector<Section> sections_;
    bool crlf_ = false;     // new lines follow the file's own line breaks
    bool utf16_ = false;    // the file is UTF-16LE
    bool unicode_ = false;  // version 5: text given as hex bytes is UTF-16LE
};

}  // namespace platform::regedit4
