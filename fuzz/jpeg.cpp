// The JPEG path of the picture class: any bytes as the JFIF file of a sprite,
// read the way a layout's Picture.Data hands it to TJPEGImage, then drawn as
// the saver draws a sprite. A damaged sprite raises the platform's Exception,
// when it is loaded or when its pixels are first asked for;
// a crash, a hang, a sanitizer report or another exception is a fault.
//
// libjpeg is the system's library, built without coverage: the target tells
// the fuzzer instead which outcome an input reached (each kind of error
// message, each order of magnitude of the picture's sides, each number of
// components), so that inputs that reach new ones are kept.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Graphics.h"
#include "Jpeg.h"

// libFuzzer reads this section as more coverage counters.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t jpegOutcomes[4096];

namespace {

// Digits are left out: "12 extraneous bytes" and "13 extraneous bytes" are
// one outcome, as are all the sides between two powers of two.
void Reached(std::string_view outcome)
{
    size_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : outcome)
        if (c < '0' || c > '9') hash = (hash ^ uint8_t(c)) * 1099511628211u;
    ++jpegOutcomes[hash % sizeof jpegOutcomes];
}

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "jpeg: %s\n", what);
    std::abort();
}

// "TJPEGImage" as a short string, the byte count, the file: Picture.Data.
std::vector<uint8_t> PictureData(const uint8_t* data, size_t size)
{
    static constexpr char kClass[] = "TJPEGImage";
    std::vector<uint8_t> out;
    out.push_back(sizeof kClass - 1);
    out.insert(out.end(), kClass, kClass + sizeof kClass - 1);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(uint64_t(size) >> shift));
    out.insert(out.end(), data, data + size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPicture picture;
    try {
        picture.LoadFromLayoutData(PictureData(data, size));
    } catch (const Exception& error) {
        Reached(error.Message());
        return 0;
    }
    const auto* jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic());
    if (!jpeg) Broken("the picture holds no JPEG image");
    if (jpeg->Width() < 1 || jpeg->Height() < 1) Broken("a JPEG image without pixels");
    // The picture data is decoded when its pixels are first asked for.
    try {
        if (jpeg->Samples().size() !=
            size_t(jpeg->Width()) * size_t(jpeg->Height()) * size_t(jpeg->Components()))
            Broken("samples that do not fill the picture");
    } catch (const Exception& error) {
        Reached(error.Message());
        return 0;
    }
    const char form[] = {char('a' + std::bit_width(uint32_t(jpeg->Width()))),
                         char('a' + std::bit_width(uint32_t(jpeg->Height()))),
                         char('a' + jpeg->Components())};
    Reached(std::string_view(form, sizeof form));
    // Drawn into a small palette bitmap, as the saver draws a sprite into its
    // 16-colour frame: the sprite is scaled, so every size reaches the copy.
    TBitmap frame;
    frame.SetPixelFormat(pf4bit);
    frame.SetWidth(24);
    frame.SetHeight(24);
    frame.Canvas()->StretchDraw(Rect(0, 0, 24, 24), jpeg);
    return 0;
}
