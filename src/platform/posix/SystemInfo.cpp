// What the about box tells of the system, as a POSIX system reports it.
#include <sys/utsname.h>

#include <fstream>

#include "backend/Backend.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

namespace platform::backend {

// "Debian GNU/Linux 12 (bookworm)" from os-release, else the kernel's name.
String OperatingSystemName()
{
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line))
        if (line.starts_with("PRETTY_NAME=")) {
            String name = Trimmed(line.substr(12));
            if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
                name.back() == name.front())
                name = name.substr(1, name.size() - 2);
            if (!name.empty()) return name;
        }
    utsname system{};
    if (uname(&system) == 0) return system.sysname;
    return "Linux";
}

// The kernel's name and release, as `uname -sr` gives them.
String KernelVersion()
{
    utsname system{};
    if (uname(&system) != 0) return {};
    return String(system.sysname) + ' ' + system.release;
}

}  // namespace platform::backend
