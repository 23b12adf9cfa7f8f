// The kernel services over POSIX.
//
// The named mutex is an flock() on a file in a folder private to the user.
// The kernel drops the lock when the last descriptor goes, that is when the
// process ends however it ends, so a killed instance never blocks the next
// start; the descriptor stays open for the life of the process, so the name
// exists until then, also after ReleaseMutex.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>

#include "WinApi.h"
#include "backend/Backend.h"
#include "backend/Kernel.h"
#include "backend/SeamsAccess.h"

namespace {

constexpr DWORD kErrorGenFailure = 31;
constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorNotOwner = 288;

thread_local DWORD lastError = ERROR_SUCCESS;

struct MutexObject {
    int fd = -1;  // holds the name's lock; -1 for an unnamed or foreign mutex
    bool owned = false;
};

// Handles point into this list. It is never destroyed: the handles, like
// those of the system, live until the process ends.
std::mutex mutexObjectsGuard;
std::deque<MutexObject>& MutexObjects()
{
    static auto* objects = new std::deque<MutexObject>;
    return *objects;
}

HANDLE NewMutexHandle(int fd, bool owned)
{
    const std::lock_guard lock(mutexObjectsGuard);
    MutexObjects().push_back({fd, owned});
    return &MutexObjects().back();
}

// A folder that only this user can reach: owned by us, no access for group
// or others, and not reached through a symbolic link at its last step.
int OpenPrivateFolder(const std::string& path, bool create)
{
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenMutexFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (const int fd = OpenPrivateFolder(runtime, false); fd >= 0) return fd;
    }
    return OpenPrivateFolder("/tmp/nocta-" + std::to_string(::geteuid()), true);
}

// Mutex names may hold any character; the file name keeps letters, digits
// and "_-." and spells every other byte as %XX, so no name can climb out of
// the folder.
std::string LockFileName(const char* name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string file;
    for (const char* at = name; *at; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                           (c == '.' && at != name);
        if (plain) {
            file += static_cast<char>(c);
        } else {
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 0xF];
        }
    }
    return file + ".mutex";
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return NewMutexHandle(-1, initialOwner != FALSE);
    }
    const int folder = OpenMutexFolder();
    if (folder < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int fd = ::openat(folder, LockFileName(name).c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    ::close(folder);
    if (fd < 0) {
        SetLastError(errno == ELOOP || errno == EACCES ? ERROR_ACCESS_DENIED : kErrorGenFailure);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        SetLastError(ERROR_SUCCESS);
        return NewMutexHandle(fd, initialOwner != FALSE);
    }
    const int lockError = errno;
    ::close(fd);
    if (lockError == EWOULDBLOCK) {
        // Another holder has the name: a handle to the existing mutex, which
        // this process does not own.
        SetLastError(ERROR_ALREADY_EXISTS);
        return NewMutexHandle(-1, false);
    }
    SetLastError(kErrorGenFailure);
    return nullptr;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    const std::lock_guard lock(mutexObjectsGuard);
    for (MutexObject& object : MutexObjects()) {
        if (&object != mutex) continue;
        if (!object.owned) {
            SetLastError(kErrorNotOwner);
            return FALSE;
        }
        // Ownership ends; the lock, and with it the name, stays.
        object.owned = false;
        return TRUE;
    }
    SetLastError(kErrorInvalidHandle);
    return FALSE;
}

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

DWORD GetTickCount()
{
    return platform::CurrentClock()->TickCount();
}

void Sleep(DWORD milliseconds)
{
    platform::CurrentClock()->Sleep(milliseconds);
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    // Only the running program is a module here; resources are looked up in
    // it whatever handle stands for it.
    static char programModule;
    if (name) {
        SetLastError(kErrorModNotFound);
        return nullptr;
    }
    return &programModule;
}

namespace platform::backend {

String ProgramName()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? String("nocta") : self.stem().string();
}

}  // namespace platform::backend
