#include "qt/qt_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include "qt/qt_text.h"

namespace penko {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit pressed();
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's default would treat it as one more press.
    event->accept();
}

QtEditControl::QtEditControl(QLineEdit* line, bool storeOnly) : m_line(line), m_storeOnly(storeOnly) {
    QObject::connect(line, &QLineEdit::textChanged, line, [this] { userEdited(); });
}

QtEditControl::QtEditControl(QPlainTextEdit* multi, bool storeOnly) : m_multi(multi), m_storeOnly(storeOnly) {
    QObject::connect(multi, &QPlainTextEdit::textChanged, multi, [this] { userEdited(); });
}

QWidget* QtEditControl::widget() const { return m_line ? static_cast<QWidget*>(m_line) : m_multi; }

void QtEditControl::userEdited() {
    if (!m_setting)
        m_bytes.reset();
}

void QtEditControl::show() {
    if (!m_storeOnly)
        widget()->show();
}

bool QtEditControl::isVisible() const { return !m_storeOnly && widget()->isVisible(); }

std::string QtEditControl::doText() const {
    if (m_bytes)
        return *m_bytes;
    return fromQString(m_line ? m_line->text() : m_multi->toPlainText());
}

void QtEditControl::doSetText(const std::string& text) {
    m_setting = true;
    if (m_line) {
        m_line->setText(toQString(text));
        // A text set by the program shows from its beginning, as a long
        // address must; Qt would leave the caret, and the view, at its end.
        m_line->setCursorPosition(0);
    } else
        m_multi->setPlainText(toQString(text));
    m_setting = false;
    m_bytes = text;
}

void QtEditControl::copySelection() {
    if (m_line)
        m_line->copy();
    else
        m_multi->copy();
}

void QtEditControl::paste() {
    // Qt's own paste would still delete the selection when the clipboard is
    // empty; a paste of nothing leaves the box as it is.
    if (QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty())
        return;
    if (m_line)
        m_line->paste();
    else
        m_multi->paste();
}

void QtLabelControl::show() { m_label->show(); }

bool QtLabelControl::isVisible() const { return m_label->isVisible(); }

void QtLabelControl::doSetText(const std::string& text) {
    m_bytes = text;
    m_label->setText(toQString(text));
}

} // namespace penko
