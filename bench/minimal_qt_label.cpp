// The second yardstick for the start-up benchmark: a Qt program that shows
// one label of Japanese text in IPAPGothic and ends as soon as its event loop
// runs, so it pays for fontconfig and one Japanese face as PENKO does.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8("懸賞応募葉書自動印刷"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    label.resize(600, 497);
    label.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
