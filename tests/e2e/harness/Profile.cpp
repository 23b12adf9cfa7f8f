/*
 * Gives a test its own folder tree and points a child's environment at it. The root is made under
 * the system's temporary folder and is deleted when its owner goes. Failures are reported to gtest
 * and never thrown.
 */
#include "Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace e2e {

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X characters in place, so pattern holds the real path only after
    // success.
    std::string pattern = (std::filesystem::temp_directory_path() / "nocta-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "could not create a temporary folder from " << pattern;
        return;
    }
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // An empty path means creation failed, so nothing is deleted.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Profile::Profile()
{
    std::error_code error;
    for (const auto& folder : {Home(), ConfigHome(), CacheHome(), RuntimeDir(), Logs(), Sound()}) {
        std::filesystem::create_directories(folder, error);
        if (error) ADD_FAILURE() << "could not create " << folder << ": " << error.message();
    }
    // The XDG rules want the runtime folder private; programs may refuse one that is not.
    ::chmod(RuntimeDir().c_str(), 0700);
}

void Profile::ApplyTo(Environment& environment) const
{
    environment["HOME"] = Home().string();
    environment["XDG_CONFIG_HOME"] = ConfigHome().string();
    environment["XDG_CACHE_HOME"] = CacheHome().string();
    environment["XDG_DATA_HOME"] = (Home() / ".local" / "share").string();
    environment["XDG_RUNTIME_DIR"] = RuntimeDir().string();
}

}  // namespace e2e
