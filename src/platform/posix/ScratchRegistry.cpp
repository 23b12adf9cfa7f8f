/*
 * Points the registry root at a file in a fresh temporary folder for the object's lifetime, then
 * resets it and deletes the folder.
 */
#include "ScratchRegistry.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Seams.h"

namespace fs = std::filesystem;

namespace platform::testing {

ScratchRegistry::ScratchRegistry()
{
    std::string folder = (fs::temp_directory_path() / "nocta-registry-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder for a registry");
    root_ = (fs::path(folder) / "nocta" / "registry.reg").string();
    SetRegistryRoot(root_);
}

ScratchRegistry::~ScratchRegistry()
{
    SetRegistryRoot({});
    std::error_code ignored;
    // Two levels above nocta/registry.reg is the folder mkdtemp made.
    fs::remove_all(fs::path(root_).parent_path().parent_path(), ignored);
}

void ScratchRegistry::Store(const std::string& key, const std::string& values)
{
    const fs::path file = root_;
    fs::create_directories(file.parent_path());
    // Opening truncates, so a second call replaces the first's key; `key` must bring its own
    // leading backslash.
    std::ofstream(file, std::ios::binary) << "REGEDIT4\n\n[HKEY_CURRENT_USER" << key << "]\n"
                                          << values;
}

void ScratchRegistry::RefuseWrites(const std::string&)
{
    const fs::path lock = root_ + ".lock";
    std::error_code ignored;
    // A plain file left here would make create_directories fail; a directory cannot be opened for
    // writing.
    fs::remove(lock, ignored);
    fs::create_directories(lock);
}

}  // namespace platform::testing
