// UTF-8, the layer's text encoding: writing a code point, reading one back,
// and telling well-formed text from bytes that only look like it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Appends `codePoint` (at most U+10FFFF) to `out` as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

// The code point of the UTF-8 sequence at `at` (< text.size()) and its length
// in bytes; nothing for bytes that are not well-formed UTF-8 (an overlong
// form, a surrogate, a value past U+10FFFF, a sequence cut short).
std::optional<std::pair<uint32_t, size_t>> NextUtf8(std::string_view text, size_t at);

// Whether the whole of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace platform
