/*
 * Keeps the current key as a list of path steps with an open flag, and passes that list to the
 * registry backend on each access. OpenKey must succeed first: with no key open, ReadString
 * returns an empty string, while WriteString throws.
 */
#include "Registry.h"

#include <cstring>

#include "backend/RegistryStore.h"

bool TRegistry::OpenKey(const String& key, bool canCreate)
{
    if (RootKey != HKEY_CURRENT_USER) return false;
    std::vector<std::string> path;
    const bool relative = key.empty() || key.front() != '\\';
    // A relative key continues from the open one: with "A" open, "B\C" gives the steps A, B, C.
    if (relative && open_) path = path_;
    size_t start = relative ? 0 : 1;
    while (start < key.size()) {
        const size_t slash = key.find('\\', start);
        const size_t end = slash == String::npos ? key.size() : slash;
        // Empty steps ("a\\b", a trailing "\") name no key.
        if (end == start) {
            if (slash == String::npos || slash + 1 < key.size()) return false;
            break;
        }
        path.emplace_back(key.substr(start, end - start));
        start = end + 1;
    }
    if (!platform::registry::OpenKey(path, canCreate)) return false;
    // Replaced only once the backend has succeeded, so a failed open leaves the previous key
    // current.
    path_ = std::move(path);
    open_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    path_.clear();
}

String TRegistry::ReadString(const String& name)
{
    if (!open_) return {};
    const auto value = platform::registry::QueryValue(path_, name);
    if (!value || value->data.empty()) return {};
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) {
        throw ERegistryException("'" + name + "' のデータ型が不正です");
    }
    const auto* bytes = reinterpret_cast<const char*>(value->data.data());
    // The text ends at the first NUL, or at the data's size when no terminator was stored.
    return String(bytes, strnlen(bytes, value->data.size()));
}

void TRegistry::WriteString(const String& name, const String& value)
{
    const String text(value.c_str());
    if (!open_ || !platform::registry::SetString(path_, name, text)) {
        throw ERegistryException("値 '" + name + "' を書き込めませんでした");
    }
}
