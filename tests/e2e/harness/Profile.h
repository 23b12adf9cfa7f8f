// Private folders for one test: a user's home, XDG configuration and runtime
// folders, and logs, all removed with the test.
#pragma once

#include <filesystem>

#include "Process.h"

namespace e2e {

class TempFolder {
public:
    // A fresh folder under the system's temporary folder, mode 0700.
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();  // removes it with everything in it
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class Profile {
public:
    Profile();  // creates every folder below

    const std::filesystem::path& Root() const { return root_.Path(); }
    std::filesystem::path Home() const { return Root() / "home"; }
    std::filesystem::path ConfigHome() const { return Root() / "config"; }  // XDG_CONFIG_HOME
    std::filesystem::path CacheHome() const { return Root() / "cache"; }    // XDG_CACHE_HOME
    std::filesystem::path RuntimeDir() const
    {
        return Root() / "runtime";
    }  // XDG_RUNTIME_DIR, 0700
    std::filesystem::path Logs() const { return Root() / "logs"; }
    std::filesystem::path Sound() const { return Root() / "sound"; }  // captured clips
    // Where the program keeps its registry: $XDG_CONFIG_HOME/nocta/registry.reg.
    std::filesystem::path SettingsFile() const { return ConfigHome() / "nocta" / "registry.reg"; }

    // Points HOME and the XDG folders at this profile.
    void ApplyTo(Environment& environment) const;

private:
    TempFolder root_;
};

}  // namespace e2e
