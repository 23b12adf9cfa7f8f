/*
 * Gives a test a registry key of its own below HKEY_CURRENT_USER and points the program's registry
 * store at it for as long as the object lives. Store fills the key from lines in the style of a
 * REGEDIT4 file, and RefuseWrites makes a key read-only so that failed writes can be tried. The
 * destructor points the store back at the real root, lifts the refusal and deletes the tree.
 * Failures in Store and RefuseWrites are thrown as runtime_error.
 */
#include "ScratchRegistry.h"

#include <windows.h>
#include <aclapi.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "Seams.h"
#include "Text.h"

namespace platform::testing {
namespace {

std::atomic<int> made{0};

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("scratch registry: " + what);
}

// The text between the quotes that open `line` at `at`, with REGEDIT4's two
// escapes undone; `at` is left after the closing quote.
std::string Quoted(std::string_view line, size_t& at)
{
    if (at >= line.size() || line[at] != '"') Fail("a quote expected in " + std::string(line));
    std::string text;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        text += line[at];
    }
    if (at == line.size()) Fail("an unclosed quote in " + std::string(line));
    ++at;
    return text;
}

// `size` counts bytes, and for a text it includes the closing NUL.
void SetValue(HKEY key, const std::string& name, DWORD type, const void* data, size_t size)
{
    const std::wstring wideName = win32::Wide(name);
    if (RegSetValueExW(key, wideName.c_str(), 0, type, static_cast<const BYTE*>(data),
                       static_cast<DWORD>(size)) != ERROR_SUCCESS) {
        Fail("cannot store " + name);
    }
}

}  // namespace

ScratchRegistry::ScratchRegistry()
{
    // The process id keeps test programs running side by side apart, the counter the objects
    // within one: process 4312 gets 4312-0, then 4312-1. Ids come round again, so a tree left
    // under the same name is deleted first.
    root_ = "Software\\NoctaTest\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(made++);
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    SetRegistryRoot(root_);
}

ScratchRegistry::~ScratchRegistry()
{
    SetRegistryRoot({});
    // A key that refuses writes is open to all again first, so that it can go.
    HKEY refused = nullptr;
    if (!refused_.empty() && RegOpenKeyExA(HKEY_CURRENT_USER, (root_ + refused_).c_str(), 0,
                                           WRITE_DAC, &refused) == ERROR_SUCCESS) {
        // A null DACL grants everyone full access.
        SetSecurityInfo(refused, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        nullptr, nullptr);
        RegCloseKey(refused);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
}

// Replaces everything below the root, not just `key`. The key is appended to the root as it
// stands, so it must begin with its own backslash.
void ScratchRegistry::Store(const std::string& key, const std::string& values)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        Fail("cannot create " + key);
    }
    std::string_view rest = values;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        size_t at = 0;
        const std::string name = Quoted(line, at);
        if (at >= line.size() || line[at++] != '=') Fail("'=' expected in " + std::string(line));
        const std::string_view data = line.substr(at);
        if (data.starts_with("dword:")) {
            // The digits are hexadecimal: dword:0000001f stores 31.
            const DWORD number = std::strtoul(std::string(data.substr(6)).c_str(), nullptr, 16);
            SetValue(opened, name, REG_DWORD, &number, sizeof number);
        } else {
            const std::wstring text = win32::Wide(Quoted(line, at));
            SetValue(opened, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        }
    }
    RegCloseKey(opened);
}

// Creates the key if it is missing. Reading still works afterwards, so OpenKey without `create`
// finds the key while SetString fails on it.
void ScratchRegistry::RefuseWrites(const std::string& key)
{
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + key).c_str(), 0, nullptr, 0,
                        READ_CONTROL | WRITE_DAC, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        Fail("cannot open " + key);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
        RegCloseKey(opened);
        Fail("no SID for everyone");
    }
    EXPLICIT_ACCESS_W readOnly{};
    readOnly.grfAccessPermissions = KEY_READ;
    readOnly.grfAccessMode = SET_ACCESS;
    readOnly.grfInheritance = NO_INHERITANCE;
    readOnly.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    readOnly.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    readOnly.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    // The new list holds only the read entry, and PROTECTED keeps the parent's entries from being
    // inherited, which could allow writes again.
    const bool set =
        SetEntriesInAclW(1, &readOnly, nullptr, &acl) == ERROR_SUCCESS &&
        SetSecurityInfo(opened, SE_REGISTRY_KEY,
                        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, acl, nullptr) == ERROR_SUCCESS;
    if (acl) LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(opened);
    // Fail throws, so the list, the SID and the key are released before it. The key is remembered
    // for the destructor only once the change has succeeded.
    if (!set) Fail("cannot make " + key + " read-only");
    refused_ = key;
}

}  // namespace platform::testing
