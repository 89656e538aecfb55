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
// What --version prints: PENKO's version and the Qt it runs on.
QByteArray versionText(const char* penkoVersion);

} // namespace penko
