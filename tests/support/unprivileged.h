// Running a piece of a test without the rights of root, where a file's owner and mode decide
// what opens: as root every file opens for writing, read-only or another user's alike.
#pragma once

#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The user a test under root runs as: "nobody".
constexpr uid_t kUnprivilegedId = 65534;

// Runs `body` (returning 0..255) in a child process under kUnprivilegedId when the test runs as
// root, directly otherwise; its result, or -1 when the child could not be made or could not
// drop its rights. The child's output goes where the test's goes (flushed before it ends); the
// child checks nothing with the test framework, its result says what it saw.
template <class Body>
int withoutRootRights(Body body)
{
    if (::geteuid() != 0)
        return body();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
            ::setuid(kUnprivilegedId) != 0)
            std::_Exit(255);
        const int r = body();
        std::fflush(stdout);
        std::_Exit(r & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// Why withoutRootRights cannot run its body here, "" when it can: root in a user namespace that
// maps no user 65534 cannot become it. A test that needs it skips with this line.
inline std::string whyRootRightsCannotBeDropped()
{
    if (::geteuid() != 0)
        return {};
    std::fflush(stdout);
    int reason[2];
    if (::pipe(reason) != 0)
        return std::string("no pipe to ask a child: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(reason[0]);
        ::close(reason[1]);
        return std::string("no child process: ") + std::strerror(errno);
    }
    if (child == 0) {
        ::close(reason[0]);
        int err = 0;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
            ::setuid(kUnprivilegedId) != 0)
            err = errno;
        (void)!::write(reason[1], &err, sizeof err);
        std::_Exit(0);
    }
    ::close(reason[1]);
    int err = -1;
    const bool told = ::read(reason[0], &err, sizeof err) == ssize_t(sizeof err);
    ::close(reason[0]);
    int status = 0;
    (void)::waitpid(child, &status, 0);
    if (told && err == 0)
        return {};
    return "root here cannot become user " + std::to_string(kUnprivilegedId) + " (nobody)" +
           (told ? std::string(": ") + std::strerror(err) : std::string()) +
           ", as in a user namespace that does not map that user";
}

// At the top of a test that runs a piece through withoutRootRights: skips it, saying why, where
// that cannot run (a GoogleTest test only).
#define SKIP_WHERE_ROOT_RIGHTS_CANNOT_BE_DROPPED()                  \
    do {                                                            \
        const std::string cannot_ = whyRootRightsCannotBeDropped(); \
        if (!cannot_.empty())                                       \
            GTEST_SKIP() << cannot_;                                \
    } while (0)
