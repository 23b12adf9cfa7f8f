/*
 * Converts between code points and UTF-8 bytes; the validity check is the strict decoder run from
 * end to end, so both accept the same sequences.
 */
#include "Utf8.h"

namespace platform {

// Range and surrogates are not checked here: the caller must pass a code point that UTF-8 may
// carry.
void AppendUtf8(std::string& out, uint32_t codePoint)
{
    auto put = [&out](uint32_t byte) { out += static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

// Needs `at` < text.size(), since the lead byte is read unchecked. The result pairs the code point
// with its byte count; null means malformed or cut short.
std::optional<std::pair<uint32_t, size_t>> NextUtf8(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // 0x80-0xC1 never lead (continuation bytes, and leads of overlong forms
    // only); past 0xF4 every sequence is beyond U+10FFFF.
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC2 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF5 ? 4
                                        : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The mask drops the length marker: for E3 81 82 it is 0x0F, leaving 3, and the loop then
    // builds 0xC1 and 0x3042.
    uint32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    return std::pair{codePoint, length};
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const auto next = NextUtf8(text, at);
        if (!next) return false;
        // At least 1, so the loop ends; empty text is valid.
        at += next->second;
    }
    return true;
}

}  // namespace platform
