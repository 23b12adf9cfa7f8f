// Resources carried inside the executable, found by type and name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The bytes of resource `name` of `type` ("WAVE", "FORM", "ICON", ...), or
// nothing when the program carries no such resource. The bytes live as long
// as the program.
std::optional<std::span<const uint8_t>> ResourceBytes(std::string_view type, std::string_view name);

}  // namespace platform
