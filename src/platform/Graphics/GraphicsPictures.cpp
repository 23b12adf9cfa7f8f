// The picture: one graphic of any class, and how a layout stores it.
#include <memory>
#include <string_view>

#include "FormReader.h"
#include "Graphics.h"
#include "Jpeg.h"

namespace {

template <class Graphic>
std::unique_ptr<TGraphic> NewGraphic()
{
    return std::make_unique<Graphic>();
}

// The classes of graphic a layout's picture may hold, by the name it stores.
struct PictureClass {
    std::string_view name;
    // A plain function pointer, which lets the table below be constexpr.
    std::unique_ptr<TGraphic> (*newGraphic)();
};
constexpr PictureClass kPictureClasses[] = {
    {"TJPEGImage", NewGraphic<TJPEGImage>},
    {"TBitmap", NewGraphic<TBitmap>},
    {"TIcon", NewGraphic<TIcon>},
};

}  // namespace

// The picture keeps its own clone, and null empties it. The clone is made before the old graphic
// is released, so passing the picture's current graphic works.
void TPicture::SetGraphic(const TGraphic* graphic)
{
    graphic_ = graphic ? graphic->Clone() : nullptr;
    if (OnChange) OnChange();
}

void TPicture::LoadFromLayoutData(std::span<const uint8_t> data)
{
    const platform::FormValue value(platform::FormValue::Bytes(data.begin(), data.end()),
                                    "Picture.Data");
    const platform::PictureData picture = platform::DecodePictureData(value);
    // Loaded into a local first: if decoding or loading throws, the picture keeps its old graphic
    // and OnChange does not run.
    std::unique_ptr<TGraphic> graphic = picture.newGraphic();
    graphic->LoadFromData(picture.bytes);
    graphic_ = std::move(graphic);
    if (OnChange) OnChange();
}

// The data is a length byte, the class name, a four-byte count and that many bytes. For "TBitmap"
// the length is 7, the name fills offsets 1 to 7, the count 8 to 11, and the image starts at 12.
// Each check relies on Fail not returning.
platform::PictureData platform::DecodePictureData(const FormValue& value)
{
    const FormValue::Bytes& data = value.AsBytes();
    if (data.empty()) value.Fail("picture data is empty");
    size_t nameLength = data[0];
    if (nameLength == 0 || 1 + nameLength > data.size())
        value.Fail("picture class name runs past the end of the data");
    PictureData picture;
    picture.className.assign(data.begin() + 1, data.begin() + 1 + std::ptrdiff_t(nameLength));
    if (!IsFormName(picture.className)) value.Fail("picture class name is not a name");
    for (const PictureClass& known : kPictureClasses)
        if (picture.className == known.name) picture.newGraphic = known.newGraphic;
    if (!picture.newGraphic) value.Fail("unknown picture class " + picture.className);
    size_t countAt = 1 + nameLength;
    // The name check above keeps countAt within the data, so this unsigned subtraction cannot
    // wrap.
    if (data.size() - countAt < 4)
        value.Fail("picture byte count missing after " + picture.className);
    // The count is little-endian, so it is built from its last byte down: 02 01 00 00 gives 258.
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | data[countAt + size_t(i)];
    size_t available = data.size() - countAt - 4;
    if (count > available)
        value.Fail("picture byte count " + std::to_string(count) + " exceeds the " +
                   std::to_string(available) + " bytes that follow");
    if (count < available)
        value.Fail(std::to_string(available - count) + " bytes after the end of the picture");
    // The count matches the bytes left exactly by now, so everything to the end belongs to the
    // image.
    picture.bytes.assign(data.begin() + std::ptrdiff_t(countAt + 4), data.end());
    return picture;
}
