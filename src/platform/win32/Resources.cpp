// Resources are the program's own, found by type and name. An icon is kept
// by the system as a group (its directory) and one resource per image; its
// bytes are the icon file put together again from them, as the program
// carried it.
#include "backend/Resources.h"

#include <windows.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

std::optional<std::span<const uint8_t>> Bytes(LPCSTR type, LPCSTR name)
{
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::span<const uint8_t>(static_cast<const uint8_t*>(data),
                                    size_t(SizeofResource(nullptr, found)));
}

#pragma pack(push, 2)
// One image of an icon group: its file entry, with the image's resource id
// where the file has the image's offset.
struct GroupEntry {
    uint8_t width, height, colors, reserved;
    uint16_t planes, bitCount;
    uint32_t bytes;
    uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(GroupEntry) == 14);

std::optional<std::vector<uint8_t>> IconFile(LPCSTR name)
{
    const auto group = Bytes(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, name);
    if (!group || group->size() < 6) return std::nullopt;
    uint16_t count = 0;
    std::memcpy(&count, group->data() + 4, 2);
    if (group->size() < 6 + size_t(count) * sizeof(GroupEntry)) return std::nullopt;
    std::vector<uint8_t> file(group->data(), group->data() + 6);
    std::vector<uint8_t> images;
    const size_t directoryEnd = 6 + size_t(count) * 16;
    for (uint16_t i = 0; i < count; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, group->data() + 6 + size_t(i) * sizeof entry, sizeof entry);
        const auto image = Bytes(MAKEINTRESOURCEA(3) /* RT_ICON */, MAKEINTRESOURCEA(entry.id));
        if (!image) return std::nullopt;
        const auto offset = uint32_t(directoryEnd + images.size());
        const auto size = uint32_t(image->size());
        const auto* head = reinterpret_cast<const uint8_t*>(&entry);
        file.insert(file.end(), head, head + 8);
        file.insert(file.end(), reinterpret_cast<const uint8_t*>(&size),
                    reinterpret_cast<const uint8_t*>(&size) + 4);
        file.insert(file.end(), reinterpret_cast<const uint8_t*>(&offset),
                    reinterpret_cast<const uint8_t*>(&offset) + 4);
        images.insert(images.end(), image->begin(), image->end());
    }
    file.insert(file.end(), images.begin(), images.end());
    return file;
}

}  // namespace

std::optional<std::span<const uint8_t>> ResourceBytes(std::string_view type, std::string_view name)
{
    const std::string typeName(type);
    const std::string resourceName(name);
    if (typeName != "ICON") return Bytes(typeName.c_str(), resourceName.c_str());
    // Put together once each; the bytes live as long as the program.
    static std::mutex guard;
    static std::deque<std::pair<std::string, std::vector<uint8_t>>> icons;
    const std::lock_guard lock(guard);
    for (const auto& [iconName, bytes] : icons)
        if (iconName == resourceName) return std::span<const uint8_t>(bytes);
    auto file = IconFile(resourceName.c_str());
    if (!file) return std::nullopt;
    icons.emplace_back(resourceName, std::move(*file));
    return std::span<const uint8_t>(icons.back().second);
}

}  // namespace platform
