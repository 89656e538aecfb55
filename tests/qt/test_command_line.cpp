// The options, read before any QApplication: a table of command lines, then
// the real binary with no display at all, where a QApplication would abort.
#include <QProcess>
#include <gtest/gtest.h>

#include "qt/qt_command_line.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"

namespace penko {
namespace {

// Checks the program's options at two levels. A table of argument lists goes through
// readCommandLine inside the test process, comparing the action and the error text, and the usage
// and version texts are checked there too. The other tests start the built binary through
// runWithoutDisplay, which hands back exit code, stdout and stderr, so they also cover which
// stream a message goes to. Those runs share no state: each gets its own temporary folder and its
// own copy of the environment.
struct CommandLineRow {
    const char* name;
    QStringList args; // after the program's name
    CommandLine::Action action;
};
class CommandLines : public ::testing::TestWithParam<CommandLineRow> {};

// The second check works both ways: it fails for a refused line without a message and for an
// accepted line that carries one.
TEST_P(CommandLines, AreReadAsPenkosOrQts) {
    const CommandLineRow& c = GetParam();
    // The rows leave out the program's name, so it is put in front here; readCommandLine takes the
    // list with the name first.
    const CommandLine cl = readCommandLine(QStringList{"penko"} + c.args);
    EXPECT_EQ(cl.action, c.action) << cl.error.toStdString();
    EXPECT_EQ(cl.error.isEmpty(), c.action != CommandLine::Usage) << cl.error.toStdString();
}

// Position decides how a word is read. In "-qwindowtitle --help" the second word is the option's
// value, so the row is Run; in "-platform offscreen --version" the value is used up first and
// --version still counts.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLines,
    ::testing::ValuesIn(std::vector<CommandLineRow>{
        {"none", {}, CommandLine::Run},
        {"help", {"--help"}, CommandLine::Help},
        {"h", {"-h"}, CommandLine::Help},
        {"version", {"--version"}, CommandLine::Version},
        {"v", {"-v"}, CommandLine::Version},
        {"help wins over version", {"--version", "--help"}, CommandLine::Help},
        {"qt platform with value", {"-platform", "offscreen"}, CommandLine::Run},
        {"qt platform double dash", {"--platform", "xcb"}, CommandLine::Run},
        {"qt style joined", {"-style=Fusion"}, CommandLine::Run},
        {"qt flags and values", {"-reverse", "-qwindowtitle", "x", "-stylesheet", "a.qss"}, CommandLine::Run},
        {"qt value that looks like an option", {"-qwindowtitle", "--help"}, CommandLine::Run},
        {"qt option then version", {"-platform", "offscreen", "--version"}, CommandLine::Version},
        {"unknown long", {"--frobnicate"}, CommandLine::Usage},
        {"unknown short", {"-x"}, CommandLine::Usage},
        {"short options do not combine", {"-hv"}, CommandLine::Usage},
        {"value missing after a qt option", {"-platform"}, CommandLine::Usage},
        {"an argument", {"p.CFG"}, CommandLine::Usage},
        {"an argument after the end of options", {"--", "-h"}, CommandLine::Usage},
        {"help takes no value", {"--help=1"}, CommandLine::Usage},
    }),
    test::RowName());

TEST(CommandLineTexts, SayWhatPenkoDoesAndWhereItWorks) {
    const QString usage = QString::fromUtf8(usageText());
    // Each part is searched for separately, so the wording around it may change, but dropping one
    // of these words from the usage fails here.
    for (const char* part :
         {"使い方: penko", "懸賞", "p.CFG", "RIREKI", "起動したフォルダー", "--help", "--version", "-platform"})
        EXPECT_TRUE(usage.contains(QString::fromUtf8(part))) << part;
    // Compared whole, down to the last line break. qVersion() is the Qt loaded at run time.
    EXPECT_EQ(versionText("1.2"), QByteArray("PENKO 1.2\nQt ") + qVersion() + "\n");
}

struct ProgramRun {
    int exitCode;
    QByteArray out, err;
};

// The real binary without any display: DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM unset, in a folder holding no p.CFG.
ProgramRun runWithoutDisplay(const QStringList& args, const QStringList& env = {}) {
    // Declared before the process, so it is destroyed after it and the working directory outlives
    // the run.
    test::TempFolder folder;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(name);
    // Applied after the removals, so a caller's value wins. The split is at the first '=': "A=b=c"
    // sets A to "b=c".
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    p.start(PENKO_BINARY, args);
    // EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal: a QApplication without a display?";
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(CommandLineProgram, HelpAndVersionAnswerWithoutADisplay) {
    const ProgramRun help = runWithoutDisplay({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_EQ(help.out, usageText());
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const ProgramRun version = runWithoutDisplay({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith("PENKO " PENKO_VERSION "\nQt ")) << version.out.toStdString();
    EXPECT_TRUE(version.out.contains(qVersion())) << version.out.toStdString();
}

TEST(CommandLineProgram, AnUnknownOptionPrintsTheUsageToStderrAndExits2) {
    for (const char* bad : {"--frobnicate", "-x", "extra"}) {
        SCOPED_TRACE(bad);
        const ProgramRun run = runWithoutDisplay({bad});
        // 2 sets a wrong command line apart from the 1 that a missing display gives.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(QByteArray("penko: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(bad)) << run.err.toStdString();
        // The usage comes last, after the line that names the bad option.
        EXPECT_TRUE(run.err.endsWith(usageText())) << run.err.toStdString();
    }
}

// Without any display PENKO says so in Japanese and ends with 1, instead of
// Qt's abort.
TEST(CommandLineProgram, WithoutADisplayItSaysSoAndEndsWithOne) {
    // No arguments means Run, so the program gets past its options and stops at the missing
    // display.
    const ProgramRun run = runWithoutDisplay({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, noDisplayText());
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8("デスクトップ"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// Qt's own options still reach QApplication: with no display, only
// -platform offscreen lets the window start (and the start event end it).
TEST(CommandLineProgram, QtsOwnOptionsReachTheApplication) {
    // QT_QPA_PLATFORM is removed from the environment, so the offscreen platform can come only
    // from these arguments.
    const ProgramRun run =
        runWithoutDisplay({"-platform", "offscreen", "-style", "Fusion"},
                          {"PENKO_EXIT_AFTER_START=1", "PENKO_TEST_AUTOCLOSE_MS=50", "PENKO_TEST_ANSWERS=ok,no"});
    // No p.CFG in the folder: the start reports it, asks, and ends with 1.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // A missing display also ends with 1, so it is the mention of p.CFG that shows the start was
    // reached.
    EXPECT_TRUE(run.err.contains("p.CFG")) << run.err.toStdString();
}

} // namespace
} // namespace penko
