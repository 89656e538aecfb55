#pragma once
// The real window on the sample profile, as the window tests start it.
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "qt/qt_main_window.h"
#include "qt/qt_platform.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko::test {

// A file of examples/, byte for byte.
inline std::string exampleFile(const char* name) {
    std::ifstream in(std::string(PENKO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A temporary folder holding the sample p.CFG, the platform and its form.
// Set what the form needs before start(), which binds, shows the window and
// runs the start event.
struct SampleWindow {
    SampleWindow() { folder.write("p.CFG", exampleFile("p.CFG")); }
    // False when the window never showed or the start failed.
    [[nodiscard]] bool start() {
        platform.bind(form);
        platform.window().show();
        if (!QTest::qWaitForWindowExposed(&platform.window()))
            return false;
        platform.runEvent("MAINFORM_START");
        return !platform.exitCode();
    }
    void press(const char* button) {
        QTest::mouseClick(qobject_cast<QPushButton*>(platform.window().widget(button)), Qt::LeftButton);
    }

    TempFolder folder;
    QtPlatform platform;
    MainForm form{platform, folder.path()};
};

// The sample window as a fixture: PENKO's settings cleared before and after,
// the window started.
class SampleWindowTest : public ::testing::Test, protected SampleWindow {
protected:
    void SetUp() override {
        QSettings("PENKO", "penko").clear();
        ASSERT_TRUE(start());
    }
    void TearDown() override { QSettings("PENKO", "penko").clear(); }
};

} // namespace penko::test
