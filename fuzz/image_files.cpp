// The BMP and icon decoder: any bytes as a bitmap file and as an icon file, as
// a layout's Picture.Data and Icon.Data hand them over. Each is read or raises
// the platform's Exception; what is read is drawn at every size asked of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Graphics.h"

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "image_files: %s\n", what);
    std::abort();
}

void CheckImage(const ArgbImage& image)
{
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
        Broken("an image whose pixels do not fill it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    TBitmap bitmap;
    try {
        bitmap.LoadFromData(bytes);
        CheckImage(bitmap.Render());
        bitmap.SetTransparent(true);
        bitmap.Render();
    } catch (const Exception&) {
        if (bitmap.Width() != 0 || bitmap.Height() != 0) Broken("a refused bitmap changed");
    }
    TIcon icon;
    try {
        icon.LoadFromData(bytes);
    } catch (const Exception&) {
        if (!icon.Empty()) Broken("a refused icon changed");
        return 0;
    }
    CheckImage(icon.Render());
    for (const int32_t side : {16, 32, 48, 256}) {
        try {
            CheckImage(icon.ImageForSize(side));
        } catch (const Exception&) {
            // Another image of the file may be one that cannot be read.
        }
    }
    return 0;
}
