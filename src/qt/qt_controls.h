#pragma once
// The controls of the form as the procedures see them: the ports of
// common/platform.h on Qt widgets.
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>
#include <string>

#include "common/platform.h"

namespace penko {

// A label that acts when the left button goes down. The second press of a
// double click arrives as a double click and does nothing, so a double click
// acts once.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// An edit: a QLineEdit or a QPlainTextEdit. The bytes the program set are
// kept beside the widget and returned until the user edits, so a text read
// back is the very text set, whatever CP932 round trips would change.
class QtEditControl : public Control {
public:
    QtEditControl(QLineEdit* line, bool storeOnly);
    QtEditControl(QPlainTextEdit* multi, bool storeOnly);
    // The edit may outlive its control while the window is taken down:
    // nothing of the edit may call back into a control that is gone.
    ~QtEditControl() override;
    void show() override;
    bool isVisible() const override;
    void copySelection() override;
    void paste() override;
    QWidget* widget() const;
    std::string_view textView() const override { return m_bytes ? std::string_view(*m_bytes) : Control::textView(); }

protected:
    std::string doText() const override;
    void doSetText(const std::string& text) override;
    void doEditText(const std::string& text) override;

private:
    void userEdited();
    void rememberSelection();
    // A QLineEdit drops its selection when it loses the focus, which it
    // always does when the user goes to MEDIT to select what a label pastes.
    // Kept here from the focus-out to the next focus-in or text set.
    struct LineSelection {
        int start, length, caret;
    };
    QLineEdit* m_line = nullptr;
    std::optional<LineSelection> m_lineSelection;
    QPlainTextEdit* m_multi = nullptr;
    bool m_storeOnly; // EDIT10, EDIT11: text stores that never appear
    bool m_setting = false;
    std::optional<std::string> m_bytes;
    QMetaObject::Connection m_edited;
    QPointer<QObject> m_focusWatch;
};

class QtLabelControl : public Control {
public:
    explicit QtLabelControl(QLabel* label) : m_label(label) {}
    void show() override;
    bool isVisible() const override;
    // Labels have no selection and take no paste.
    void copySelection() override {}
    void paste() override {}

protected:
    std::string doText() const override { return m_bytes; }
    void doSetText(const std::string& text) override;

private:
    QLabel* m_label;
    std::string m_bytes;
};

} // namespace penko
