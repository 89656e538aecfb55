// A spooler that does not take the job: the print button reports it, the form
// and the history stay as they were, and a queue that takes jobs again gets
// the next one. One private cupsd serves every case, run in one child.
#include <QSettings>
#include <fstream>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/error.h"
#include "private_cups.h"
#include "sample_window.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::kCupsQueue;
using test::PrivateCups;
using test::ToolRun;

const QStringList kDone = {"completed", "aborted", "canceled", "stopped", "held"};

TEST(PrintFaults, RefusedStoppedAndVanishedQueues) {
    PENKO_START_PRIVATE_CUPS(cups);
    const ToolRun child = cups.runChild("PrintFaultsChild.*-PrintFaultsChild.TransferCutShort");
    for (const QString& line : child.out.split('\n'))
        if (line.startsWith("BUTTON"))
            std::printf("%s\n", qPrintable(line));
    EXPECT_EQ(child.exitCode, 0) << child.out.toStdString() << cups.errorLog().toStdString();
    EXPECT_TRUE(child.out.contains("[  PASSED  ] 2 tests")) << child.out.toStdString();
}

// A document the spooler stops taking half-way (its request size limit): the
// job it had created is cancelled, and the press reports it.
TEST(PrintFaults, ATransferTheSpoolerCutsShort) {
    PENKO_START_PRIVATE_CUPS(cups);
    // Set after the queue exists: adding it sends the whole PPD, above the limit.
    ASSERT_EQ(cups.reconfigure("MaxRequestSize 8k"), "");
    const ToolRun child = cups.runChild("PrintFaultsChild.TransferCutShort");
    for (const QString& line : child.out.split('\n'))
        if (line.startsWith("BUTTON"))
            std::printf("%s\n", qPrintable(line));
    EXPECT_EQ(child.exitCode, 0) << child.out.toStdString() << cups.errorLog().toStdString();
    EXPECT_TRUE(child.out.contains("[  PASSED  ] 1 test")) << child.out.toStdString();
}

class PrintFaultsChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("PENKO_CUPS_CHILD"))
            GTEST_SKIP() << "run by PrintFaults.RefusedStoppedAndVanishedQueues";
        cups = PrivateCups::attach();
        form = std::make_unique<MainForm>(platform, folder.path());
        size_t items = 0;
        form->PROFILE_REC = readProfileItems(test::exampleFile("p.CFG"), items);
        const char* texts[][2] = {{"MEDIT", "懸賞のお知らせ"},
                                  {"YUBINEDIT", "１０２－８５７８"},
                                  {"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"J2EDIT", "懸賞係"},
                                  {"EDIT7", "Ａ賞"},
                                  {"EDIT8", "ひまわり"},
                                  {"EDIT9", "毎号読んでいます"}};
        for (const auto& t : texts)
            platform.get(t[0]).setText(sj(t[1]));
        formBefore = formTexts();
    }

    std::vector<std::string> formTexts() {
        std::vector<std::string> texts;
        for (const char* name :
             {"MEDIT", "YUBINEDIT", "JUSYOEDIT", "J1EDIT", "J2EDIT", "J3EDIT", "EDIT7", "EDIT8", "EDIT9"})
            texts.push_back(platform.get(name).text());
        return texts;
    }

    std::string profileBytes() const {
        std::string bytes;
        for (const auto& f : PROFILE_REC_T::fields)
            bytes += form->PROFILE_REC.*f.member + "|";
        return bytes;
    }

    void admin(const QString& tool, const QStringList& args) {
        const ToolRun r = cups->admin(tool, args);
        ASSERT_EQ(r.exitCode, 0) << tool.toStdString() << ": " << r.out.toStdString();
    }

    // The one error report of a refused job: it names the queue, the form,
    // the profile and the pointer are as before, and nothing is logged.
    void expectRefused(const char* button, const QString& queue) {
        SCOPED_TRACE(button);
        const std::string profileBefore = profileBytes();
        platform.fakeDialogs().errors.clear();
        ASSERT_TRUE(form->runEvent(button));
        ASSERT_EQ(platform.fakeDialogs().errors.size(), 1u);
        const auto& e = platform.fakeDialogs().errors[0];
        std::printf("%s onto %s: %d %s at %s\n", button, qPrintable(queue), e.code, codec::toUtf8(e.text).c_str(),
                    codec::toUtf8(e.where).c_str());
        EXPECT_EQ(e.code, ErrPrinter);
        EXPECT_NE(e.text.find(queue.toStdString()), std::string::npos) << codec::toUtf8(e.text);
        EXPECT_NE(e.where.find(button), std::string::npos);
        EXPECT_EQ(platform.pointer, Pointer::Arrow);
        EXPECT_EQ(formTexts(), formBefore);
        EXPECT_EQ(profileBytes(), profileBefore);
        EXPECT_FALSE(std::filesystem::exists(folder / "RIREKI")) << "no card went out";
    }

    test::TempFolder folder;
    test::DialogAcceptingPlatform platform;
    std::unique_ptr<MainForm> form;
    std::unique_ptr<PrivateCups> cups;
    std::vector<std::string> formBefore;
};

TEST_F(PrintFaultsChild, EachQueueFault) {
    // Rejecting jobs: both sides refused by the spooler, no job created.
    admin("cupsreject", {kCupsQueue});
    expectRefused("BUTTON8_ON", kCupsQueue);
    expectRefused("BUTTON9_ON", kCupsQueue);
    EXPECT_TRUE(cups->jobs().empty());

    // Accepting again: the next press's job arrives.
    admin("cupsaccept", {kCupsQueue});
    platform.fakeDialogs().errors.clear();
    form->runEvent("BUTTON8_ON");
    EXPECT_TRUE(platform.fakeDialogs().errors.empty());
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
    std::vector<QStringList> jobs = cups->waitForJobs(1, kDone);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].value(1), "PENKO");
    EXPECT_EQ(jobs[0].value(2), "completed") << cups->errorLog().toStdString();

    // Stopped: the spooler takes the job and holds it; the user is told once.
    admin("cupsdisable", {kCupsQueue});
    form->runEvent("BUTTON9_ON");
    EXPECT_TRUE(platform.fakeDialogs().errors.empty());
    ASSERT_EQ(platform.fakeDialogs().messages.size(), 1u);
    const auto& notice = platform.fakeDialogs().messages[0];
    EXPECT_EQ(notice.icon, Icon::Information);
    EXPECT_NE(notice.text.find(kCupsQueue), std::string::npos) << codec::toUtf8(notice.text);
    EXPECT_NE(notice.text.find(sj("停止")), std::string::npos) << codec::toUtf8(notice.text);
    jobs = cups->jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].value(2), "pending");
    EXPECT_EQ(folder.read("RIREKI").substr(0, 9), "26/12/18,") << "the held job is a card that will go out";
    std::filesystem::remove(folder / "RIREKI");
    // Withdrawn rather than printed: a queue re-enabled starts a held job
    // only after a long pause.
    EXPECT_EQ(test::runTool("/usr/bin/cancel", {"-a", kCupsQueue}, cups->env()).exitCode, 0);
    admin("cupsenable", {kCupsQueue});

    // Deleted between the dialog and the job: the queue is removed while the
    // dialog is open, after it has chosen the queue.
    const QString gone = "PENKO_GONE";
    platform.fakeDialogs().messages.clear();
    platform.beforeAccept = [&] { admin("lpadmin", {"-x", gone}); };
    for (const char* button : {"BUTTON8_ON", "BUTTON9_ON"}) {
        ASSERT_EQ(cups->addQueue(gone), "");
        admin("lpadmin", {"-d", gone});
        // The dialog proposes the printer used last; without one, the default.
        QSettings("PENKO", "penko").remove("last");
        expectRefused(button, gone);
        EXPECT_EQ(platform.printerNames.back(), gone);
    }
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
}

// The spooler takes the job and then cannot print it: a filter that fails
// leaves the job stopped, and the press must not pass for a printed card.
TEST_F(PrintFaultsChild, AJobThatAFilterFails) {
    // The filter fails within a second here; a busy two-core machine may take
    // longer than the program's own wait, which would leave the job unjudged.
    qputenv("PENKO_TEST_JOB_FOLLOW_MS", "20000");
    const QString queue = "PENKO_FILTER_FAILS";
    // The PDF driver's description with its one filter replaced by /bin/false.
    QFile ppdIn("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    ASSERT_TRUE(ppdIn.open(QIODevice::ReadOnly));
    QByteArray ppd = ppdIn.readAll();
    ppd.replace("*% cupsFilter:", "*cupsFilter2: \"application/pdf application/vnd.cups-raw 0 /bin/false\"\n*%");
    const QString ppdPath = QString::fromStdString((folder / "fails.ppd").string());
    QFile ppdOut(ppdPath);
    ASSERT_TRUE(ppdOut.open(QIODevice::WriteOnly));
    ppdOut.write(ppd);
    ppdOut.close();
    admin("lpadmin", {"-p", queue, "-E", "-v", "file:///dev/null", "-P", ppdPath});
    admin("lpadmin", {"-d", queue});
    expectRefused("BUTTON8_ON", queue);
    expectRefused("BUTTON9_ON", queue);
    const std::vector<QStringList> jobs = cups->jobs(queue);
    ASSERT_EQ(jobs.size(), 2u);
    for (const QStringList& j : jobs)
        EXPECT_EQ(j.value(2), "processing-stopped") << j.join(' ').toStdString();
    // The text says which job and how it ended.
    EXPECT_NE(platform.fakeDialogs().errors[0].text.find("stopped"), std::string::npos);
}

// Run by PrintFaults.ATransferTheSpoolerCutsShort, on a spooler that takes
// no request above 8 KB: the job is created, its document refused.
TEST_F(PrintFaultsChild, TransferCutShort) {
    expectRefused("BUTTON8_ON", kCupsQueue);
    expectRefused("BUTTON9_ON", kCupsQueue);
    // Both jobs were created before their documents were refused.
    const std::vector<QStringList> jobs = cups->jobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const QStringList& j : jobs)
        EXPECT_EQ(j.value(2), "canceled") << j.join(' ').toStdString();
}

} // namespace
} // namespace penko
