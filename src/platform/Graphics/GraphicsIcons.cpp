// Icons, and the registry of live ones that tells a handle that names an
// icon from one that does not.
#include <algorithm>
#include <set>

#include "Graphics.h"

namespace {

// Every icon alive, by its handle (its address), so that a handle that names
// none is told from one that does. Never destroyed: icons of static objects
// may outlive any static set.
std::set<const void*>& LiveIcons()
{
    static auto* icons = new std::set<const void*>;
    return *icons;
}

}  // namespace

TIcon::TIcon()
{
    SetTransparent(true);
    LiveIcons().insert(this);
}

TIcon::TIcon(const TIcon& other) : TGraphic(other), data_(other.data_), image_(other.image_)
{
    LiveIcons().insert(this);
}

TIcon::~TIcon()
{
    LiveIcons().erase(this);
}

void TIcon::RenderRow(int32_t y, uint32_t* out) const
{
    const auto row = image_.pixels.begin() + ptrdiff_t(y) * image_.width;
    std::copy(row, row + image_.width, out);
}

HICON TIcon::Handle() const
{
    return reinterpret_cast<HICON>(const_cast<TIcon*>(this));
}

const TIcon* platform::IconOfHandle(HICON icon)
{
    if (!icon || !LiveIcons().contains(static_cast<const void*>(icon))) return nullptr;
    return reinterpret_cast<const TIcon*>(icon);
}
