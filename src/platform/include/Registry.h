// The registry class over the store behind HKEY_CURRENT_USER.
//
//   TRegistry* Registry = new TRegistry;
//   Registry->RootKey = HKEY_CURRENT_USER;
//   if (Registry->OpenKey("\\software\\Kelvane\\Nocta", false))
//       text = Registry->ReadString("FontSize");
//   Registry->CloseKey();
//   delete Registry;
//
// Nothing is cached: every operation reads the store afresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "WinApi.h"

#if !defined(_WIN32)  // the system's own on Windows
struct HKEY__;
using HKEY = HKEY__*;
// The one root this platform carries; OpenKey under any other fails.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
#endif

class TRegistry {
public:
    TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    ~TRegistry() { CloseKey(); }

    // The root that OpenKey starts from.
    HKEY RootKey = HKEY_CURRENT_USER;

    // Opens `key`: from the root when it starts with "\", else below the key
    // that is open. With `canCreate` every missing key along the path is
    // created. Key names compare without regard to case. True when open.
    bool OpenKey(const String& key, bool canCreate);
    void CloseKey();

    // The text of `name`: "" when it or the open key is missing or its data
    // is empty; REG_SZ ends at its first NUL; REG_EXPAND_SZ comes unexpanded.
    // Non-empty data of any other type raises ERegistryException
    // "'name' のデータ型が不正です".
    String ReadString(const String& name);

    // Writes `value` (up to its first NUL, as a C string gives it) as REG_SZ.
    // Raises ERegistryException when it cannot be written.
    void WriteString(const String& name, const String& value);

private:
    std::vector<std::string> path_;
    bool open_ = false;
};
