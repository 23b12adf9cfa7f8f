#include "ScratchRegistry.h"

#include <windows.h>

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
    root_ = "Software\\NoctaTest\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(made++);
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    SetRegistryRoot(root_);
}

ScratchRegistry::~ScratchRegistry()
{
    SetRegistryRoot({});
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
}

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
            const DWORD number = std::strtoul(std::string(data.substr(6)).c_str(), nullptr, 16);
            SetValue(opened, name, REG_DWORD, &number, sizeof number);
        } else {
            const std::wstring text = win32::Wide(Quoted(line, at));
            SetValue(opened, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        }
    }
    RegCloseKey(opened);
}

}  // namespace platform::testing
