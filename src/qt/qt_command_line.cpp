#include "qt/qt_command_line.h"

#include <QCommandLineParser>

namespace penko {

namespace {

// The options QGuiApplication and QApplication take from the command line
// (see qt6options(7)); QApplication removes them from argv later.
const char* const kQtValueOptions[] = {"platform",        "platformpluginpath",
                                       "platformtheme",   "plugin",
                                       "qwindowgeometry", "qwindowicon",
                                       "qwindowtitle",    "session",
                                       "display",         "geometry",
                                       "style",           "stylesheet",
                                       "qmljsdebugger",   "name",
                                       "title",           "visual",
                                       "dialogs",         "fontengine"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

} // namespace

CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words ("-platform offscreen"), not runs of
    // short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    for (const char* name : kQtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Else a value is missing, which only the last argument can lack.
        if (unknown.isEmpty())
            return {CommandLine::Usage, QString::fromUtf8("値がありません: ") + arguments.last()};
        // Named as typed: "-x", "--x" and "-x=1" all reach Qt's parser as x.
        QString typed = unknown.first();
        for (const QString& a : arguments.mid(1)) {
            const QString word = a.section('=', 0, 0);
            if (word.startsWith('-') && word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1) == typed) {
                typed = word;
                break;
            }
        }
        return {CommandLine::Usage, QString::fromUtf8("不明なオプションです: ") + typed};
    }
    // PENKO opens no files: it always works in the folder it starts in, so an
    // argument is a mistake worth saying rather than ignoring.
    if (!parser.positionalArguments().isEmpty())
        return {CommandLine::Usage, QString::fromUtf8("引数は取りません: ") + parser.positionalArguments().first()};
    if (parser.isSet(help))
        return {CommandLine::Help, {}};
    if (parser.isSet(version))
        return {CommandLine::Version, {}};
    return {};
}

QByteArray usageText() {
    return QByteArrayLiteral("使い方: penko [オプション]\n"
                             "\n"
                             "PENKO（懸賞応募葉書自動印刷）は、懸賞の応募はがきを印刷します。\n"
                             "告知文から主催者の郵便番号・住所と答え・希望賞品を取り出し、\n"
                             "はがきの表（宛名）と裏（応募内容と差出人）を印刷します。\n"
                             "\n"
                             "起動したフォルダーの p.CFG（差出人と印字の調整）を読み、\n"
                             "裏印字のたびに同じフォルダーの RIREKI（応募の履歴）に1行書き足します。\n"
                             "\n"
                             "オプション:\n"
                             "  -h, --help     この説明を表示して終了します\n"
                             "  -v, --version  PENKO と Qt の版を表示して終了します\n"
                             "\n"
                             "Qt の標準オプション（-platform、-style など）も使えます。\n");
}

QByteArray versionText(const char* penkoVersion) {
    return QByteArray("PENKO ") + penkoVersion + "\nQt " + qVersion() + "\n";
}

bool displayAvailable(const QStringList& arguments) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform"));
}

QByteArray noDisplayText() {
    return QStringLiteral("penko: 画面（デスクトップ）が見つかりません。PENKO はウィンドウで使うプログラムです。\n"
                          "デスクトップのメニューか、デスクトップの端末から起動してください"
                          "（DISPLAY も WAYLAND_DISPLAY も設定されていません）。\n")
        .toUtf8();
}

} // namespace penko
