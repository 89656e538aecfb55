// The dialog helper itself: a dialog that never comes must fail the test
// that waited for it, not the next one. Shown on two tests run in a child of
// this program, the second of which outlasts the helper's patience.
#include <QMessageBox>
#include <QProcess>
#include <gtest/gtest.h>

#include "qt/modal.h"

namespace penko {
namespace {

TEST(ModalHelper, ADialogThatNeverCameFailsTheTestThatWaited) {
    if (qEnvironmentVariableIsSet("PENKO_MODAL_CHILD"))
        GTEST_SKIP() << "the child runs the waiting tests only";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PENKO_MODAL_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ModalHelperChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_NE(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  FAILED  ] ModalHelperChild.WaitsForAMessageThatNeverComes")) << out.toStdString();
    EXPECT_TRUE(out.contains("did not appear")) << out.toStdString();
    EXPECT_TRUE(out.contains("[       OK ] ModalHelperChild.RunsLongAfterwards")) << out.toStdString();
}

class ModalHelperChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("PENKO_MODAL_CHILD"))
            GTEST_SKIP() << "run by ModalHelper.ADialogThatNeverCameFailsTheTestThatWaited";
    }
};

TEST_F(ModalHelperChild, WaitsForAMessageThatNeverComes) {
    test::onModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
    // Nothing opens a message box.
}

TEST_F(ModalHelperChild, RunsLongAfterwards) {
    QTest::qWait(6000); // longer than the helper waits for a dialog
}

} // namespace
} // namespace penko
