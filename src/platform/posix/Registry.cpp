// HKEY_CURRENT_USER as one REGEDIT4 file. Readers take the file as it is: a
// writer only ever renames a complete new file into place, so a reader sees
// the old file or the new one. Writers take an advisory lock on a file
// beside it, so that the read-modify-write of one process never loses the
// update of another.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Regedit4.h"
#include "backend/RegistryStore.h"
#include "backend/SeamsAccess.h"

namespace fs = std::filesystem;

namespace platform {

std::string DefaultRegistryRoot()
{
    // XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        config = fs::path(home) / ".config";
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
            !found->pw_dir || found->pw_dir[0] != '/') {
            return {};
        }
        config = fs::path(found->pw_dir) / ".config";
    }
    return (config / "nocta" / "registry.reg").string();
}

namespace registry {
namespace {

std::atomic<WriteStageHook> writeStageHook{nullptr};

bool Reached(WriteStage stage)
{
    if (const WriteStageHook hook = writeStageHook.load()) hook(stage);
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// The document in the file; an empty one when there is no file yet; nothing
// when the file cannot be read or is not a REGEDIT4 file we understand.
std::optional<regedit4::Document> Load(const fs::path& file)
{
    if (file.empty()) return std::nullopt;
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return regedit4::Document::Parse({});
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return regedit4::Document::Parse(std::move(text));
}

// Creates the folders that are missing, private to the user.
bool EnsureFolder(const fs::path& folder)
{
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, std::string_view text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += static_cast<size_t>(put);
    }
    return true;
}

// A complete new file under a temporary name, flushed, then renamed over the
// old one: at no moment is there a partial file under the real name.
bool ReplaceFile(const fs::path& folder, const fs::path& file, const std::string& text)
{
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const size_t half = text.size() / 2;
    const std::string_view bytes = text;
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.substr(0, half)) &&
              Reached(WriteStage::TemporaryHalfWritten) && WriteAll(fd, bytes.substr(half)) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && Reached(WriteStage::TemporaryComplete) &&
         ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is on disk only once the folder is flushed.
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) ::fsync(folderFd.get());
    Reached(WriteStage::Renamed);
    return true;
}

// Only a holder of the writers' lock makes temporary files, so any found by
// the holder were left by a writer that died mid-write.
void RemoveStaleTemporaries(const fs::path& folder, const fs::path& file)
{
    const std::string prefix = "." + file.filename().string() + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// The file a rewrite replaces. People keep their settings in a repository
// and link the file to it: renaming over the link would cut it, so the new
// file replaces the file the link leads to, in that file's folder. A link
// that leads nowhere cannot be written through; nothing is created for it.
std::optional<fs::path> RewriteTarget(const fs::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return file;
        return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return file;
    std::error_code error;
    fs::path target = fs::canonical(file, error);
    if (error) return std::nullopt;
    return target;
}

// Read-modify-write under the writers' lock. `edit` returns false when the
// change cannot be made; an edit that changes nothing writes nothing.
bool Modify(const std::function<bool(regedit4::Document&)>& edit)
{
    const fs::path file = fs::path(RegistryRoot());
    if (file.empty()) return false;
    if (!EnsureFolder(file.has_parent_path() ? file.parent_path() : fs::path("."))) return false;

    // The lock stays beside the name every process opens, wherever it leads.
    fs::path lockPath = file;
    lockPath += ".lock";
    const FileDescriptor lock(
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) return false;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    // Closing the descriptor releases the lock, on every path.
    const auto target = RewriteTarget(file);
    if (!target) return false;
    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
    RemoveStaleTemporaries(folder, *target);

    auto document = Load(*target);
    if (!document) return false;
    const std::string before = document->Text();
    if (!edit(*document)) return false;
    if (document->Text() == before) return true;
    return ReplaceFile(folder, *target, document->Text());
}

}  // namespace

void SetWriteStageHook(WriteStageHook hook)
{
    writeStageHook.store(hook);
}

bool OpenKey(const KeyPath& key, bool create)
{
    const auto document = Load(fs::path(RegistryRoot()));
    if (!document) return false;
    if (document->HasKey(key)) return true;
    if (!create) return false;
    return Modify([&](regedit4::Document& latest) { return latest.AddKey(key); });
}

std::optional<Value> QueryValue(const KeyPath& key, std::string_view name)
{
    const auto document = Load(fs::path(RegistryRoot()));
    if (!document) return std::nullopt;
    return document->Find(key, name);
}

bool SetString(const KeyPath& key, std::string_view name, std::string_view text)
{
    return Modify([&](regedit4::Document& latest) { return latest.SetString(key, name, text); });
}

}  // namespace registry
}  // namespace platform
