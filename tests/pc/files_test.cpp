// The DOS name resolver, the file services on top of it, and safe writing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc_fixture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

class FilesTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        fs::create_directories(root / "data" / "Bin" / "MAP");
        fs::create_directories(root / "data" / "save");
        fs::create_directories(root / "cd" / "bin" / "map");
        std::ofstream(root / "data" / "Bin" / "MAP" / "City0.SQ2") << "hd";
        std::ofstream(root / "cd" / "bin" / "map" / "city1.sq2") << "cd";
        std::ofstream(root / "secret") << "x";
        pc::settings().dataDir = (root / "data").string();
        pc::settings().cdDir = (root / "cd").string();
        pc::settings().cdLetter = 'E';
    }
    TempDir temp{"pcfiles"};
    const fs::path root = temp.path();
};

TEST_F(FilesTest, NamesResolveWithoutRegardToCase)
{
    struct Case {
        const char* name;
        bool found;
        const char* content;
    } cases[] = {
        {"bin\\map\\city0.sq2", true, "hd"},
        {"BIN/Map/CITY0.sq2", true, "hd"},
        {"bin\\\\map\\city0.sq2", true, "hd"},  // a doubled separator
        {"C:\\bin\\map\\city0.sq2", true, "hd"},
        {"E:\\bin\\map\\city1.sq2", true, "cd"},
        {"e:bin\\map\\city1.sq2", true, "cd"},
        {"F:\\bin\\map\\city0.sq2", false, nullptr},  // no such drive
        {"bin\\map\\city9.sq2", false, nullptr},
        {"..\\secret", false, nullptr},  // out of the data directory
        {"bin\\..\\..\\secret", false, nullptr},
        {"/etc/passwd", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string p = pc::resolvePath(c.name);
        EXPECT_EQ(!p.empty(), c.found) << c.name;
        EXPECT_EQ(pc::fileExists(c.name), c.found) << c.name;
        if (c.found) {
            std::ifstream in(p);
            std::string s;
            in >> s;
            EXPECT_EQ(s, c.content) << c.name;
        }
    }
    EXPECT_FALSE(pc::fileExists("bin"));  // a directory is not a file
    // A name the user typed may leave the data directory.
    EXPECT_TRUE(pc::fileExists((root / "secret").string(), true));
    EXPECT_TRUE(pc::fileExists("../secret", true));
}

TEST_F(FilesTest, CreateUsesExistingDirectoriesOnly)
{
    int h = pc::dosOpen("SAVE\\DATA.3", 610);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dosWrite(h, "abcdef", 6), 6);
    EXPECT_EQ(pc::dosSeek(h, 2, 0), 2);
    char buf[8] = {};
    EXPECT_EQ(pc::dosRead(h, buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(pc::dosLength(h), 6);
    EXPECT_EQ(pc::dosClose(h), 0);
    EXPECT_TRUE(fs::exists(root / "data" / "save" / "DATA.3"));  // the directory's own spelling
    EXPECT_EQ(pc::dosOpen("newdir\\x.dat", 610), -1);
    EXPECT_FALSE(fs::exists(root / "data" / "newdir"));
    EXPECT_EQ(pc::dosOpen("..\\x.dat", 610), -1);
    EXPECT_EQ(pc::dosOpen("save\\nothing", 512), -1);
}

// A seek counts from the start, the place or the end (0, 1, 2); another origin, or a handle
// below 0 in any call, fails with -1 and moves nothing.
TEST_F(FilesTest, HandleCallsRefuseBadHandlesAndOrigins)
{
    const int h = pc::dosOpen("SAVE\\DATA.4", 610);
    ASSERT_GE(h, 0);
    ASSERT_EQ(pc::dosWrite(h, "abcdef", 6), 6);
    const struct {
        int32_t offset;
        int whence;
        int32_t at;
    } cases[] = {
        {2, 0, 2}, {3, 1, 5}, {-4, 2, 2}, {0, 2, 6}, {1, -1, -1}, {1, 3, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pc::dosSeek(h, c.offset, c.whence), c.at) << c.offset << " from " << c.whence;
    EXPECT_EQ(pc::dosSeek(h, 0, 1), 6);  // where the last good seek left it
    EXPECT_EQ(pc::dosClose(h), 0);

    char buf[4] = {};
    EXPECT_EQ(pc::dosWrite(-1, "x", 1), -1);
    EXPECT_EQ(pc::dosRead(-1, buf, 1), -1);
    EXPECT_EQ(pc::dosSeek(-1, 0, 0), -1);
    EXPECT_EQ(pc::dosLength(-1), -1);
}

TEST_F(FilesTest, RenameReplacesAndStreamsWork)
{
    FILE* f = pc::dosFopen("save\\seq.tmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    std::ofstream(root / "data" / "save" / "seq.dat") << "old";
    EXPECT_TRUE(pc::dosRename("SAVE\\SEQ.TMP", "save\\SEQ.DAT"));
    std::ifstream in(root / "data" / "save" / "seq.dat");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "new");
    EXPECT_TRUE(pc::dosRemove("save\\seq.dat"));
    EXPECT_FALSE(pc::dosRemove("save\\seq.dat"));
}

// A FIFO or a device named like a data file or a save is refused at once: opening it would wait
// for a writer, and reading it for bytes that never come. (The test holds the FIFO open itself,
// so an open that took it would not wait but give a handle.)
TEST_F(FilesTest, OnlyRegularFilesOpen)
{
    const fs::path fifo = root / "data" / "save" / "DATA.5";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    EXPECT_EQ(pc::dosOpen("save\\data.5", pc::O_BINARY_), -1);
    EXPECT_EQ(pc::dosOpen("save\\data.5", pc::O_RDWR_ | pc::O_BINARY_), -1);
    EXPECT_EQ(pc::dosOpen("save\\data.5", pc::O_RDWR_ | pc::O_CREAT_ | pc::O_TRUNC_), -1);
    for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
        FILE* f = pc::dosFopen("save\\data.5", mode);
        EXPECT_EQ(f, nullptr) << mode;
        if (f)
            std::fclose(f);
    }
    ::close(held);
    EXPECT_EQ(pc::dosOpen("/dev/zero", pc::O_BINARY_, true), -1);

    // Regular files still open in every mode, and a truncating open still truncates.
    std::ofstream(root / "data" / "save" / "seq.dat") << "old";
    FILE* f = pc::dosFopen("save\\seq.dat", "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("er", f);
    std::fclose(f);
    f = pc::dosFopen("save\\seq.dat", "rb");
    ASSERT_NE(f, nullptr);
    char got[8] = {};
    EXPECT_EQ(std::fread(got, 1, sizeof got, f), 5u);
    std::fclose(f);
    EXPECT_STREQ(got, "older");
    const int h = pc::dosOpen("save\\seq.dat", pc::O_RDWR_ | pc::O_CREAT_ | pc::O_TRUNC_);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dosLength(h), 0);
    pc::dosClose(h);
}

// Safe writing: the old file stays whole whatever fails, and nothing is left beside it.
class SafeFileTest : public FilesTest {
protected:
    void TearDown() override
    {
        pc::failWriteStep(pc::WriteStep::Any, 0);
        pc::watchWriteSteps(nullptr);
        pc::renameSafeFilesThrough(nullptr);
        pc::useUnnamedTemporaries(true);
        FilesTest::TearDown();
    }
    fs::path save() const { return root / "data" / "save"; }
    std::string read(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the save folder, so a temporary left behind shows.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(save()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A process id that names nothing here: a child's that has ended; -1 when none could start.
    static pid_t endedProcess()
    {
        const pid_t child = ::fork();
        if (child == 0)
            _exit(0);
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child ? child : -1;
    }
    // Writes the slot in three pieces, as a save game does.
    static bool writeSlot(const std::string& text, std::string* why)
    {
        pc::SafeFile f("SAVE\\DATA.3");
        for (size_t at = 0; at < text.size(); at += 4)
            if (!f.write(text.data() + at, uint32_t(std::min<size_t>(4, text.size() - at))))
                break;
        const bool ok = !f.failed() && f.commit();
        *why = f.error();
        return ok;
    }
};

TEST_F(SafeFileTest, WritesANewFileAndReplacesAnOldOne)
{
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "first", 5, &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "first");
    EXPECT_TRUE(writeSlot("the second game", &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "the second game");  // the folder's own spelling
    EXPECT_EQ(names(), std::vector<std::string>{"data.3"});

    fs::permissions(save() / "data.3", fs::perms(0600));
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "", 0, &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "");
    EXPECT_EQ(fs::status(save() / "data.3").permissions() & fs::perms::all, fs::perms(0600));
}

// A new file is made as an open that creates it would make it: 0644 less the umask, whether
// its temporary starts without a name or with one.
TEST_F(SafeFileTest, ANewFileHasTheModeOfACreatingOpen)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (bool unnamed : {true, false}) {
        pc::useUnnamedTemporaries(unnamed);
        fs::remove(save() / "data.3");
        std::string why;
        ASSERT_TRUE(pc::writeFileSafely("save\\data.3", "x", 1, &why)) << why;
        EXPECT_EQ(fs::status(save() / "data.3").permissions() & fs::perms::all,
                  fs::perms(0644 & ~mask))
            << unnamed;
    }
}

TEST_F(SafeFileTest, AFailureAtAnyStepLeavesTheOldFileWhole)
{
    std::ofstream(save() / "DATA.3") << "the old game";
    const std::string text = "a new game, longer than one piece";
    int steps = 0;
    for (int n = 1; n < 100; ++n) {
        pc::failWriteStep(pc::WriteStep::Any, n);
        std::string why;
        if (writeSlot(text, &why)) {
            steps = n;
            break;
        }
        EXPECT_EQ(read(save() / "DATA.3"), "the old game") << "step " << n;
        EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"}) << "step " << n;
        EXPECT_EQ(why.rfind("SAVE\\DATA.3: ", 0), 0u) << why;
    }
    // Create, nine writes, flush, rename: the save went through once no step failed.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(read(save() / "DATA.3"), text);
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
}

TEST_F(SafeFileTest, EachStepSaysWhatFailed)
{
    struct Case {
        pc::WriteStep step;
        int n;
        const char* says;
    } cases[] = {
        {pc::WriteStep::Create, 1, "cannot create a temporary file"},
        {pc::WriteStep::Write, 2, "cannot write: No space left on device"},
        {pc::WriteStep::Flush, 1, "cannot flush to the disk"},
        {pc::WriteStep::Rename, 1, "cannot put the new file in place"},
    };
    std::ofstream(save() / "DATA.3") << "old";
    for (const Case& c : cases) {
        pc::failWriteStep(c.step, c.n);
        std::string why;
        EXPECT_FALSE(writeSlot("new bytes", &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(read(save() / "DATA.3"), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
    }
}

TEST_F(SafeFileTest, AFileNotCommittedChangesNothing)
{
    std::ofstream(save() / "data.3") << "old";
    {
        pc::SafeFile f("save\\data.3");
        EXPECT_TRUE(f.write("new", 3));
    }
    EXPECT_EQ(read(save() / "data.3"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"data.3"});
}

TEST_F(SafeFileTest, NamesThatCannotBeWrittenAreRefused)
{
    for (const char* name : {"nofolder\\data.3", "..\\data.3", "save", ""}) {
        std::string why;
        EXPECT_FALSE(pc::writeFileSafely(name, "x", 1, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_FALSE(fs::exists(root / "data" / "nofolder"));
    EXPECT_FALSE(fs::exists(root / "data.3"));
    EXPECT_TRUE(names().empty());
}

TEST_F(SafeFileTest, ALinkStaysALinkToTheNewFile)
{
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "slot") << "old";
    fs::create_symlink(root / "elsewhere" / "slot", save() / "data.3");
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "new", 3, &why)) << why;
    EXPECT_TRUE(fs::is_symlink(save() / "data.3"));
    EXPECT_EQ(read(root / "elsewhere" / "slot"), "new");
}

// A link whose file is not there yet is followed as an open that creates follows it: the save
// is made where the link points, by an absolute or a relative link or a chain of them, and the
// link stays. A link into a folder that does not exist (a drive that is not mounted) and links
// that loop are refused with the reason, and the link stays as it was.
TEST_F(SafeFileTest, ALinkToAFileNotThereYetMakesItWhereTheLinkPoints)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere / "slot1", save() / "DATA.1");
    fs::create_symlink("../../elsewhere/slot2", save() / "DATA.2");
    fs::create_symlink(elsewhere / "hop", save() / "seq.dat");
    fs::create_symlink("seq", elsewhere / "hop");  // a chain: the last link names "seq"
    const struct {
        const char* name;
        fs::path link, file;
    } made[] = {
        {"SAVE\\DATA.1", save() / "DATA.1", elsewhere / "slot1"},
        {"SAVE\\DATA.2", save() / "DATA.2", elsewhere / "slot2"},
        {"SAVE\\seq.dat", save() / "seq.dat", elsewhere / "seq"},
    };
    for (const auto& c : made) {
        std::string why;
        EXPECT_TRUE(pc::writeFileSafely(c.name, "new", 3, &why)) << c.name << ": " << why;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.name;
        EXPECT_EQ(read(c.file), "new") << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(elsewhere / "hop"));

    fs::create_symlink(root / "unmounted" / "slot", save() / "DATA.4");
    fs::create_symlink(save() / "DATA.6", save() / "DATA.5");
    fs::create_symlink(save() / "DATA.5", save() / "DATA.6");
    const struct {
        const char* name;
        const char* why;
        int err;
    } refused[] = {
        {"SAVE\\DATA.4",
         "SAVE\\DATA.4: the folder its link points into does not exist: No such file or directory",
         ENOENT},
        {"SAVE\\DATA.5",
         "SAVE\\DATA.5: the links to it go round in a loop: Too many levels of symbolic links",
         ELOOP},
    };
    const std::vector<std::string> before = names();
    for (const auto& c : refused) {
        std::string why;
        errno = 0;
        EXPECT_FALSE(pc::writeFileSafely(c.name, "new", 3, &why)) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(fs::read_symlink(save() / "DATA.4"), root / "unmounted" / "slot");
    EXPECT_EQ(fs::read_symlink(save() / "DATA.5"), save() / "DATA.6");
    EXPECT_FALSE(fs::exists(root / "unmounted"));
}

// A save made by another user (root, here) leaves the slot to its owner: the file keeps its
// owner, group and mode, so the owner's next save is not refused.
TEST_F(SafeFileTest, ASaveByAnotherUserKeepsTheOwnerOfTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root's rights to make a file of another user and save over it";
    std::ofstream(save() / "DATA.3") << "the owner's game";
    if (::chown((save() / "DATA.3").c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
        GTEST_SKIP() << "root here cannot give a file to user " << kUnprivilegedId << ": "
                     << std::strerror(errno) << ", as in a user namespace that does not map it";
    fs::permissions(save() / "DATA.3", fs::perms(0640));
    std::string why;
    ASSERT_TRUE(pc::writeFileSafely("SAVE\\DATA.3", "root's game", 11, &why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat((save() / "DATA.3").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUnprivilegedId);
    EXPECT_EQ(st.st_gid, kUnprivilegedId);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read(save() / "DATA.3"), "root's game");

    // The owner saves again.
    SKIP_WHERE_ROOT_RIGHTS_CANNOT_BE_DROPPED();  // the owner's own save is not tried then
    for (const fs::path& dir : {root, root / "data"})
        fs::permissions(dir, fs::perms(0755));
    fs::permissions(save(), fs::perms(0777));
    EXPECT_EQ(withoutRootRights([] {
                  return pc::writeFileSafely("SAVE\\DATA.3", "the owner again", 15) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(read(save() / "DATA.3"), "the owner again");
}

// A save of a slot takes away the temporaries that writers killed mid-write left of that slot,
// "<slot>.<pid>-<n>.tmp" that no writer holds, whatever process id their names carry: of a
// process that is gone, of this very process, and of a process that runs here (pid 1, the id of
// every container's first process, and this test's parent), as a game that always runs under
// one id leaves them. Nothing else goes: not other slots', not names that only look alike.
TEST_F(SafeFileTest, ASaveRemovesTheSlotsTemporariesThatNoWriterHolds)
{
    const pid_t child = endedProcess();
    ASSERT_GT(child, 0);
    const std::string gone = std::to_string(child), self = std::to_string(::getpid());
    std::ofstream(save() / "DATA.3") << "old";
    const std::vector<std::string> stale = {
        "DATA.3." + gone + "-1.tmp", "DATA.3." + gone + "-17.tmp",
        "DATA.3." + self + "-999.tmp",  // this process's own, held by no writer
        "DATA.3.1-2.tmp",               // of a process that runs (the first one)
        "DATA.3." + std::to_string(::getppid()) + "-7.tmp",  // of another that runs
    };
    const std::vector<std::string> kept = {
        "DATA.3",
        "DATA.30." + gone + "-1.tmp",  // another slot
        "DATA.4." + gone + "-1.tmp",   // another slot
        "data.3." + gone + "-1.tmp",   // another spelling: not this writer's name
        "DATA.3." + gone + "-1.tmp.bak",
        "DATA.3." + gone + ".tmp",
        "DATA.3.x" + gone + "-1.tmp",
        "DATA.3." + gone + "-.tmp",
        "DATA.3." + gone + "-1x.tmp",
        // Leading zeros: no writer writes its number so.
        "DATA.3.0000000000000" + gone + "-1.tmp",
        "DATA.3.0" + gone + "-2.tmp",
        "DATA.3." + gone + "-03.tmp",
        "DATA.3.0-1.tmp",
    };
    for (const std::string& n : stale)
        std::ofstream(save() / n) << "cut short";
    for (size_t i = 1; i < kept.size(); ++i)
        std::ofstream(save() / kept[i]) << "keep";
    fs::create_directory(save() / ("DATA.3." + gone + "-5.tmp"));  // not a file of the writer

    std::string why;
    ASSERT_TRUE(pc::writeFileSafely("save\\data.3", "new", 3, &why)) << why;
    std::vector<std::string> want = kept;
    want.push_back("DATA.3." + gone + "-5.tmp");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names(), want);
    EXPECT_EQ(read(save() / "DATA.3"), "new");
    for (size_t i = 1; i < kept.size(); ++i)  // all but the slot itself
        EXPECT_EQ(read(save() / kept[i]), "keep") << kept[i];
}

// A writer holds its temporary locked while it writes: another open of the file cannot take the
// lock, and once the file is in place nothing holds it.
TEST_F(SafeFileTest, AWriterHoldsItsTemporaryLockedWhileItWrites)
{
    pc::SafeFile f("SAVE\\DATA.3");
    ASSERT_TRUE(f.write("new", 3)) << f.error();
    const std::vector<std::string> during = names();
    ASSERT_EQ(during.size(), 1u);
    const std::string temp = (save() / during[0]).string();
    const int other = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    errno = 0;
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_TRUE(f.commit()) << f.error();
    // The file it locked is the slot now, and nobody holds it.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    EXPECT_EQ(read(save() / "DATA.3"), "new");
}

// The lock lasts up to the rename that puts the file in place: a clean-up in another
// container, which cannot go by the process id, finds the temporary held at every step of its
// writing. Tried at each step from another open of the file, as a clean-up would. A temporary
// made without a name is locked before it is named; where the file system has no such files
// (or they are turned off), it is named first and locked right after, so at the moment it is
// named it is free (the writer then makes another if a clean-up took it: see
// ATemporaryTakenAwayBeforeItsLockIsMadeAgain).
std::string lockWatchFolder;
std::vector<std::string> lockWatchSeen;
TEST_F(SafeFileTest, ATemporaryIsHeldAtEveryStepUpToItsRename)
{
    // Whether this file system makes files without a name, as the writer tries first.
    const int probe = ::open(save().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    const bool unnamedHere = probe >= 0;
    if (probe >= 0)
        ::close(probe);
    const struct {
        bool unnamed;
        const char* atNamed;
    } paths[] = {
        {true, unnamedHere ? "named held" : "named free"},
        {false, "named free"},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.unnamed ? "unnamed temporaries" : "named temporaries");
        pc::useUnnamedTemporaries(path.unnamed);
        lockWatchFolder = save().string();
        lockWatchSeen.clear();
        pc::watchWriteSteps([](pc::WriteStep step) {
            static const char* const kNames[] = {"any",   "create", "write",
                                                 "flush", "rename", "named"};
            for (const auto& e : fs::directory_iterator(lockWatchFolder)) {
                if (e.path().extension() != ".tmp")
                    continue;
                const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
                const bool held =
                    fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
                if (fd >= 0)
                    ::close(fd);
                lockWatchSeen.push_back(std::string(kNames[int(step)]) +
                                        (held ? " held" : " free"));
            }
        });
        // The rename itself: the file it moves is held at that very moment.
        pc::renameSafeFilesThrough([](const char* from, const char* to) {
            const int fd = ::open(from, O_RDONLY | O_CLOEXEC);
            const bool held =
                fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (fd >= 0)
                ::close(fd);
            lockWatchSeen.push_back(held ? "in the rename held" : "in the rename free");
            return ::rename(from, to);
        });
        {
            pc::SafeFile f("SAVE\\DATA.3");
            ASSERT_TRUE(f.write("new", 3)) << f.error();
            ASSERT_TRUE(f.commit()) << f.error();
        }
        pc::watchWriteSteps(nullptr);
        pc::renameSafeFilesThrough(nullptr);
        EXPECT_EQ(lockWatchSeen, (std::vector<std::string>{path.atNamed, "write held", "flush held",
                                                           "rename held", "in the rename held"}));
        EXPECT_EQ(read(save() / "DATA.3"), "new");
    }
}

// The writer of a temporary may run where its process id names nothing here (in another
// container, or on another machine through a shared folder): a temporary its writer holds is
// left, whatever its name says; once nobody holds it, the next save removes it.
TEST_F(SafeFileTest, ASaveLeavesATemporaryItsWriterStillHolds)
{
    const pid_t ended = endedProcess();
    ASSERT_GT(ended, 0);
    const std::string held = "DATA.3." + std::to_string(ended) + "-4.tmp";
    std::ofstream(save() / held) << "half a save";

    // The writer: another process that holds the lock until the test lets it go.
    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::alarm(60);  // ends it should the test stop before it lets it go
        ::close(release[1]);
        const int fd = ::open((save() / held).c_str(), O_WRONLY | O_CLOEXEC);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(locked[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);  // until the test closes its end
        _exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(locked[0], &ok, 1), 1);
    ::close(locked[0]);
    EXPECT_EQ(ok, 'y');

    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\DATA.3", "second game", 11, &why)) << why;
    EXPECT_EQ(names(), (std::vector<std::string>{"DATA.3", held}));
    EXPECT_EQ(read(save() / held), "half a save");

    ::close(release[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(pc::writeFileSafely("save\\DATA.3", "third game", 10, &why)) << why;
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
    EXPECT_EQ(read(save() / "DATA.3"), "third game");
}

// A save that fails says what became of the file, as it finds it then: kept when it is the one
// the writer found; otherwise that another writer changed it (here the other game took this
// writer's temporary away and saved its own, so the rename finds nothing to put in place).
TEST_F(SafeFileTest, AFailedSaveSaysWhetherTheOldFileIsKept)
{
    std::ofstream(save() / "DATA.3") << "old";
    {
        pc::SafeFile f("SAVE\\DATA.3");
        ASSERT_TRUE(f.write("mine", 4));
        pc::failWriteStep(pc::WriteStep::Rename, 1);
        EXPECT_FALSE(f.commit());
        EXPECT_EQ(f.error(), "SAVE\\DATA.3: cannot put the new file in place: Permission denied");
        EXPECT_TRUE(f.oldKept());
        EXPECT_EQ(read(save() / "DATA.3"), "old");
    }
    {
        pc::SafeFile f("SAVE\\DATA.3");
        ASSERT_TRUE(f.write("mine", 4));
        const std::vector<std::string> during = names();
        ASSERT_EQ(during.size(), 2u);
        const std::string temp = during[0] == "DATA.3" ? during[1] : during[0];
        fs::remove(save() / temp);
        std::ofstream(save() / "other") << "the other game";
        fs::rename(save() / "other", save() / "DATA.3");
        EXPECT_FALSE(f.commit());
        EXPECT_EQ(f.error(),
                  "SAVE\\DATA.3: cannot put the new file in place: No such file or directory; "
                  "another writer changed SAVE\\DATA.3 meanwhile");
        EXPECT_FALSE(f.oldKept());
        EXPECT_EQ(read(save() / "DATA.3"), "the other game");
    }
    {
        // A slot that was empty holds no old file.
        pc::SafeFile f("SAVE\\DATA.4");
        pc::failWriteStep(pc::WriteStep::Write, 1);
        EXPECT_FALSE(f.write("mine", 4));
        EXPECT_EQ(f.error(), "SAVE\\DATA.4: cannot write: No space left on device");
        EXPECT_FALSE(f.oldKept());
    }
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
}

// A write past the file-size limit fails with its reason and the old file is kept, as on a full
// disk: the limit's signal does not kill the program mid-write. The demo program's screen, a
// PNG of more than the limit, is written safely when it ends.
TEST_F(SafeFileTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram)
{
    const fs::path shot = root / "shot.png";
    Program p;
    p.path = testProgram("pc_demo");
    p.dir = root.string();
    p.script = "key Esc";
    p.env = {{"PC_DUMP_AT_EXIT", shot.string()}};
    Outcome r = run(p);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_GT(fs::file_size(shot), 1024u);

    std::ofstream(shot) << "the old screen";
    p.fileSizeLimit = 1024;
    r = run(p);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("headless: cannot write the screen: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(read(shot), "the old screen");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(root))
        files += e.path().filename().string().rfind("shot.png", 0) == 0;
    EXPECT_EQ(files, 1u) << "no temporary left beside the screen";
}

// Only an ordinary file is ever replaced, wherever a link in the slot's place leads: a pipe, a
// socket or a device node is refused with the reason before anything is made beside it, and
// stays what it was.
TEST_F(SafeFileTest, OnlyAnOrdinaryFileIsReplaced)
{
    const fs::path outside = root / "elsewhere";
    fs::create_directories(outside);
    ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((save() / "DATA.5").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (outside / "sock").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A device node of its own (the null device's numbers), where the test may make one.
    const bool device = ::mknod((outside / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    if (!device)
        std::printf("[  NOTE    ] the device-node case is not tried: this test may not make one "
                    "(%s)\n",
                    std::strerror(errno));
    fs::create_symlink(outside / "pipe", save() / "DATA.1");
    fs::create_symlink(outside / "sock", save() / "DATA.2");
    fs::create_symlink(outside / "null", save() / "seq.dat");

    struct Case {
        const char* name;
        fs::path node;
        fs::file_type type;
    } cases[] = {
        {"save\\DATA.1", outside / "pipe", fs::file_type::fifo},
        {"save\\DATA.2", outside / "sock", fs::file_type::socket},
        {"save\\DATA.5", save() / "DATA.5", fs::file_type::fifo},
        {"save\\seq.dat", outside / "null", fs::file_type::character},
    };
    const auto listing = [](const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> saveBefore = names(), outsideBefore = listing(outside);
    for (const Case& c : cases) {
        if (c.type == fs::file_type::character && !device)
            continue;
        std::string why;
        errno = 0;
        EXPECT_FALSE(pc::writeFileSafely(c.name, "new", 3, &why)) << c.name;
        EXPECT_EQ(errno, EINVAL) << c.name;  // the number a caller prints with the message
        EXPECT_EQ(why, std::string(c.name) +
                           ": it is not an ordinary file (a device, a pipe or a socket)");
        EXPECT_EQ(fs::symlink_status(c.node).type(), c.type) << c.name;
        EXPECT_EQ(names(), saveBefore) << c.name;
        EXPECT_EQ(listing(outside), outsideBefore) << c.name;
    }
    ::close(sock);
    // A folder in the slot's place, or where its link leads: "Is a directory".
    fs::create_directory(save() / "DATA.6");
    fs::create_directory(outside / "folder");
    fs::create_symlink(outside / "folder", save() / "DATA.7");
    for (const char* name : {"save\\DATA.6", "save\\DATA.7"}) {
        std::string why;
        errno = 0;
        EXPECT_FALSE(pc::writeFileSafely(name, "new", 3, &why)) << name;
        EXPECT_EQ(errno, EISDIR) << name;
        EXPECT_EQ(why, std::string(name) + ": it is a folder: Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(save() / "DATA.6"));
    EXPECT_TRUE(fs::is_symlink(save() / "DATA.7"));
    // A link to an ordinary file outside still works (see ALinkStaysALinkToTheNewFile).
    std::ofstream(outside / "slot") << "old";
    fs::remove(save() / "DATA.1");
    fs::create_symlink(outside / "slot", save() / "DATA.1");
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\DATA.1", "new", 3, &why)) << why;
    EXPECT_EQ(read(outside / "slot"), "new");
}

// A file that refuses to open for writing (read-only, another user's) is not replaced: the
// writer fails at once, makes nothing, and the file stays. A file that opens for writing but not
// for reading is replaced by a writer that only writes, and refused by one that opens its files
// for reading and writing. Run without root's rights, which open every file.
TEST_F(SafeFileTest, AFileThatDoesNotOpenForWritingIsNotReplaced)
{
    SKIP_WHERE_ROOT_RIGHTS_CANNOT_BE_DROPPED();
    for (const fs::path& dir : {root, root / "data"})
        fs::permissions(dir, fs::perms(0755));
    fs::permissions(save(), fs::perms(0777));
    std::ofstream(save() / "DATA.3") << "read-only";
    fs::permissions(save() / "DATA.3", fs::perms(0444));
    std::ofstream(save() / "DATA.4") << "write-only";
    fs::permissions(save() / "DATA.4", fs::perms(0222));

    // Each check the writer does not pass sets its own bit.
    const int seen = withoutRootRights([] {
        int bad = 0;
        {
            pc::SafeFile f("SAVE\\DATA.3");
            bad |= f.opened() ? 1 : 0;
            bad |=
                f.error() == "SAVE\\DATA.3: cannot open it for writing: Permission denied" ? 0 : 2;
            bad |= errno == EACCES ? 0 : 4;
            bad |= f.oldKept() ? 0 : 64;  // the refused file is as it was, and is said so
        }
        {
            pc::SafeFile f("SAVE\\DATA.4", false, pc::SafeFile::Access::ReadWrite);
            bad |= f.opened() ? 8 : 0;
            bad |= f.error() ==
                           "SAVE\\DATA.4: cannot open it for reading and writing: Permission denied"
                       ? 0
                       : 16;
        }
        bad |= pc::writeFileSafely("SAVE\\DATA.4", "written", 7) ? 0 : 32;
        return bad;
    });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(read(save() / "DATA.3"), "read-only");
    EXPECT_EQ(fs::status(save() / "DATA.3").permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_EQ(names(), (std::vector<std::string>{"DATA.3", "DATA.4"}));
    // The file that only writes took the new bytes and kept its mode.
    EXPECT_EQ(fs::status(save() / "DATA.4").permissions() & fs::perms::all, fs::perms(0222));
    fs::permissions(save() / "DATA.4", fs::perms(0644));
    EXPECT_EQ(read(save() / "DATA.4"), "written");
}

// Under one process id for ever (pid 2 of a namespace of its own, as in a container) a game
// finds the temporaries its own earlier runs left when they were killed mid-save under the very
// names it would take next: they go, as no writer holds them, and the save goes through. A
// temporary this process is writing right now stays.
std::string ownIdFolder;
std::string ownIdSeen;
TEST_F(SafeFileTest, AGameAlwaysUnderOneProcessIdStillSavesAfterAHundredKills)
{
    ownIdFolder = save().string();
    ownIdSeen.clear();
    pc::watchWriteSteps([](pc::WriteStep step) {
        if (step != pc::WriteStep::Named || !ownIdSeen.empty())
            return;
        for (const auto& e : fs::directory_iterator(ownIdFolder))
            if (e.path().extension() == ".tmp")
                ownIdSeen = e.path().filename().string();
    });
    std::string why;
    ASSERT_TRUE(pc::writeFileSafely("save\\DATA.3", "first", 5, &why)) << why;
    pc::watchWriteSteps(nullptr);
    // "DATA.3.<pid>-<n>.tmp": the names after it are the ones this process takes next.
    const std::string self = std::to_string(::getpid());
    const std::string prefix = "DATA.3." + self + "-";
    ASSERT_EQ(ownIdSeen.rfind(prefix, 0), 0u) << ownIdSeen;
    const unsigned last = unsigned(std::stoul(ownIdSeen.substr(prefix.size())));
    for (unsigned n = last + 1; n <= last + 150; ++n)
        std::ofstream(save() / (prefix + std::to_string(n) + ".tmp")) << "cut short";

    pc::SafeFile writing("SAVE\\DATA.3");  // this process's own writer, not done yet
    ASSERT_TRUE(writing.write("third", 5)) << writing.error();
    const std::vector<std::string> during = names();

    EXPECT_TRUE(pc::writeFileSafely("save\\DATA.3", "second", 6, &why)) << why;
    EXPECT_EQ(read(save() / "DATA.3"), "second");
    // Only the slot and the temporary of the writer that is still at work are left.
    const std::vector<std::string> left = names();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], "DATA.3");
    EXPECT_TRUE(std::find(during.begin(), during.end(), left[1]) != during.end()) << left[1];
    EXPECT_TRUE(writing.commit()) << writing.error();
    EXPECT_EQ(read(save() / "DATA.3"), "third");
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
}

// The leftovers of a writer that is gone are removed before the new temporary is made, so the
// room they hold on a nearly full disk is there for it; a save that then fails still took them.
std::string leftoverFolder;
std::vector<std::string> leftoverSeen;
TEST_F(SafeFileTest, ALeftoverGoesBeforeTheTemporaryIsMade)
{
    const pid_t ended = endedProcess();
    ASSERT_GT(ended, 0);
    const std::string stale = "DATA.3." + std::to_string(ended) + "-1.tmp";
    std::ofstream(save() / "DATA.3") << "old";
    std::ofstream(save() / stale) << "half a save";
    leftoverFolder = save().string();
    leftoverSeen.clear();
    pc::watchWriteSteps([](pc::WriteStep step) {
        if (step != pc::WriteStep::Create)
            return;
        for (const auto& e : fs::directory_iterator(leftoverFolder))
            leftoverSeen.push_back(e.path().filename().string());
    });
    pc::failWriteStep(pc::WriteStep::Write, 1);
    std::string why;
    EXPECT_FALSE(pc::writeFileSafely("save\\DATA.3", "new", 3, &why));
    EXPECT_EQ(leftoverSeen, std::vector<std::string>{"DATA.3"});
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
    EXPECT_EQ(read(save() / "DATA.3"), "old");
}

// Where the file system makes no unnamed files, the temporary has its name before its lock: a
// clean-up of another game that takes it away in between costs the writer one more file, never
// the save.
std::string takenFolder;
std::vector<std::string> takenSeen;
TEST_F(SafeFileTest, ATemporaryTakenAwayBeforeItsLockIsMadeAgain)
{
    pc::useUnnamedTemporaries(false);
    takenFolder = save().string();
    takenSeen.clear();
    pc::watchWriteSteps([](pc::WriteStep step) {
        if (step != pc::WriteStep::Named)
            return;
        for (const auto& e : fs::directory_iterator(takenFolder)) {
            if (e.path().extension() != ".tmp")
                continue;
            // As the other game's clean-up does: lock it, and remove it when the lock is had.
            const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
            const bool had = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (had && takenSeen.empty())
                ::unlink(e.path().c_str());
            if (fd >= 0)
                ::close(fd);
            takenSeen.push_back(had ? "free" : "held");
        }
    });
    std::ofstream(save() / "DATA.3") << "old";
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\DATA.3", "new", 3, &why)) << why;
    EXPECT_EQ(takenSeen, (std::vector<std::string>{"free", "free"}));
    EXPECT_EQ(read(save() / "DATA.3"), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
}
