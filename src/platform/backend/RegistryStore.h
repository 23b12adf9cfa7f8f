// What TRegistry needs from the store behind HKEY_CURRENT_USER. Each call
// reads the store afresh, so several processes see each other's writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// A key below HKEY_CURRENT_USER, one name per level; empty is the root.
using KeyPath = std::vector<std::string>;

struct Value {
    uint32_t type = 0;  // REG_SZ, REG_DWORD, ...
    std::vector<uint8_t> data;
};

// Whether the key exists. With `create`, makes it and every missing key
// above it first. False when the store cannot be read, parsed or written.
bool OpenKey(const KeyPath& key, bool create);

// The value `name` ("" is the key's default value), or nothing when it, its
// key, or a readable store is missing.
std::optional<Value> QueryValue(const KeyPath& key, std::string_view name);

// Sets `name` to the REG_SZ `text`, creating the key if it went missing.
// False when the store cannot be read, parsed or written.
bool SetString(const KeyPath& key, std::string_view name, std::string_view text);

// For tests of crash safety: called at each stage of a rewrite, so that a
// test can end the writing process exactly there. Null removes it.
enum class WriteStage { TemporaryHalfWritten, TemporaryComplete, Renamed };
using WriteStageHook = void (*)(WriteStage stage);
void SetWriteStageHook(WriteStageHook hook);

}  // namespace platform::registry
