// DOS file names on the host: one resolver, DOS-style handles and stream files on top of it.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/machine.h"

namespace pc {

namespace {

bool sameName(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `name` without regard to case; "" when none.
std::string findEntry(const std::string& dir, const std::string& name)
{
    std::string direct = dir + "/" + name;
    if (exists(direct))
        return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (sameName(name, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string baseDir(const std::string& configured)
{
    return configured.empty() ? std::string(".") : configured;
}

// Opens a host file only when it is a regular file; -1 otherwise. A FIFO or a device named like
// a data file or a save would block the open, or the first read, for ever: the open does not
// wait, and the file is truncated only once it is known to be a plain file.
int openRegular(const std::string& path, int hostFlags, bool truncate)
{
    const int fd = ::open(path.c_str(), hostFlags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string resolvePath(const std::string& dosName, Resolve how, bool trusted)
{
    const Settings& s = machine().settings;
    if (dosName.empty())
        return {};
    std::string name = dosName;
    std::string root = baseDir(s.dataDir);

    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        char drive = char(std::toupper(static_cast<unsigned char>(name[0])));
        if (s.cdLetter && drive == s.cdLetter)
            root = baseDir(s.cdDir.empty() ? s.dataDir : s.cdDir);
        else if (drive != 'C')
            return {};
        name = name.substr(2);
        // A drive's root and its current directory are the same place here.
    } else if (name[0] == '/') {
        if (!trusted)
            return {};
        root = "/";
    } else if (name[0] == '\\') {
        if (!trusted)
            return {};
    }

    std::vector<std::string> parts;
    std::string cur;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    if (parts.empty())
        return {};

    std::string path = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == ".")
            continue;
        if (p == "..") {
            if (!trusted)
                return {};
            path += "/..";
            continue;
        }
        if (!isDir(path))
            return {};
        std::string entry = findEntry(path, p);
        bool last = i + 1 == parts.size();
        if (entry.empty()) {
            if (!(last && how == Resolve::ForCreate))
                return {};
            entry = p;
        }
        path += "/" + entry;
    }
    return path;
}

bool fileExists(const std::string& dosName, bool trusted)
{
    std::string p = resolvePath(dosName, Resolve::Existing, trusted);
    return !p.empty() && !isDir(p);
}

int dosOpen(const std::string& dosName, int flags, bool trusted)
{
    bool create = flags & O_CREAT_;
    std::string p = resolvePath(dosName, create ? Resolve::ForCreate : Resolve::Existing, trusted);
    if (p.empty() || isDir(p))
        return -1;
    int host = (flags & O_RDWR_) ? O_RDWR : O_RDONLY;
    if (flags & 0x0001)
        host = O_WRONLY;
    if (create)
        host |= O_CREAT;
    return openRegular(p, host, (flags & O_TRUNC_) != 0);
}

int32_t dosRead(int handle, void* buf, uint32_t n)
{
    if (handle < 0)
        return -1;
    uint8_t* out = static_cast<uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        ssize_t got = ::read(handle, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return done ? int32_t(done) : -1;
        }
        if (got == 0)
            break;
        done += uint32_t(got);
    }
    return int32_t(done);
}

int32_t dosWrite(int handle, const void* buf, uint32_t n)
{
    if (handle < 0)
        return -1;
    const uint8_t* in = static_cast<const uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = ::write(handle, in + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += uint32_t(put);
    }
    return int32_t(done);
}

int32_t dosSeek(int handle, int32_t offset, int whence)
{
    if (handle < 0 || whence < 0 || whence > 2)
        return -1;
    off_t r = ::lseek(handle, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (r < 0 || r > 0x7FFFFFFF)
        return -1;
    return int32_t(r);
}

int32_t dosLength(int handle)
{
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0)
        return -1;
    return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(st.st_size);
}

int dosClose(int handle) { return handle >= 0 && ::close(handle) == 0 ? 0 : -1; }

FILE* dosFopen(const std::string& dosName, const char* mode, bool trusted)
{
    if (!mode || !std::strchr("rwa", mode[0]))
        return nullptr;
    const bool create = mode[0] != 'r';
    std::string p = resolvePath(dosName, create ? Resolve::ForCreate : Resolve::Existing, trusted);
    if (p.empty() || isDir(p))
        return nullptr;
    const bool both = std::strchr(mode, '+') != nullptr;
    int host = both ? O_RDWR : create ? O_WRONLY : O_RDONLY;
    if (create)
        host |= O_CREAT;
    if (mode[0] == 'a')
        host |= O_APPEND;
    const int fd = openRegular(p, host, mode[0] == 'w');
    if (fd < 0)
        return nullptr;
    FILE* f = ::fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

bool dosRename(const std::string& from, const std::string& to)
{
    std::string a = resolvePath(from, Resolve::Existing);
    std::string b = resolvePath(to, Resolve::ForCreate);
    if (a.empty() || b.empty())
        return false;
    return std::rename(a.c_str(), b.c_str()) == 0;
}

bool dosRemove(const std::string& dosName)
{
    std::string p = resolvePath(dosName, Resolve::Existing);
    return !p.empty() && !isDir(p) && ::unlink(p.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------------
// Safe writing.

namespace {

// Runs the watch of a step (see watchWriteSteps).
void watchStep(WriteStep step)
{
    if (machine().watchWriteStep)
        machine().watchWriteStep(step);
}

// True when a test asked this step to fail now; the step is watched first.
bool injectedFailure(WriteStep step)
{
    watchStep(step);
    Machine& m = machine();
    if (m.failStepsLeft <= 0 || (m.failStep != WriteStep::Any && m.failStep != step))
        return false;
    return --m.failStepsLeft == 0;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The temporary file of a writer: "<file>.<pid>-<serial>.tmp".
std::string tempName(const std::string& target, long pid, unsigned serial)
{
    return target + "." + std::to_string(pid) + "-" + std::to_string(serial) + ".tmp";
}

// A number as a writer writes it (std::to_string): digits without leading zeros. Its value, or
// -1 when the digits at `p` are not one, with `p` left after them.
long writtenNumber(const char*& p)
{
    const char* digits = p;
    long n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)) && n < 100000000; ++p)
        n = n * 10 + (*p - '0');
    if (p == digits || std::isdigit(static_cast<unsigned char>(*p)) ||
        (*digits == '0' && p - digits > 1))
        return -1;
    return n;
}

// The process id of `name` when it is a temporary of `base` (see tempName); 0 when it is not.
long tempOwner(const char* name, const std::string& base)
{
    if (std::strncmp(name, base.c_str(), base.size()) != 0 || name[base.size()] != '.')
        return 0;
    const char* p = name + base.size() + 1;
    const long pid = writtenNumber(p);
    if (pid <= 0 || *p != '-')
        return 0;
    ++p;
    return writtenNumber(p) >= 0 && std::strcmp(p, ".tmp") == 0 ? pid : 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary at `path` when no writer holds it: its writer keeps it locked from
// creating it until it is in place, so a lock taken without waiting means the writer is gone
// (killed mid-write), whatever its process id says across containers or machines. A file that
// cannot be opened or locked here is left.
void removeUnheld(const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)  // a read-only file still locks on most file systems
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat now {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &now) == 0 && sameFile(held, now))
        (void)::unlink(path.c_str());
    ::close(fd);
}

// Removes the temporaries of `target` that writers killed mid-write left behind: only regular
// files named by the writers' own pattern, and only those no writer holds. The process id in a
// name decides nothing: another game on the same folder, in another container or on another
// machine, may be writing its own save right now under an id that names nothing here, and a
// game that always runs under one id (pid 1 of a container) leaves leftovers under an id that
// always runs. The lock tells a live writer from a dead one for every id.
void removeStaleTemps(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string folder = folderOf(target);
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        if (tempOwner(e->d_name, base) <= 0)
            continue;
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            stale.push_back(path);
    }
    ::closedir(d);
    for (const std::string& path : stale)
        removeUnheld(path);
}

// Gives the unnamed file `fd` a free temporary name of `target`; false when the host cannot
// name it (then the file is dropped and the caller makes a named one).
bool nameUnnamed(int fd, const std::string& target, std::string& temp, unsigned& serial)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = tempName(target, long(::getpid()), ++serial);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&  // no /proc here: the direct way needs more rights, but try it
             ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0)) {
            watchStep(WriteStep::Named);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Creates and locks a new temporary for `target`; the open file, or -1 with errno set.
// The file is made without a name and locked before it gets one, so no clean-up of another
// game can ever find it unheld. Where the file system has no unnamed files, the file is made
// under its name and locked right after: a clean-up may take it in between, and the writer,
// which then cannot lock it or finds its name gone, makes another.
int createTemp(const std::string& target, std::string& temp)
{
    static unsigned serial = 0;
    if (machine().unnamedTemps) {
        const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && nameUnnamed(fd, target, temp, serial))
                return fd;
            ::close(fd);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = tempName(target, long(::getpid()), ++serial);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        watchStep(WriteStep::Named);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                ::close(fd);  // the clean-up that holds it removes it
                continue;
            }
            // A file system without locks: a clean-up cannot lock the file either, and so
            // leaves it.
        }
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 && sameFile(mine, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// True when the file at `path` opens for writing in place, as the games open a save they are
// about to write (`readToo`: for reading and writing).
bool opensForWriting(const std::string& path, bool readToo)
{
    const int fd = ::open(path.c_str(), (readToo ? O_RDWR : O_WRONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Where writing `path` ends up when links are followed as an open that creates follows them:
// the file the last link names, made there if it is not there yet. Its folder must exist (a
// link into a drive that is not mounted, say, is refused rather than replaced by a plain file),
// and links that loop are refused. `why` is set, with `err`, when the path cannot be written.
std::string linkTarget(const std::string& path, int& err, const char*& why)
{
    std::string at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                err = errno;
                why = "cannot follow the link to it";
                return path;
            }
            break;  // not there yet: made where the last link points
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops >= 40) {
            err = ELOOP;
            why = "the links to it go round in a loop";
            return path;
        }
        std::vector<char> to(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0 || size_t(n) >= to.size()) {
            err = n < 0 ? errno : ENAMETOOLONG;
            why = "cannot follow the link to it";
            return path;
        }
        const std::string next(to.data(), size_t(n));
        at = next.empty() || next[0] == '/' ? next : folderOf(at) + next;
    }
    // The real folder of the file, through any links on the way to it.
    const size_t slash = at.rfind('/');
    const std::string leaf = slash == std::string::npos ? at : at.substr(slash + 1);
    char* real = ::realpath(folderOf(at).c_str(), nullptr);
    if (!real) {
        err = errno;
        why = err == ELOOP ? "the links to it go round in a loop"
                           : "the folder its link points into does not exist";
        return path;
    }
    std::string folder = real;
    std::free(real);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        err = EISDIR;
        why = "it is a folder";
        return path;
    }
    return folder + (folder.back() == '/' ? "" : "/") + leaf;
}

}  // namespace

SafeFile::Stamp SafeFile::stampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    const auto ns = [](const timespec& t) {
        return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
    };
    return {true,           uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
            ns(st.st_mtim), ns(st.st_ctim)};
}

SafeFile::SafeFile(const std::string& dosName, bool trusted, Access access) : name_(dosName)
{
    target_ = resolvePath(dosName, Resolve::ForCreate, trusted);
    if (target_.empty()) {
        fail("no such folder, or a name outside the data directory", 0);
        return;
    }
    // A link stays a link: the file is written where it points, made there when it is not
    // there yet, as an open that creates would.
    int linkErr = 0;
    const char* linkWhy = nullptr;
    target_ = linkTarget(target_, linkErr, linkWhy);
    if (linkWhy) {
        fail(linkWhy, linkErr);
        return;
    }
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // Only an ordinary file is ever replaced: the rename would put a plain file in the place of
    // a folder, a pipe or a device node, wherever a link leads. Refused before anything is made
    // beside it.
    if (exists && S_ISDIR(old.st_mode)) {
        fail("it is a folder", EISDIR);
        return;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        fail("it is not an ordinary file (a device, a pipe or a socket)", 0);
        errno = EINVAL;  // the number callers print with the message; no text of its own
        return;
    }
    // From here on a failure says whether the ordinary file found here is still as it was.
    found_ = stampOf(target_);
    watching_ = true;
    // A file that cannot be opened for writing (read-only, another owner's) is not replaced
    // either: the rename would take it away although the file itself refuses the write.
    if (exists && !opensForWriting(target_, access == Access::ReadWrite)) {
        fail(access == Access::ReadWrite ? "cannot open it for reading and writing"
                                         : "cannot open it for writing",
             errno);
        return;
    }
    // The leftovers of writers killed mid-write go first: on a nearly full disk they may hold
    // the room this temporary needs.
    removeStaleTemps(target_);
    if (injectedFailure(WriteStep::Create)) {
        fail("cannot create a temporary file", EACCES);
        return;
    }
    fd_ = createTemp(target_, temp_);
    if (fd_ < 0) {
        const int err = errno;
        temp_.clear();
        fail("cannot create a temporary file", err);
        return;
    }
    opened_ = true;
    if (exists) {
        // The file keeps its owner, group and permissions: a save made by another user (root,
        // say) leaves it to its owner. Each is kept where this writer may set it; the owner
        // goes first, as a change of owner clears the set-id bits.
        (void)!::fchown(fd_, old.st_uid, old.st_gid);
        (void)!::fchown(fd_, uid_t(-1), old.st_gid);
        (void)::fchmod(fd_, old.st_mode & 07777);
    }
}

SafeFile::~SafeFile() { discard(); }

bool SafeFile::fail(const char* what, int err)
{
    if (error_.empty()) {
        error_ = name_ + ": " + what;
        if (err)
            error_ += std::string(": ") + std::strerror(err);
        // This writer never touches the file before its rename, but another may have: only
        // what is seen now is said.
        if (watching_) {
            const Stamp now = stampOf(target_);
            oldKept_ = found_.there && now == found_;
            if (!(now == found_))
                error_ += "; another writer changed " + name_ + " meanwhile";
        }
    }
    discard();
    // errno tells the reason as a failed host call leaves it, also when a test made the step
    // fail: callers print it.
    if (err)
        errno = err;
    return false;
}

void SafeFile::discard()
{
    // The name goes before the lock: a clean-up never finds the file unheld.
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool SafeFile::write(const void* data, uint32_t n)
{
    if (failed() || done_ || fd_ < 0)
        return fail("the file is already closed", 0);
    if (injectedFailure(WriteStep::Write))
        return fail("cannot write", ENOSPC);
    if (dosWrite(fd_, data, n) != int32_t(n))
        return fail("cannot write", errno);
    return true;
}

bool SafeFile::commit()
{
    if (failed() || done_ || fd_ < 0)
        return fail("the file is already closed", 0);
    if (injectedFailure(WriteStep::Flush))
        return fail("cannot flush to the disk", EIO);
    if (::fsync(fd_) != 0)
        return fail("cannot flush to the disk", errno);
    if (injectedFailure(WriteStep::Rename))
        return fail("cannot put the new file in place", EACCES);
    const auto rename = machine().hostRename ? machine().hostRename : std::rename;
    if (rename(temp_.c_str(), target_.c_str()) != 0)
        return fail("cannot put the new file in place", errno);
    temp_.clear();
    done_ = true;
    // Closed only now, so the lock is held until the file is in place; the bytes are on the
    // disk since the flush, so a close has nothing left to fail on.
    ::close(fd_);
    fd_ = -1;
    // The rename itself reaches the disk with the folder; the file is in place either way.
    const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    removeStaleTemps(target_);
    return true;
}

bool writeFileSafely(const std::string& dosName, const void* data, uint32_t n, std::string* why,
                     bool trusted)
{
    SafeFile f(dosName, trusted);
    const bool ok = f.write(data, n) && f.commit();
    if (!ok && why)
        *why = f.error();
    return ok;
}

void failWriteStep(WriteStep step, int n)
{
    machine().failStep = step;
    machine().failStepsLeft = n > 0 ? n : 0;
}

void watchWriteSteps(void (*watch)(WriteStep step)) { machine().watchWriteStep = watch; }

void useUnnamedTemporaries(bool on) { machine().unnamedTemps = on; }

void renameSafeFilesThrough(int (*rename)(const char* from, const char* to))
{
    machine().hostRename = rename;
}

}  // namespace pc
