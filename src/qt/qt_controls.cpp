#include "qt/qt_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <functional>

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

namespace {

// Sees a line edit's focus changes before the edit acts on them.
class FocusWatch : public QObject {
public:
    FocusWatch(QLineEdit* line, std::function<void()> out, std::function<void()> in)
        : QObject(line), m_out(std::move(out)), m_in(std::move(in)) {
        line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            m_out();
        else if (event->type() == QEvent::FocusIn)
            m_in();
        return false;
    }

private:
    std::function<void()> m_out, m_in;
};

} // namespace

QtEditControl::QtEditControl(QLineEdit* line, bool storeOnly) : m_line(line), m_storeOnly(storeOnly) {
    m_edited = QObject::connect(line, &QLineEdit::textChanged, line, [this] { userEdited(); });
    m_focusWatch = new FocusWatch(
        line, [this] { rememberSelection(); }, [this] { m_lineSelection.reset(); });
}

QtEditControl::~QtEditControl() {
    QObject::disconnect(m_edited);
    delete m_focusWatch.data();
}

void QtEditControl::rememberSelection() {
    if (m_line->hasSelectedText())
        m_lineSelection = LineSelection{m_line->selectionStart(), m_line->selectionLength(), m_line->cursorPosition()};
    else
        m_lineSelection = LineSelection{m_line->cursorPosition(), 0, m_line->cursorPosition()};
}

QtEditControl::QtEditControl(QPlainTextEdit* multi, bool storeOnly) : m_multi(multi), m_storeOnly(storeOnly) {
    m_edited = QObject::connect(multi, &QPlainTextEdit::textChanged, multi, [this] { userEdited(); });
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
        m_lineSelection.reset();
    } else
        m_multi->setPlainText(toQString(text));
    m_setting = false;
    m_bytes = text;
}

void QtEditControl::doEditText(const std::string& text) {
    // Selecting all and inserting is one step of the edit's own undo, which
    // setText would clear.
    m_setting = true;
    if (m_line) {
        m_line->selectAll();
        m_line->insert(toQString(text));
        m_line->setCursorPosition(0);
        m_lineSelection.reset();
    } else {
        QTextCursor cursor = m_multi->textCursor();
        cursor.select(QTextCursor::Document);
        cursor.insertText(toQString(text));
    }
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
    if (m_line) {
        // Put back what the user had selected before leaving the field;
        // from here on the field's own state is the right one again.
        if (m_lineSelection && !m_line->hasFocus()) {
            if (m_lineSelection->length > 0)
                m_line->setSelection(m_lineSelection->start, m_lineSelection->length);
            else
                m_line->setCursorPosition(m_lineSelection->caret);
        }
        m_lineSelection.reset();
        m_line->paste();
    } else
        m_multi->paste();
}

void QtLabelControl::show() { m_label->show(); }

bool QtLabelControl::isVisible() const { return m_label->isVisible(); }

void QtLabelControl::doSetText(const std::string& text) {
    m_bytes = text;
    m_label->setText(toQString(text));
}

} // namespace penko
