#pragma once
// Running a test body in a forked child, for what a test process cannot undo:
// dropping root, lowering the file size limit, ignoring a signal.
#include <functional>
#include <string>

namespace penko::test {

// Runs body in a child process; returns what it complained of ("" when
// nothing), or how the child ended when it did not end normally.
std::string inChild(const std::function<std::string()>& body);

// As root, become "nobody", for whom a mode is a mode. Empty on success.
std::string dropRoot();

} // namespace penko::test

#define CHILD_CHECK(cond, what)                                                                                    \
    do {                                                                                                           \
        if (!(cond))                                                                                               \
            return std::string(what) + " (" #cond ")";                                                             \
    } while (0)
