#pragma once
// A MainForm on the fake platform in a temporary folder holding a profile.
#include <gtest/gtest.h>

#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko::test {

// The 24 lines of a complete profile (Shift-JIS): 山田 花子, the sender of
// examples/p.CFG, with adjustments of her own (fonts of 10, 14 and 12 points,
// ZIP_INDENT 14), which every MainForm test starts from.
std::vector<std::string> hanakoProfileLines();

class FormTest : public ::testing::Test {
protected:
    FormTest();
    // Writes p.CFG from lines (CR LF) into the folder.
    void writeProfile(const std::vector<std::string>& lines);
    // Runs the start event as the program does on start-up.
    void start();

    TempFolder folder;
    FakePlatform platform;
    std::unique_ptr<MainForm> form;
    FakeDialogs& dialogs() { return platform.fakeDialogs(); }
    FakeControl& ctl(std::string_view name) { return platform.get(name); }
};

} // namespace penko::test
