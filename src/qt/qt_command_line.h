#pragma once
// PENKO's own options, read before any QApplication exists, so that --help
// and --version answer in a terminal without a display.
#include <QStringList>

namespace penko {

struct CommandLine {
    enum Action { Run, Help, Version, Usage };
    Action action = Run;
    QString error; // for Usage: what was wrong, one line
};

// Qt's own options (-platform, -style, …) with their values are let through
// for QApplication; anything else unknown, and any argument, is a usage error.
CommandLine readCommandLine(const QStringList& arguments);

// What --help prints: in Japanese, what PENKO does, the folder it works in
// and its options (UTF-8).
QByteArray usageText();
// Whether a window can open: a display (X11 or Wayland) is named, or a Qt
// platform is chosen by -platform or QT_QPA_PLATFORM.
bool displayAvailable(const QStringList& arguments);
// What PENKO says, in Japanese, when there is none (UTF-8).
QByteArray noDisplayText();

// What --version prints: PENKO's version and the Qt it runs on.
QByteArray versionText(const char* penkoVersion);

} // namespace penko
