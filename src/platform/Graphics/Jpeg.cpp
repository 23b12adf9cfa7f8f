#include "Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Sides and pixel counts beyond these are no picture of this program's (its
// sprites are 400 x 400): a file that claims them is refused before anything
// is allocated or decoded for it, as the BMP and icon decoder refuses them.
constexpr JDIMENSION kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 24;

// libjpeg reports a fatal error by calling error_exit, which must not return:
// jump back to the decoder, which turns it into an exception once libjpeg's
// state is released.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning is libjpeg finding the data damaged (cut short, a bad code, a
// marker out of place); it would go on and fill the rest with gray. A damaged
// sprite is refused like any other error instead. Trace messages (levels 0
// and up) are ignored.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0) ErrorExit(info);
}

struct Decoded {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    std::vector<uint8_t> samples;
};

// What a decoding is asked for: the header alone (the sides and the
// components), or the samples too.
enum class Reading { Header, Samples };

// Kept free of objects with destructors between setjmp and the calls that may
// jump, so that the jump skips nothing.
bool Decode(std::span<const uint8_t> jfif, Reading reading, Decoded& out,
            char (&message)[JMSG_LENGTH_MAX])
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.emit_message = EmitMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, sizeof message, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jfif.data(), static_cast<unsigned long>(jfif.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > kMaxSide || info.image_height > kMaxSide ||
        uint64_t(info.image_width) * info.image_height > kMaxPixels) {
        std::snprintf(message, sizeof message, "画像の大きさが不正です (%u x %u)",
                      unsigned(info.image_width), unsigned(info.image_height));
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.num_components != 1) info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    out.width = int32_t(info.output_width);
    out.height = int32_t(info.output_height);
    out.components = info.output_components;
    if (reading == Reading::Header) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_start_decompress(&info);
    out.samples.resize(size_t(out.width) * size_t(out.height) * size_t(out.components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.samples.data() +
                       size_t(info.output_scanline) * size_t(out.width) * size_t(out.components);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Decoded DecodeOrRaise(std::span<const uint8_t> jfif, Reading reading)
{
    Decoded decoded;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Decode(jfif, reading, decoded, message))
        throw Exception(String("JPEG 画像を読み込めません: ") + message);
    return decoded;
}

}  // namespace

// Only the header is read here: of the saver's five sprites one is drawn
// before its window first shows, and the others wait for their turn.
void TJPEGImage::LoadFromData(std::span<const uint8_t> jfif)
{
    const Decoded header = DecodeOrRaise(jfif, Reading::Header);
    file_ = std::make_shared<const std::vector<uint8_t>>(jfif.begin(), jfif.end());
    width_ = header.width;
    height_ = header.height;
    components_ = header.components;
    samples_ = {};
}

const std::vector<uint8_t>& TJPEGImage::Samples() const
{
    if (file_) {
        Decoded decoded = DecodeOrRaise(*file_, Reading::Samples);
        samples_ = std::move(decoded.samples);
        file_.reset();
    }
    return samples_;
}

void TJPEGImage::RenderRow(int32_t y, uint32_t* out) const
{
    const int32_t width = width_;
    const uint8_t* s = Samples().data() + size_t(y) * size_t(width) * size_t(components_);
    if (components_ == 3) {
        for (int32_t x = 0; x < width; ++x)
            out[x] =
                0xFF000000u | uint32_t(s[3 * x]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x + 2];
    } else {
        for (int32_t x = 0; x < width; ++x)
            out[x] = 0xFF000000u | uint32_t(s[x]) * 0x010101u;
    }
}
