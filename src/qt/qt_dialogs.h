#pragma once
// Message boxes, the input box, the file-open dialog and the error report,
// all owned by the form.
#include <QDialog>
#include <QPointer>
#include <QValidator>

#include "common/platform.h"

class QLineEdit;

namespace penko {

// Accepts a text only while its CP932 form stays within the byte limit.
class Cp932LengthValidator : public QValidator {
public:
    Cp932LengthValidator(size_t maxBytes, QObject* parent) : QValidator(parent), m_max(maxBytes) {}
    State validate(QString& input, int& pos) const override;

private:
    size_t m_max;
};

// Title, one prompt line, a pre-filled field of at most 64 bytes, OK and Cancel.
class InputBox : public QDialog {
    Q_OBJECT
public:
    static constexpr size_t kMaxBytes = 64;
    InputBox(QWidget* owner, const QString& title, const QString& prompt, const QString& text);
    QLineEdit* field() const { return m_field; }

private:
    QLineEdit* m_field;
};

// An error's place as the user knows it: "表印字", "試し印刷", "起動時", with
// what the error itself names after it; an unknown place as it is.
QString placeInUserWords(const std::string& where);

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner);
    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) override;
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::string openFile(const std::string& title, const std::string& filterText, const std::string& proposed) override;
    std::optional<ProfileValues> editProfile(const ProfileValues& values, const ProfileSave& save) override;
    // The choice list "postalChoice" (in qt/qt_postal.cpp).
    std::optional<size_t> chooseItem(const std::string& title, const std::string& prompt,
                                     const std::vector<std::string>& items, const std::string& tickCaption,
                                     bool& ticked) override;
    void reportError(const Error& error) override;

    // The text of the error report (UTF-8 in a QString).
    // The report's text; its 場所 line names what the user did.
    static QString errorReportText(const Error& error);

private:
    QPointer<QWidget> m_owner;
    // PENKO_TEST_AUTOCLOSE_MS: when set, every message box presses its
    // default button after that many milliseconds and echoes itself to
    // stderr, so a child process under the offscreen platform cannot hang.
    int m_autoCloseMs = 0;
    // PENKO_TEST_ANSWERS: with the above, comma-separated presses ("yes",
    // "no", "ok", "save", "cancel") that the boxes and the profile editor
    // take in turn before falling back to their default button.
    QStringList m_testAnswers;
    QString nextTestAnswer();
};

} // namespace penko
