// The installed program under each locale its users may run: on a display of
// its own, 表印字, the test sheet and 裏印字 each hand a job to a private
// spooler's queue that prints into /dev/null, and the spooled PDF carries the
// card's text. Under ja_JP.UTF-8 fontconfig names the print face in Japanese.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "print_pdf_reader.h"
#include "private_cups.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::runTool;

// Compares what the running program prints with what the form composes in this process.
// sideTexts() builds a form in a temporary folder and collects the expected texts per side, while
// the test starts a spooler and an Xvfb display that serve the whole run. For each locale it
// launches the program with a fresh folder and settings, clicks through three prints with xdotool
// and reads the spooled PDF back. The job count runs on across the locales, so a step must see its
// own job finish before the next one starts.
const char* const kFileQueue = "PENKO_FILE";

// Both sides of the comparison pass through here. The PDF's words are later joined without gaps,
// so spaces in the expected text would never match. The full-width space is listed by itself
// because \s covers only ASCII blanks here.
QString squeezed(QString s) { return test::normalisedText(s.remove(QRegularExpression(QString::fromUtf8("[\\s　]")))); }

// Every text the side places, as the sample profile's empty form composes it.
QStringList sideTexts(CardSide side) {
    test::TempFolder folder;
    folder.write("p.CFG", test::exampleFile("p.CFG"));
    test::FakePlatform platform;
    MainForm form(platform, folder.path());
    form.runEvent("MAINFORM_START");
    QStringList texts;
    if (const auto lines = form.composeSide(side))
        for (const PrintStep& step : lines->steps)
            for (const std::string& t : step.texts)
                if (const QString q = squeezed(QString::fromStdString(codec::toUtf8(t))); !q.isEmpty())
                    texts << q;
    return texts;
}

TEST(LocalePrint, EachPrintOfTheProgramReachesTheSpoolerUnderEveryLocale) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        if (!QFileInfo(tool).isExecutable())
            GTEST_SKIP() << tool << " is missing";
    PENKO_START_PRIVATE_CUPS(cups);
    ASSERT_EQ(cups.addFileQueue(kFileQueue, cups.postcardPpd()), "");
    ASSERT_EQ(cups.admin("lpadmin", {"-d", kFileQueue}).exitCode, 0);
    const QStringList address = sideTexts(CardSide::Address), message = sideTexts(CardSide::Message);
    // An empty list would let the text loop further down pass without checking anything.
    ASSERT_FALSE(address.isEmpty());
    ASSERT_FALSE(message.isEmpty());

    QProcess xvfb;
    // With -displayfd the server picks a free display number and writes it to its standard output
    // once it is ready, so the wait below also covers its start-up. A line "99" becomes the
    // display ":99".
    xvfb.start("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForReadyRead(10000)) << "Xvfb did not start";
    const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();

    size_t jobs = 0;
    for (const char* locale : {"ja_JP.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        test::TempFolder folder;
        folder.write("p.CFG", test::exampleFile("p.CFG"));
        QTemporaryDir config;
        QProcessEnvironment env = cups.env();
        env.insert("DISPLAY", display);
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("LANG", QString::fromLatin1(locale));
        // LC_ALL, the LC_ variables and LANGUAGE take precedence over LANG and would hide the
        // locale under test. An inherited QT_QPA_PLATFORM could keep the program off the Xvfb
        // display.
        for (const char* name : {"QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"})
            env.remove(name);
        auto xdotool = [&](const QStringList& args) { return runTool("/usr/bin/xdotool", args, env, 10000); };
        // The anchors matter: the main window's title also contains 印刷, so an open search for the
        // dialog would find it too. Output that is not a number converts to 0 and counts as no
        // window.
        auto findWindow = [&](const QString& title) {
            const QString id =
                xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).out.section('\n', 0, 0).trimmed();
            return id.toULongLong() > 0 ? id : QString();
        };
        auto waitWindow = [&](const QString& title) {
            QString id;
            for (int i = 0; i < 100 && (id = findWindow(title)).isEmpty(); ++i)
                QTest::qWait(100);
            return id;
        };

        QProcess penko;
        penko.setProcessEnvironment(env);
        penko.setProcessChannelMode(QProcess::MergedChannels);
        penko.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        penko.start(PENKO_BINARY, {});
        const QString window = waitWindow(QString::fromUtf8("懸賞応募葉書自動印刷.*"));
        ASSERT_FALSE(window.isEmpty()) << "no window: " << penko.readAll().toStdString();
        const auto size =
            QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(xdotool({"getwindowgeometry", window}).out);
        ASSERT_TRUE(size.hasMatch());
        // The click heights hang on the window's bottom edge, so whatever takes up room at the top
        // does not move them. For a height of 520, top is 23 and the clicks land at 407 and 439.
        const int top = size.captured(2).toInt() - 497;
        const QString y8 = QString::number(top + 384), y9 = QString::number(top + 416);
        const struct {
            const char* what;
            QStringList press;
            const QStringList& texts;
            const char* extra; // what the page prints beside the side
        } steps[] = {
            {"表印字", {"mousemove", "--window", window, "548", y8, "click", "1"}, address, nullptr},
            {"test sheet",
             {"mousemove", "--window", window, "548", y8, "click", "3", "sleep", "0.5", "key", "Down", "Down",
              "Return"},
             address,
             "位置合わせ用"},
            {"裏印字", {"mousemove", "--window", window, "548", y9, "click", "1"}, message, nullptr},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            xdotool(step.press);
            // Qt's print dialog, in Japanese whatever the locale.
            const QString dialog = waitWindow(QString::fromUtf8("印刷"));
            ASSERT_FALSE(dialog.isEmpty()) << "no print dialog: " << penko.readAll().toStdString();
            // The key goes to whichever window has the focus, so the dialog must hold it first.
            // Return then accepts the dialog with the default queue set above.
            xdotool({"windowfocus", "--sync", dialog, "key", "Return"});
            // Failed end states are waited for as well, so a broken job shows up in the state
            // check below and not as a timeout.
            const std::vector<QStringList> done =
                cups.waitForJobs(jobs + 1, {"completed", "aborted", "canceled", "stopped"}, kFileQueue);
            ASSERT_EQ(done.size(), jobs + 1) << penko.readAll().toStdString() << cups.errorLog().toStdString();
            ++jobs;
            const QStringList& job = done.back();
            EXPECT_EQ(job.value(1), "PENKO");
            EXPECT_EQ(job.value(2), "completed") << cups.errorLog().toStdString();
            // Waits up to about five seconds for the dialog to go, or the next step could take the
            // old one for its own.
            for (int i = 0; i < 50 && !findWindow(QString::fromUtf8("印刷")).isEmpty(); ++i)
                QTest::qWait(100);
            const auto pages = test::readPdfWords(cups.spoolFile(job.value(0)));
            ASSERT_EQ(pages.size(), 1u);
            QString printed;
            for (const auto& w : pages[0].words)
                printed += w.text;
            printed = squeezed(printed);
            for (const QString& text : step.texts) {
                EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " not in " << printed.toStdString();
            }
            if (step.extra) {
                EXPECT_TRUE(printed.contains(QString::fromUtf8(step.extra))) << printed.toStdString();
            }
        }
        // Killing skips the question that quitting asks. The wait lets the process end before its
        // folder and settings directory are deleted.
        penko.kill();
        penko.waitForFinished();
    }
    xvfb.terminate();
    xvfb.waitForFinished();
}

} // namespace
} // namespace penko
