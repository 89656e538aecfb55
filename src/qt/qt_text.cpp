/*
 * Converts between the program's CP932 bytes and QString, going through UTF-8 both ways.
 */
#include "qt/qt_text.h"

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

QString toQString(std::string_view cp932) {
    QString s = QString::fromStdString(codec::toUtf8(cp932));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string fromQString(const QString& text) {
    QString s = text;
    // Qt's separators become "\n" first, so that lfToCrlf has a single kind of line end to turn
    // into CR LF.
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return lfToCrlf(codec::fromUtf8(s.toStdString()));
}

size_t cp932Length(const QString& text) { return codec::fromUtf8(text.toStdString()).size(); }

} // namespace penko
