// Both print buttons through a private CUPS spooler with a cups-pdf queue:
// two jobs named "PENKO", one page each.
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "private_cups.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::kCupsQueue;
using test::PrivateCups;
using test::runTool;
using test::ToolRun;

TEST(PrintCups, BothSidesArriveAsOnePagePenkoJobs) {
    if (qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "the child runs the printing only";
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    PrivateCups cups;
    const QString why = cups.start();
    if (!why.isEmpty())
        GTEST_SKIP() << "no private CUPS spooler: " << why.toStdString();

    const ToolRun child = cups.runChild("PrintCupsChild.*");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString();
    ASSERT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();

    const std::vector<QStringList> jobs = cups.waitForJobs(2, {"completed", "aborted", "canceled", "stopped", "held"});
    ASSERT_EQ(jobs.size(), 2u) << cups.errorLog().toStdString();
    for (const QStringList& job : jobs) {
        SCOPED_TRACE(job.join(',').toStdString());
        std::printf("job %s\n", qPrintable(job.join(',')));
        ASSERT_EQ(job.size(), 3);
        EXPECT_EQ(job[1], "PENKO");
        EXPECT_EQ(job[2], "completed") << cups.errorLog().toStdString();
        // The spool copy is Qt's own PDF, byte for byte.
        const ToolRun info = runTool("pdfinfo", {cups.spoolFile(job[0])}, QProcessEnvironment::systemEnvironment());
        EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QRegularExpression("Title:\\s+PENKO\\n"))) << info.out.toStdString();
    }
    cups.stop();
    // cups-pdf also writes each job under $HOME/PDF, named "...-job_<id>.pdf";
    // drop the copies of this run's jobs.
    for (const QStringList& job : jobs)
        for (const QFileInfo& f : QDir(QDir::homePath() + "/PDF").entryInfoList({"*-job_" + job.value(0) + ".pdf"}, QDir::Files))
            if (f.lastModified() >= started)
                QFile::remove(f.filePath());
}

// Runs in the child: presses both buttons; each print dialog is accepted as
// it opens, onto the spooler's default queue.
TEST(PrintCupsChild, PressBothPrintButtons) {
    if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
        GTEST_SKIP() << "run by PrintCups.BothSidesArriveAsOnePagePenkoJobs";
    test::TempFolder folder;
    test::DialogAcceptingPlatform platform;
    MainForm form(platform, folder.path());
    size_t items = 0;
    std::ifstream in(PENKO_SOURCE_DIR "/examples/p.CFG", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    form.PROFILE_REC = readProfileItems(content, items);
    platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
    platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
    platform.get("EDIT8").setText(sj("ひまわり"));
    form.runEvent("BUTTON8_ON");
    form.runEvent("BUTTON9_ON");
    for (const auto& e : platform.fakeDialogs().errors)
        ADD_FAILURE() << codec::toUtf8(e.text) << " at " << codec::toUtf8(e.where);
    EXPECT_EQ(platform.printerNames, QStringList({kCupsQueue, kCupsQueue}));
    EXPECT_EQ(platform.pointer, Pointer::Arrow);
    EXPECT_EQ(folder.read("RIREKI").substr(0, 9), "26/12/18,");
}

} // namespace
} // namespace penko
