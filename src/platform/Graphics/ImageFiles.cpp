// BMP and icon files, decoded here rather than by a toolkit, so that every
// backend shows the same pixels. Only what the stored layouts and the
// program's icons need is read: uncompressed device-independent bitmaps of
// 1, 4, 8, 24 and 32 bits per pixel. Everything else, and every file cut
// short or claiming sizes its bytes cannot hold, raises Exception.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "Graphics.h"

namespace {

// Sides and pixel counts beyond these are no picture of this program's: a
// file that claims them is refused before anything is allocated for it.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(1) << 24;

[[noreturn]] void Fail(const String& detail)
{
    throw Exception(detail);
}

// Little-endian reads that never leave the bytes they are given.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> data) : data_(data) {}

    size_t Size() const { return data_.size(); }
    bool Holds(uint64_t at, uint64_t length) const
    {
        return at <= data_.size() && length <= data_.size() - at;
    }
    std::span<const uint8_t> Sub(uint64_t at, uint64_t length) const
    {
        if (!Holds(at, length)) Fail("データが途中で切れています");
        return data_.subspan(size_t(at), size_t(length));
    }
    uint32_t U8(uint64_t at) const { return Sub(at, 1)[0]; }
    uint32_t U16(uint64_t at) const
    {
        const auto b = Sub(at, 2);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8;
    }
    uint32_t U32(uint64_t at) const { return U16(at) | U16(at + 2) << 16; }
    int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
    uint32_t BigU32(uint64_t at) const
    {
        const auto b = Sub(at, 4);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }

private:
    std::span<const uint8_t> data_;
};

// What a device-independent bitmap's header says, checked.
struct DibHeader {
    uint32_t size = 0;  // of the header itself: where the palette starts
    int64_t width = 0;
    int64_t height = 0;    // as stored: negative for rows top row first
    int bits = 0;          // per pixel
    uint32_t colours = 0;  // palette entries stored after the header
    uint32_t entryBytes = 4;
    uint64_t PaletteBytes() const { return uint64_t(colours) * entryBytes; }
};

uint64_t RowBytes(int64_t width, int bits)
{
    return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
}

void CheckSize(int64_t width, int64_t height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels)
        Fail("画像の大きさが不正です (" + std::to_string(width) + " x " + std::to_string(height) +
             ")");
}

DibHeader ReadDibHeader(const Bytes& dib)
{
    DibHeader header;
    header.size = dib.U32(0);
    uint32_t storedColours = 0;
    uint32_t planes = 0;
    if (header.size == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
        dib.Sub(0, 12);
        header.width = dib.U16(4);
        header.height = dib.U16(6);
        planes = dib.U16(8);
        header.bits = int(dib.U16(10));
        header.entryBytes = 3;
    } else if (header.size == 40 || header.size == 52 || header.size == 56 || header.size == 108 ||
               header.size == 124) {
        // The later headers (with colour masks, colour spaces) extend the
        // 40-byte one; without compression their additions do not matter.
        dib.Sub(0, header.size);
        header.width = dib.I32(4);
        header.height = dib.I32(8);
        planes = dib.U16(12);
        header.bits = int(dib.U16(14));
        if (const uint32_t compression = dib.U32(16); compression != 0)
            Fail("圧縮されたビットマップには対応していません (方式 " + std::to_string(compression) +
                 ")");
        storedColours = dib.U32(32);
    } else {
        Fail("対応していないヘッダーです (" + std::to_string(header.size) + " バイト)");
    }
    if (planes != 1) Fail("プレーン数が不正です (" + std::to_string(planes) + ")");
    if (header.bits != 1 && header.bits != 4 && header.bits != 8 && header.bits != 24 &&
        header.bits != 32)
        Fail("対応していない色の深さです (" + std::to_string(header.bits) + " ビット)");
    // A palette image has as many entries as its pixels can name unless the
    // header says fewer; a direct-colour image may carry one it does not use.
    const uint32_t most = header.bits <= 8 ? 1u << header.bits : 256u;
    if (storedColours > most)
        Fail("パレットの色数が不正です (" + std::to_string(storedColours) + ")");
    header.colours = storedColours ? storedColours : header.bits <= 8 ? most : 0;
    return header;
}

// The palette as 0x00RRGGBB values (entries are stored blue, green, red).
std::vector<uint32_t> ReadPalette(const Bytes& dib, const DibHeader& header)
{
    const auto bytes = dib.Sub(header.size, header.PaletteBytes());
    std::vector<uint32_t> palette;
    if (header.bits > 8) return palette;
    palette.reserve(header.colours);
    for (size_t i = 0; i < header.colours; ++i) {
        const uint8_t* entry = bytes.data() + i * header.entryBytes;
        palette.push_back(uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0]);
    }
    return palette;
}

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for up to 8 bits per pixel
    std::vector<uint32_t> argb;     // top row first; alpha 0xFF but for 32-bit icons
};

// Fills `picture.argb` from rows stored at `rows` (already known to hold
// every row). An index past the palette is black.
void DecodeRows(std::span<const uint8_t> rows, bool bottomUp, bool keepAlpha, Picture& picture)
{
    const size_t width = size_t(picture.width);
    const uint64_t rowBytes = RowBytes(picture.width, picture.bits);
    picture.argb.assign(width * size_t(picture.height), 0);
    for (int32_t r = 0; r < picture.height; ++r) {
        const uint8_t* row = rows.data() + uint64_t(r) * rowBytes;
        const int32_t y = bottomUp ? picture.height - 1 - r : r;
        uint32_t* out = picture.argb.data() + size_t(y) * width;
        for (size_t x = 0; x < width; ++x) {
            uint32_t index = 0;
            switch (picture.bits) {
            case 1:
                index = (row[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
                break;
            case 8:
                index = row[x];
                break;
            case 24: {
                const uint8_t* p = row + 3 * x;
                out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                continue;
            }
            default: {
                const uint8_t* p = row + 4 * x;
                const uint32_t alpha = keepAlpha ? p[3] : 0xFF;
                out[x] = alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                continue;
            }
            }
            out[x] = 0xFF000000u | (index < picture.palette.size() ? picture.palette[index] : 0);
        }
    }
}

Picture DecodeBmp(std::span<const uint8_t> data)
{
    constexpr uint32_t kFileHeader = 14;
    const Bytes file(data);
    if (file.Size() < kFileHeader + 4) Fail("データが途中で切れています");
    if (file.U8(0) != 'B' || file.U8(1) != 'M') Fail("BMP ファイルではありません");
    const uint32_t pixelsAt = file.U32(10);
    const Bytes dib(data.subspan(kFileHeader));
    const DibHeader header = ReadDibHeader(dib);
    const int64_t height = header.height < 0 ? -header.height : header.height;
    CheckSize(header.width, height);
    if (pixelsAt < kFileHeader + header.size)
        Fail("画素の位置が不正です (" + std::to_string(pixelsAt) + ")");
    Picture picture;
    picture.width = int32_t(header.width);
    picture.height = int32_t(height);
    picture.bits = header.bits;
    picture.palette = ReadPalette(dib, header);
    const auto rows = file.Sub(pixelsAt, RowBytes(header.width, header.bits) * uint64_t(height));
    DecodeRows(rows, header.height > 0, false, picture);
    return picture;
}

// --- icons -------------------------------------------------------------------

// One image of an icon file as its directory entry and its header tell.
struct IconEntry {
    std::span<const uint8_t> bytes;
    bool png = false;
    int64_t width = 0;
    int bits = 0;
};

bool IsPng(std::span<const uint8_t> bytes)
{
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// The colour bits and the AND mask after an icon image's header and palette.
struct IconLayout {
    DibHeader header;
    int64_t height = 0;  // of the image: the header counts both bitmaps
    uint64_t colourAt = 0;
    uint64_t colourBytes = 0;
    uint64_t maskBytes = 0;
};

IconLayout LayOutIconImage(const Bytes& image)
{
    IconLayout layout;
    layout.header = ReadDibHeader(image);
    if (layout.header.height < 0)
        Fail("画像の大きさが不正です (" + std::to_string(layout.header.width) + " x " +
             std::to_string(layout.header.height) + ")");
    layout.height = layout.header.height / 2;
    CheckSize(layout.header.width, layout.height);
    layout.colourAt = uint64_t(layout.header.size) + layout.header.PaletteBytes();
    layout.colourBytes =
        RowBytes(layout.header.width, layout.header.bits) * uint64_t(layout.height);
    layout.maskBytes = RowBytes(layout.header.width, 1) * uint64_t(layout.height);
    image.Sub(layout.colourAt, layout.colourBytes);
    return layout;
}

std::vector<IconEntry> ReadIconDirectory(std::span<const uint8_t> data)
{
    const Bytes file(data);
    if (file.Size() < 6) Fail("データが途中で切れています");
    if (file.U16(0) != 0 || file.U16(2) != 1) Fail("アイコンファイルではありません");
    const uint32_t count = file.U16(4);
    if (count == 0) Fail("画像がありません");
    file.Sub(6, 16 * uint64_t(count));
    std::vector<IconEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = 6 + 16 * uint64_t(i);
        IconEntry entry;
        entry.bytes = file.Sub(file.U32(at + 12), file.U32(at + 8));
        const Bytes image(entry.bytes);
        if (IsPng(entry.bytes)) {
            // The size is in the header chunk that follows the signature.
            entry.png = true;
            entry.width = image.BigU32(16);
            entry.bits = 32;
        } else {
            const IconLayout layout = LayOutIconImage(image);
            entry.width = layout.header.width;
            entry.bits = layout.header.bits;
        }
        entries.push_back(entry);
    }
    return entries;
}

ArgbImage DecodeIconImage(const IconEntry& entry)
{
    if (entry.png) Fail("PNG 形式のアイコン画像には対応していません");
    const Bytes image(entry.bytes);
    const IconLayout layout = LayOutIconImage(image);
    Picture picture;
    picture.width = int32_t(layout.header.width);
    picture.height = int32_t(layout.height);
    picture.bits = layout.header.bits;
    picture.palette = ReadPalette(image, layout.header);
    DecodeRows(image.Sub(layout.colourAt, layout.colourBytes), true, picture.bits == 32, picture);
    // The AND mask marks the pixels that are not drawn. Some tools leave it
    // out; such an image is drawn whole. A 32-bit image carries its own
    // alpha and goes by the mask only when that alpha is zero throughout.
    const uint64_t maskAt = layout.colourAt + layout.colourBytes;
    bool useMask = image.Holds(maskAt, layout.maskBytes);
    if (picture.bits == 32) {
        bool anyAlpha = false;
        for (uint32_t& pixel : picture.argb)
            anyAlpha = anyAlpha || (pixel >> 24) != 0;
        useMask = useMask && !anyAlpha;
        if (useMask)
            for (uint32_t& pixel : picture.argb)
                pixel |= 0xFF000000u;
    }
    if (useMask) {
        Picture mask;
        mask.width = picture.width;
        mask.height = picture.height;
        mask.bits = 1;
        mask.palette = {0xFFFFFF, 0x000000};
        DecodeRows(image.Sub(maskAt, layout.maskBytes), true, false, mask);
        for (size_t i = 0; i < picture.argb.size(); ++i)
            if (mask.argb[i] == 0xFF000000u) picture.argb[i] = 0;
    }
    // What is not drawn has no colour either.
    for (uint32_t& pixel : picture.argb)
        if ((pixel >> 24) == 0) pixel = 0;
    return ArgbImage{picture.width, picture.height, std::move(picture.argb)};
}

// The index of the entry nearest `size` wide, the deepest of those; the
// first of equals.
size_t BestIconEntry(const std::vector<IconEntry>& entries, int32_t size)
{
    const auto score = [&](const IconEntry& entry) {
        const int64_t distance = entry.width > size ? entry.width - size : size - entry.width;
        return std::pair(distance, -entry.bits);
    };
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        if (score(entries[i]) < score(entries[best])) best = i;
    return best;
}

}  // namespace

void TIcon::LoadFromData(std::span<const uint8_t> data)
{
    ArgbImage image;
    try {
        const std::vector<IconEntry> entries = ReadIconDirectory(data);
        image = DecodeIconImage(entries[BestIconEntry(entries, 32)]);
    } catch (const Exception& e) {
        throw Exception("アイコンを読み込めません: " + e.Message());
    }
    data_.assign(data.begin(), data.end());
    image_ = std::move(image);
}

ArgbImage TIcon::ImageForSize(int32_t size) const
{
    if (data_.empty()) return {};
    try {
        const std::vector<IconEntry> entries = ReadIconDirectory(data_);
        return DecodeIconImage(entries[BestIconEntry(entries, size)]);
    } catch (const Exception& e) {
        throw Exception("アイコンを読み込めません: " + e.Message());
    }
}

void TBitmap::LoadFromData(std::span<const uint8_t> data)
{
    Picture picture;
    try {
        picture = DecodeBmp(data);
    } catch (const Exception& e) {
        throw Exception("ビットマップを読み込めません: " + e.Message());
    }
    switch (picture.bits) {
    case 1:
        SetPixelFormat(pf1bit);
        break;
    case 4:
        SetPixelFormat(pf4bit);
        break;
    case 8:
        SetPixelFormat(pf8bit);
        break;
    default:
        SetPixelFormat(pf24bit);
        break;
    }
    // A palette format keeps the file's own palette; 24 and 32 bits keep
    // every colour.
    if (!picture.palette.empty()) {
        Resize(0, 0);  // none of the pixels may name an entry of the palette replaced here
        palette_.clear();
        reduced_ = {};
        cells_ = nullptr;
        for (uint32_t entry : picture.palette)
            palette_.push_back(TColor((entry >> 16) & 0xFF) | TColor((entry >> 8) & 0xFF) << 8 |
                               TColor(entry & 0xFF) << 16);
    }
    Resize(picture.width, picture.height);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.argb[size_t(y) * size_t(picture.width) + size_t(x)];
            SetPixel(
                x, y,
                TColor((p >> 16) & 0xFF) | TColor((p >> 8) & 0xFF) << 8 | TColor(p & 0xFF) << 16);
        }
}
