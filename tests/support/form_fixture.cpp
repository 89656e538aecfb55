/*
 * Builds the starting state of each MainForm test: the constructor writes a profile to the
 * temporary folder, then creates the form on that folder. The start event is left to start(), so a
 * test can rewrite p.CFG or script the dialogs before it runs.
 */
#include "support/form_fixture.h"

#include "common/codec.h"

namespace penko::test {

std::vector<std::string> hanakoProfileLines() {
    const char* u8[] = {"山田　花子",
                        "123-4567",
                        "東京都架空区見本町１－２－３",
                        "ペンコハイツ１０１号",
                        "",
                        "03-1234-5678",
                        "女",
                        "34",
                        "会社員",
                        "日本",
                        "10",
                        "14",
                        "12",
                        "1",
                        "2",
                        "6",
                        "1",
                        "1",
                        "2",
                        "1",
                        "14",
                        "1",
                        "1",
                        ""};
    std::vector<std::string> lines;
    for (const char* s : u8)
        lines.push_back(sj(s));
    return lines;
}

// The form is declared after folder and platform, so both exist here and are destroyed after it.
FormTest::FormTest() {
    writeProfile(hanakoProfileLines());
    form = std::make_unique<MainForm>(platform, folder.path());
}

void FormTest::writeProfile(const std::vector<std::string>& lines) { folder.write("p.CFG", crlfJoin(lines)); }

// A failed ASSERT_TRUE returns from start() only; the calling test body carries on.
void FormTest::start() { ASSERT_TRUE(form->runEvent("MAINFORM_START")); }

} // namespace penko::test
