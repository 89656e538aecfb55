/*
 * Runs a test's callable in a forked child and brings its complaint back through a pipe, so that
 * lasting changes to the process, such as giving up root, end with the child.
 */
#include "support/child_process.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace penko::test {

std::string inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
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
    // Read to the end before waiting: a child with more to say than the pipe holds would otherwise
    // block while the parent waits for it.
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0 && said.empty())
        return "child exit code " + std::to_string(WEXITSTATUS(status));
    return said;
}

std::string dropRoot() {
    if (::geteuid() != 0)
        return {};
    // The user id goes last, since without root the groups could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("cannot become nobody: ") + std::strerror(errno);
    return {};
}

} // namespace penko::test
