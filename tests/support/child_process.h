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
#include <vector>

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

// Runs body(i) in n processes at once, started together; "" when all ended well.
inline std::string inProcesses(int n, const std::function<std::string(int)>& body) {
    int go[2];
    if (::pipe(go) != 0)
        return "pipe";
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1); // all start when the pipe closes
            std::string complaint;
            try {
                complaint = body(i);
            } catch (const std::exception& e) {
                complaint = e.what();
            }
            ::_exit(complaint.empty() ? 0 : 1);
        }
        pids.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    std::string failed;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed += "a process failed; ";
    }
    return failed;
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
