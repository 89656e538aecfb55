#pragma once
// Runs a piece of a test in a forked child: for what a test process cannot
// undo (dropping root, a lower file size limit, a signal's disposition) or
// what must not hang the test program (an alarm ends the child).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace penko::test {

// Runs body in a child process; returns what it complained of ("" when
// nothing), or how the child ended when it did not end normally. A child
// still running after alarmSeconds is ended by SIGALRM.
inline std::string inChild(const std::function<std::string()>& body, unsigned alarmSeconds = 60) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(alarmSeconds);
        std::string complaint;
        try {
            complaint = body();
        } catch (const std::exception& e) {
            complaint = std::string("unexpected exception: ") + e.what();
        }
        (void)!::write(pipeFds[1], complaint.data(), complaint.size());
        ::_exit(complaint.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child ended by signal " + std::to_string(WTERMSIG(status)) + (said.empty() ? "" : ": " + said);
    if (WEXITSTATUS(status) != 0 && said.empty())
        return "child exit code " + std::to_string(WEXITSTATUS(status));
    return said;
}

// As root, become "nobody", for whom a mode is a mode. Empty on success.
inline std::string dropRoot() {
    if (::geteuid() != 0)
        return {};
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("cannot become nobody: ") + std::strerror(errno);
    return {};
}

} // namespace penko::test

// In a child's body: return the complaint when cond does not hold.
#define CHILD_CHECK(cond, what)                                                                                        \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            return std::string(what) + " (" #cond ")";                                                                 \
    } while (0)
