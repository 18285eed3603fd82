// Files put in place where the file system has no hard links and no rename that refuses to
// replace (FAT, some network shares): there, link fails with EPERM and renameat2 with ENOSYS.
// Each case runs in a child process whose seccomp filter makes those calls fail so, since no such
// file system can be made here, and checks that the stats file, a copy beside it and the journal
// are still written, and that a name already taken is still never replaced.
#include <gtest/gtest.h>

#if defined(__linux__) && defined(__x86_64__)

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "persistence/FileAccess.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/PlatformFiles.h"
#include "persistence/StatsFileOnDisk.h"
#include "persistence/StatsText.h"
#include "tests/support/FileContents.h"
#include "tests/support/StatsFileTest.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;
using stats_lines::kSaved;

namespace {

// From now on in this process: link and linkat fail with EPERM, renameat2 with ENOSYS.
bool RefuseHardLinks() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                 filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// `work` in a child process without hard links; its exit status (0: all held; 100: the filter
// could not be set).
int WithoutHardLinks(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(RefuseHardLinks() ? work() : 100);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class NoHardLinks : public TemporaryFolderTest {
protected:
    NoHardLinks() : TemporaryFolderTest("halvaren-no-links-") {}
};

TEST_F(NoHardLinks, TheFilterRefusesWhatSuchAFileSystemRefuses) {
    WriteBytes(folder_ / "a", "a");
    EXPECT_EQ(WithoutHardLinks([&] {
                  const bool link_refused =
                      ::link((folder_ / "a").c_str(), (folder_ / "b").c_str()) != 0 &&
                      errno == EPERM;
                  return link_refused ? 0 : 1;
              }),
              0);
    EXPECT_FALSE(fs::exists(folder_ / "b"));
}

TEST_F(NoHardLinks, ANewNameIsTakenAndATakenOneIsNeverReplaced) {
    WriteBytes(folder_ / "new", "new");
    WriteBytes(folder_ / "other", "other");
    WriteBytes(folder_ / "taken", "taken");
    EXPECT_EQ(WithoutHardLinks([&] {
                  if (RenameWithoutReplacing(folder_ / "new", folder_ / "placed")) return 1;
                  if (RenameWithoutReplacing(folder_ / "other", folder_ / "taken") !=
                      std::errc::file_exists)
                      return 2;
                  return 0;
              }),
              0);
    EXPECT_EQ(FileContents(folder_ / "placed"), "new");
    EXPECT_FALSE(fs::exists(folder_ / "new"));
    EXPECT_EQ(FileContents(folder_ / "taken"), "taken");
    EXPECT_EQ(FileContents(folder_ / "other"), "other");
}

TEST_F(NoHardLinks, AFreshHomeGetsItsStatsFileACopyBesideItAndItsJournal) {
    const fs::path data = folder_ / "data";
    fs::create_directories(data);
    LifetimeStore store;
    store["Pack"][0].lifetime_best_successes = 3;
    store["Pack"][0].lifetime_attempts_at_best = 5;
    EXPECT_EQ(WithoutHardLinks([&] {
                  StatsFileOnDisk disk(data / "Halvaren.data", "the stats file");
                  disk.Load();
                  const StatsFileOnDisk::Saved saved = disk.Save(store);
                  if (saved.lines.empty() || saved.lines.back() != kSaved) return 1;
                  if (!KeepCopyBeside(data / "Halvaren.data", ".before-reset", "copy").ok())
                      return 2;
                  JournalEnd end;
                  if (!AppendToJournal(data / "HalvarenJournal.csv", "record\n", end).ok())
                      return 3;
                  return 0;
              }),
              0);
    EXPECT_EQ(FileContents(data / "Halvaren.data"), SerializePersistentStats(store));
    EXPECT_EQ(FileContents(data / "Halvaren.data.before-reset"), "copy");
    EXPECT_NE(FileContents(data / "HalvarenJournal.csv").find("record\n"), std::string::npos);
}

}  // namespace

#endif
