#include "LabelText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "backend/Backend.h"

namespace platform {

TPoint LayOutLabelText(
    const TFont& font, const String& text,
    const std::function<void(const String& run, int32_t x, int32_t baseline)>& run)
{
    const backend::FontMetrics metrics = backend::MetricsOf(font);
    const int32_t tabWidth = std::max(1, 8 * metrics.averageCharWidth);
    // A line is the font's ascent and descent, rounded once: rounding each up
    // on its own makes a 12-pixel IPA font's line 13 pixels, and a five-line
    // caption would outgrow the room its layout gives it.
    const int32_t lineHeight = std::max(1, int32_t(std::lround(metrics.ascent + metrics.descent)));
    const int32_t ascent = int32_t(std::lround(metrics.ascent));
    // LF and tab are single bytes in UTF-8, never inside a character.
    const std::string_view all = text.empty() ? std::string_view(" ") : std::string_view(text);
    int32_t width = 0;
    int32_t top = 0;
    size_t lineStart = 0;
    for (;;) {
        const size_t lineEnd = std::min(all.find('\n', lineStart), all.size());
        const std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        int32_t x = 0;
        size_t runStart = 0;
        for (bool first = true;; first = false) {
            if (!first) x = (x / tabWidth + 1) * tabWidth;
            const size_t runEnd = std::min(line.find('\t', runStart), line.size());
            const String piece(line.substr(runStart, runEnd - runStart));
            if (run && !piece.empty()) run(piece, x, top + ascent);
            if (!piece.empty()) x += metrics.textWidth(piece);
            if (runEnd == line.size()) break;
            runStart = runEnd + 1;
        }
        width = std::max(width, x);
        top += lineHeight;
        if (lineEnd == all.size()) break;
        lineStart = lineEnd + 1;
    }
    return TPoint{width, top};
}

}  // namespace platform
