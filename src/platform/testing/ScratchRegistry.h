// A registry of a test's own: what HKEY_CURRENT_USER holds for the process
// while the object lives, empty at first and removed with it. On POSIX it is a
// REGEDIT4 file in a temporary folder; on Windows a key below the real
// HKEY_CURRENT_USER that stands in for it. Not linked into the program.
#pragma once

#include <string>

namespace platform::testing {

class ScratchRegistry {
public:
    ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;
    ~ScratchRegistry();

    // Makes the store hold the one key `key` ("\Software\..."), with the
    // values of `values`: REGEDIT4 value lines ("\"Name\"=\"text\"\n", or
    // dword:0000001f), as a user would write them by hand.
    void Store(const std::string& key, const std::string& values);

    // Makes the store refuse every write from now on, while what it holds can
    // still be read: on POSIX the file's lock cannot be taken (a folder stands
    // in its place); on Windows a security descriptor lets everyone read `key`
    // ("\Software\...", made if missing) and no one change it.
    void RefuseWrites(const std::string& key);

    // The root as SetRegistryRoot names it: the file, or the stand-in key.
    const std::string& Root() const { return root_; }

private:
    std::string root_;
    std::string refused_;  // the key whose writes are refused, on Windows
};

}  // namespace platform::testing
