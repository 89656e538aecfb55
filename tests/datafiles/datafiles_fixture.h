#pragma once
// A form on the fake platform with a p.CFG in a temporary folder, for the
// data-file procedures.
#include <gtest/gtest.h>
#include <memory>

#include "common/codec.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko::test {

inline std::vector<std::string> profileLines(const std::string& name) {
    return {name,       "123-4567", sj("東京都架空区見本町１－２－３"),
            "",         "",         "03-0000-0000",
            sj("男"),   "34",       sj("会社員"),
            sj("日本"), "10",       "14",
            "12",       "1",        "2",
            "6",        "1",        "1",
            "2",        "1",        "14",
            "1",        "1",        ""};
}

class DataFilesTest : public testing::Test {
protected:
    DataFilesTest() {
        dir.write("p.CFG", crlfJoin(profileLines(sj("見本太郎"))));
        form = std::make_unique<MainForm>(platform, dir.path());
    }

    FakeDialogs& dialogs() { return platform.fakeDialogs(); }
    FakeControl& ctl(std::string_view name) { return platform.get(name); }
    std::string text(std::string_view name) { return platform.get(name).text(); }

    // Writes a data file and scripts the file dialog to choose it.
    std::filesystem::path offer(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        dialogs().fileAnswers.push_back((dir / name).string());
        return dir / name;
    }
    void cancelDialog() { dialogs().fileAnswers.push_back(std::string(ESC)); }
    void press(std::string_view procedure) { ASSERT_TRUE(form->runEvent(procedure)); }

    TempFolder dir;
    FakePlatform platform;
    std::unique_ptr<MainForm> form;
};

// The entry text as the form shows it: CR LF before every line.
inline std::string entryOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += "\r\n" + l;
    return out;
}

} // namespace penko::test
