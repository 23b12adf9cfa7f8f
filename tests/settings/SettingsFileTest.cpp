// The settings as the file they are on POSIX: a file that is no registry, a
// key spelt otherwise, and what a real machine does to the file: writers
// killed at any moment, a full disk, a folder the user may not write, several
// writers at once. Each writer here is a process of its own, as the saver and
// the dialog are.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "SettingsTestSupport.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOurKey = "[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]";
const std::string kForeign(4096, 'f');

// The store as the file it is on this system.
class SettingsFile : public SettingsStore {
protected:
    fs::path file() const { return registry_.Root(); }
    fs::path folder() const { return file().parent_path(); }

    // What writers killed mid-write have left beside the file.
    std::vector<fs::path> Temporaries() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder())) {
            if (entry.path().filename().string().starts_with(".registry.reg.")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    static String StoredAt(const String& key, const String& name)
    {
        TRegistry registry;
        if (!registry.OpenKey(key, false)) return "<no key>";
        try {
            return registry.ReadString(name);
        } catch (const Exception& error) {
            return "<" + error.Message() + ">";
        }
    }
};

class EachUnitsFile : public SettingsFile, public testing::WithParamInterface<UnitRules> {};

INSTANTIATE_TEST_SUITE_P(Units, EachUnitsFile, testing::Values(kSaver, kDialog),
                         [](const auto& testInfo) { return std::string(testInfo.param.unit); });

// Ends a child process with what `body` returns. Nothing may escape it: the
// child is a copy of the test program, which would go on with the next test.
[[noreturn]] void RunChild(const std::function<int()>& body)
{
    int code = 1;
    try {
        code = body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "child: an exception\n");
    }
    _exit(code);
}

// Runs `body` in a child process and gives its exit code; -1 for any other end.
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) RunChild(body);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_P(EachUnitsFile, AStoreThatCannotBeOpenedChangesNothing)
{
    WriteBytes(file(), "this is not a registry file");
    TSettings record{11, 12, 13.0f, 14.0f, 15};
    for (const char* name : {"Times", "FontSize", "FontColor", "ScreenColor", "SoundSw"}) {
        settings::ReadSetting(record, GetParam().rules, name);
    }
    EXPECT_EQ(std::tie(record.FontSize, record.Times, record.SoundSw), std::make_tuple(11, 12, 15));
    EXPECT_EQ(record.FontColor, 13.0f);
    EXPECT_EQ(record.ScreenColor, 14.0f);
}

TEST_P(EachUnitsFile, TheKeyPathMeetsAKeySpelledOtherwise)
{
    WriteBytes(file(),
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\kelvane\\NOCTA]\n\"FontSize\"=\"30\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "FontSize");
    EXPECT_EQ(record.FontSize, 30);
    EXPECT_TRUE(settings::WriteSetting("FontSize", "31"));
    EXPECT_EQ(ReadBytes(file()),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\kelvane\\NOCTA]\n\"FontSize\"=\"31\"\n");
}

// Ways a write can fail even for root, who ignores permission bits.
struct WriteFailure {
    const char* name;
    void (*arrange)(const fs::path& file);
};
void PrintTo(const WriteFailure& c, std::ostream* os)
{
    *os << c.name;
}

class FailedWrite : public SettingsFile, public testing::WithParamInterface<WriteFailure> {};

// Each of the four values a Save writes brings its own box, and the caller
// learns that nothing was written.
TEST_P(FailedWrite, ShowsOneMessagePerValue)
{
    GetParam().arrange(file());
    const std::string before = fs::exists(file()) ? ReadBytes(file()) : "";
    for (const char* name : {"FontSize", "FontColor", "ScreenColor", "SoundSw"}) {
        EXPECT_FALSE(settings::WriteSetting(name, "1")) << name;
    }
    EXPECT_EQ(messages_.shown, std::vector<std::string>(4, "レジストリーに書き込めませんわ"));
    if (fs::exists(file())) {
        EXPECT_EQ(ReadBytes(file()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedWrite,
    testing::Values(WriteFailure{"UnparseableFile",
                                 [](const fs::path& file) {
                                     WriteBytes(file, "REGEDIT4\n[broken\n");
                                 }},
                    WriteFailure{"FolderIsAFile",
                                 [](const fs::path& file) {
                                     WriteBytes(file.parent_path().parent_path() / "plain", "x");
                                     platform::SetRegistryRoot(file.parent_path().parent_path() /
                                                               "plain" / "registry.reg");
                                 }},
                    WriteFailure{"KeyOpensButWriteFails",
                                 [](const fs::path& file) {
                                     WriteBytes(file, std::string("REGEDIT4\n\n") + kOurKey + "\n");
                                     fs::create_directory(file.string() + ".lock");
                                 }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// Writers killed at random moments.

// The text the n-th write stores: its number, then a length that rises and
// falls between nothing and 192 KiB from one write to the next.
std::string Body(int64_t n)
{
    const auto length = static_cast<size_t>((static_cast<uint64_t>(n) * 2654435761u) % 196608u);
    return std::to_string(n) + ":" + std::string(length, static_cast<char>('a' + n % 26));
}

// Shared between the test and its writers: which write was begun last and
// which one last returned.
struct Progress {
    std::atomic<int64_t> begun;
    std::atomic<int64_t> done;
};

TEST_F(SettingsFile, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole)
{
    constexpr int kKills = 1000;
    ASSERT_TRUE(settings::WriteSetting("Times", "7"));
    {
        TRegistry other;
        ASSERT_TRUE(other.OpenKey("\\Software\\Foreign", true));
        other.WriteString("Keep", kForeign);
    }
    void* shared =
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{{0}, {0}};

    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMicroseconds(0, 25000);
    int64_t next = 1;
    // Kills that land between two writes prove nothing and are not counted:
    // the test goes on until kKills have landed inside one.
    int midWrite = 0;
    int kills = 0;
    for (int kill = 0; midWrite < kKills; ++kill) {
        ASSERT_LT(kill, 10 * kKills) << "only " << midWrite << " kills landed inside a write";
        progress->begun = next - 1;
        progress->done = next - 1;
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            RunChild([&] {
                for (int64_t n = next;; ++n) {
                    progress->begun = n;
                    if (!settings::WriteSetting("Body", Body(n))) return 1;
                    progress->done = n;
                }
            });
        }
        // The delay counts from the writer's report that its first write is
        // under way, not from the fork: the kill falls among its first writes
        // however late the machine's load let the writer start.
        const auto writerRuns = [writer] {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOHANG | WNOWAIT) ==
                       0 &&
                   info.si_pid == 0;
        };
        while (progress->begun < next && writerRuns())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        ++kills;
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer gave up by itself at kill " << kill;
        const int64_t begun = progress->begun;
        const int64_t done = progress->done;
        if (begun != done) ++midWrite;

        // The file reads, whole: the last write that returned, or the one
        // under way if its new file was already in place.
        const String body = StoredAt("\\Software\\Kelvane\\Nocta", "Body");
        const int64_t found = done == 0 && body.empty() ? 0 : std::atoll(body.c_str());
        ASSERT_TRUE(found == done || found == begun)
            << "kill " << kill << ": write " << found << " stored, " << done << " done, " << begun
            << " begun";
        if (found > 0) {
            ASSERT_EQ(body, Body(found)) << "kill " << kill;
        }
        ASSERT_EQ(StoredAt("\\Software\\Kelvane\\Nocta", "Times"), "7") << "kill " << kill;
        ASSERT_EQ(StoredAt("\\Software\\Foreign", "Keep"), kForeign) << "kill " << kill;
        // A dead writer leaves at most its one temporary; the next clears it.
        ASSERT_LE(Temporaries().size(), 1u) << "kill " << kill;
        next = found + 1;
    }
    munmap(shared, sizeof(Progress));

    ASSERT_TRUE(settings::WriteSetting("Times", "8"));
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(StoredAt("\\Software\\Kelvane\\Nocta", "Times"), "8");
    std::printf(
        "settings file: %d writers killed, %d of them inside a write; %lld writes "
        "completed; every file after a kill whole\n",
        kills, midWrite, static_cast<long long>(next - 1));
    RecordProperty("kills", kills);
    RecordProperty("killsInsideAWrite", midWrite);
}

// ---------------------------------------------------------------------------
// Writes the machine refuses.

// Exit codes of the child that makes the refusal.
constexpr int kRefusedAsItShould = 0;
constexpr int kCannotArrange = 77;

struct Refusal {
    const char* name;
    // Run in the child before its write; false when this machine cannot
    // make the refusal (then the case is skipped).
    bool (*arrange)(const fs::path& folder);
};
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

// Fills the file system that holds `folder` to its last block.
bool FillUp(const fs::path& folder)
{
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {}
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// The folder, with everything in it, on a small file system of its own that
// is full: a mount in a namespace of this process alone, so nothing outside
// sees it and it goes with the process.
bool FullDisk(const fs::path& folder)
{
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // Keep the folder's files: copy them onto the new file system.
    const fs::path aside = folder.parent_path() / "aside";
    std::error_code error;
    fs::copy(folder, aside, fs::copy_options::recursive, error);
    if (error || mount("nocta-full", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        return false;
    }
    fs::copy(aside, folder, fs::copy_options::recursive, error);
    return !error && FillUp(folder);
}

// Files may grow no further: what a quota or a limit set by the session does.
bool FileSizeLimit(const fs::path&)
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The folder made read-only for its user. Root may write anywhere, so a
// root test gives the folder to nobody and becomes nobody.
bool ReadOnlyFolder(const fs::path& folder)
{
    if (geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        for (const auto& entry : fs::recursive_directory_iterator(folder.parent_path())) {
            if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
        }
        if (::chown(folder.parent_path().c_str(), kNobody, kNobody) != 0) return false;
        if (::chmod(folder.c_str(), 0500) != 0) return false;
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0) {
            return false;
        }
        return true;
    }
    return ::chmod(folder.c_str(), 0500) == 0;
}

class RefusedWrite : public SettingsFile, public testing::WithParamInterface<Refusal> {};

// The write fails with the box; the file stays as it was, and no partial
// file is left beside it.
TEST_P(RefusedWrite, ShowsTheBoxAndKeepsTheOldFile)
{
    ASSERT_TRUE(settings::WriteSetting("Times", "5"));
    {
        TRegistry other;
        ASSERT_TRUE(other.OpenKey("\\Software\\Foreign", true));
        other.WriteString("Keep", kForeign);
    }
    const std::string before = ReadBytes(file());

    const int outcome = InChild([&] {
        if (!GetParam().arrange(folder())) return kCannotArrange;
        const bool written = settings::WriteSetting("Times", "6");
        const bool grown = settings::WriteSetting("FontSize", std::string(64 * 1024, '9'));
        const bool refused =
            !written && !grown &&
            messages_.shown == std::vector<std::string>(2, settings::WriteFailedMessage);
        const bool kept = ReadBytes(file()) == before && Temporaries().empty() &&
                          StoredAt("\\Software\\Kelvane\\Nocta", "Times") == "5";
        if (!refused) std::fprintf(stderr, "the writes were not refused with the box\n");
        if (!kept) std::fprintf(stderr, "the file changed, or a partial file is left\n");
        return refused && kept ? kRefusedAsItShould : 1;
    });
    if (outcome == kCannotArrange) GTEST_SKIP() << "this machine cannot make the refusal";
    EXPECT_EQ(outcome, kRefusedAsItShould);
    ::chmod(folder().c_str(), 0700);
    EXPECT_EQ(ReadBytes(file()), before);
    EXPECT_TRUE(Temporaries().empty());
}

INSTANTIATE_TEST_SUITE_P(Machine, RefusedWrite,
                         testing::Values(Refusal{"FullDisk", FullDisk},
                                         Refusal{"FileSizeLimit", FileSizeLimit},
                                         Refusal{"ReadOnlyFolder", ReadOnlyFolder}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Several writers at once.

// The saver counting its runs, the dialog saving its four values, and two
// other programs writing keys of their own, 500 writes each, all at once:
// the file ends with every writer's last value and not one other byte changed.
TEST_F(SettingsFile, FourWritersAtOnceKeepEveryLastValueAndNothingElseChanges)
{
    constexpr int kWrites = 500;
    const char* const dialogValues[] = {"FontSize", "FontColor", "ScreenColor", "SoundSw"};
    // One template, with a mark where each written value goes.
    const auto fileWith = [](const std::vector<std::string>& v) {
        return "REGEDIT4\n\n; kept by hand\n[HKEY_CURRENT_USER\\Software\\Foreign]\n\"Keep\"=\"" +
               kForeign + "\"\n\n" + kOurKey + "\n\"Times\"=\"" + v[0] + "\"\n\"FontSize\"=\"" +
               v[1] + "\"\n\"FontColor\"=\"" + v[2] + "\"\n\"ScreenColor\"=\"" + v[3] +
               "\"\n\"SoundSw\"=\"" + v[4] + "\"\n\n[HKEY_CURRENT_USER\\Software\\Other]\n" +
               "\"A\"=\"" + v[5] + "\"\n\"B\"=dword:0000002a\n\n" +
               "[HKEY_CURRENT_USER\\Software\\Another]\n\"B\"=\"" + v[6] + "\"\n";
    };
    WriteBytes(file(), fileWith({"0", "0", "0", "0", "0", "0", "0"}));

    const std::vector<std::function<bool(int)>> writers = {
        // The saver's count of its runs.
        [](int i) { return settings::WriteSetting("Times", IntToStr(i)); },
        // The dialog's Save, one value at a time.
        [&](int i) { return settings::WriteSetting(dialogValues[(i - 1) % 4], IntToStr(i)); },
        // Other programs' keys, beside ours.
        [](int i) {
            TRegistry registry;
            if (!registry.OpenKey("\\Software\\Other", true)) return false;
            registry.WriteString("A", IntToStr(i));
            return true;
        },
        [](int i) {
            TRegistry registry;
            if (!registry.OpenKey("\\Software\\Another", true)) return false;
            registry.WriteString("B", IntToStr(i));
            return true;
        },
    };
    std::vector<pid_t> children;
    for (const auto& write : writers) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunChild([&] {
                bool ok = true;
                for (int i = 1; i <= kWrites; ++i)
                    ok = write(i) && ok;
                return ok ? 0 : 1;
            });
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }

    EXPECT_EQ(ReadBytes(file()), fileWith({"500", "497", "498", "499", "500", "500", "500"}));
    EXPECT_TRUE(Temporaries().empty());
    std::printf("settings file: %zu writers x %d writes at once, every last value kept\n",
                writers.size(), kWrites);
}

}  // namespace
