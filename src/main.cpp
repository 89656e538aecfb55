// PENKO: builds the window from its layout, binds the procedures, runs the
// start event and then the event loop until "終了" or a fatal start.
#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/file_io.h"
#include "postal/postal_dictionary.h"
#include "qt/qt_command_line.h"
#include "qt/qt_main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_translations.h"
#include "shell/main_form.h"

int main(int argc, char** argv) {
    penko::ignoreFileSizeSignal();
    // The options first: --help and --version must answer without a display,
    // which QApplication would insist on.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (const penko::CommandLine cl = penko::readCommandLine(arguments); cl.action) {
    case penko::CommandLine::Help:
        std::fputs(penko::usageText().constData(), stdout);
        return 0;
    case penko::CommandLine::Version:
        std::fputs(penko::versionText(PENKO_VERSION).constData(), stdout);
        return 0;
    case penko::CommandLine::Usage:
        std::fprintf(stderr, "penko: %s\n\n%s", cl.error.toUtf8().constData(), penko::usageText().constData());
        return 2;
    case penko::CommandLine::Run:
        break;
    }
    // Qt would abort in English with a core dump; say why in the user's words.
    if (!penko::displayAvailable(arguments)) {
        std::fputs(penko::noDisplayText().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Qt's raster engine hands every fill of 96 rows or more to the global
    // thread pool and waits for it. The window's fills are small, so starting
    // and waking a thread per core costs more than it saves: a fifth of the
    // first paint on a busy machine. PENKO has no other work for that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setApplicationName(QStringLiteral("penko"));
    QApplication::setWindowIcon(penko::appIcon());
    const auto qtJapanese = penko::installJapaneseQtTranslation();

    penko::QtPlatform platform;
    std::optional<penko::MainForm> form;
    try {
        form.emplace(platform, std::filesystem::current_path());
    } catch (const penko::Error& e) {
        platform.dialogs().reportError(e);
        return 1;
    }
    // Found now, read on its first use: a check before 表印字, a fill, its dialog.
    form->setPostalDictionary(penko::postal::Dictionary::system());
    platform.bind(*form);
    platform.setQuitHandler([](int code) { QCoreApplication::exit(code); });

    // PENKO_EXIT_AFTER_START=1 ends the program once the start event has
    // returned and the loop's pass is over, which paints the shown window
    // first: the start-up benchmark times exactly that.
    const bool exitAfterStart = qEnvironmentVariable("PENKO_EXIT_AFTER_START") == QLatin1String("1");
    platform.window().show();
    QTimer::singleShot(0, &platform.window(), [&platform, exitAfterStart] {
        platform.runEvent("MAINFORM_START");
        if (exitAfterStart && !platform.exitCode())
            QCoreApplication::exit(0);
    });
    const int loopResult = QApplication::exec();
    return platform.exitCode().value_or(loopResult);
}
