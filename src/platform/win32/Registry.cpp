// The store behind HKEY_CURRENT_USER is the real one. A test names a key below
// it that stands in for it (SetRegistryRoot), so that it never touches the
// user's own values. Every call opens its key afresh: the system keeps the
// values, and other processes see each write at once.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "backend/RegistryStore.h"
#include "backend/SeamsAccess.h"
#include "Text.h"

namespace platform {

std::string DefaultRegistryRoot()
{
    return {};
}

namespace registry {
namespace {

// A key handle that closes itself.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key()
    {
        if (handle_) RegCloseKey(handle_);
    }
    HKEY* Out() { return &handle_; }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

// The key's path below the real HKEY_CURRENT_USER: the root's, then the key's own.
std::wstring SubkeyOf(const KeyPath& key)
{
    std::wstring path = win32::Wide(RegistryRoot());
    for (const std::string& name : key) {
        if (!path.empty()) path += L'\\';
        path += win32::Wide(name);
    }
    return path;
}

bool Open(const KeyPath& key, bool create, REGSAM access, Key& opened)
{
    const std::wstring path = SubkeyOf(key);
    if (create)
        return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               access, nullptr, opened.Out(), nullptr) == ERROR_SUCCESS;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, opened.Out()) == ERROR_SUCCESS;
}

}  // namespace

void SetWriteStageHook(WriteStageHook) {}

// Asks only to read: a key that its security descriptor makes read-only
// exists all the same, and its values are read; the write is what fails.
bool OpenKey(const KeyPath& key, bool create)
{
    Key opened;
    return Open(key, create, KEY_READ, opened);
}

std::optional<Value> QueryValue(const KeyPath& key, std::string_view name)
{
    Key opened;
    if (!Open(key, false, KEY_QUERY_VALUE, opened)) return std::nullopt;
    const std::wstring valueName = win32::Wide(name);
    // The value may grow between asking its size and reading it.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        std::vector<uint8_t> data(size);
        const LONG read =
            RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, data.data(), &size);
        if (read == ERROR_MORE_DATA) continue;
        if (read != ERROR_SUCCESS) return std::nullopt;
        data.resize(size);
        if (type != REG_SZ && type != REG_EXPAND_SZ) return Value{type, std::move(data)};
        // Texts are UTF-16 in the registry and UTF-8 in the program; the text
        // ends at its first NUL.
        std::wstring text(data.size() / 2, L'\0');
        std::memcpy(text.data(), data.data(), text.size() * 2);
        if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
        const std::string bytes = win32::Utf8(text);
        std::vector<uint8_t> utf8(bytes.begin(), bytes.end());
        utf8.push_back(0);
        return Value{type, std::move(utf8)};
    }
}

bool SetString(const KeyPath& key, std::string_view name, std::string_view text)
{
    Key opened;
    if (!Open(key, true, KEY_SET_VALUE, opened)) return false;
    const std::wstring wide = win32::Wide(text);
    const auto size = DWORD((wide.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(opened.get(), win32::Wide(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(wide.c_str()), size) == ERROR_SUCCESS;
}

}  // namespace registry
}  // namespace platform
