/*
 * Shows two modal dialogs, one to pick an item from a list and one to describe the postal
 * dictionary and import data into it, and ties the postal menu items to the form. The menu items
 * and the import go through the form's runAction, so their errors end up there. The dictionary is
 * asked of the form at each use and may be null. After an import attempt the description is built
 * again from what the dictionary then holds.
 */
#include "qt/qt_postal.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "postal/postal_dictionary.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/qt_wait.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

// Returns the index of the chosen item in items, or nullopt when the dialog is cancelled, times
// out or has no row selected. ticked sets the box's first state and is written back only on OK, so
// a cancelled dialog leaves the caller's value as it was.
std::optional<size_t> QtDialogs::chooseItem(const std::string& title, const std::string& prompt,
                                            const std::vector<std::string>& items, const std::string& tickCaption,
                                            bool& ticked) {
    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("postalChoice"));
    dialog.setWindowTitle(toQString(title));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(toQString(prompt), &dialog));
    auto* list = new QListWidget(&dialog);
    for (const std::string& item : items)
        list->addItem(toQString(item));
    // The first item is preselected, so OK alone takes it. With no items the current row stays -1,
    // which the test after exec turns into nullopt.
    list->setCurrentRow(0);
    list->setMinimumWidth(520);
    layout->addWidget(list);
    QCheckBox* tick = nullptr;
    // An empty caption means no box at all; tick then stays null and ticked is not touched.
    if (!tickCaption.empty()) {
        tick = new QCheckBox(toQString(tickCaption), &dialog);
        tick->setChecked(ticked);
        layout->addWidget(tick);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a row, such as by a double click, counts as OK.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // The timer is tied to the dialog, so it cannot fire on one that is already gone. Closing this
    // way counts as a cancel.
    if (m_autoCloseMs > 0)
        QTimer::singleShot(m_autoCloseMs, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    if (tick)
        ticked = tick->isChecked();
    return static_cast<size_t>(list->currentRow());
}

namespace {

// Groups the digits for reading: 12345 becomes 12,345.
QString number(size_t n) { return QLocale(QLocale::Japanese).toString(static_cast<qulonglong>(n)); }

// Builds the whole description from the dictionary's present state. A missing dictionary and one
// without sources give the same text, which tells the user how to get the data.
QString dictionaryText(MainForm& form) {
    const auto& dictionary = form.postalDictionary();
    const QString none = QString::fromUtf8(
        "郵便番号辞書がありません。Debian のパッケージ skkdic-extra を入れる（sudo apt install skkdic-extra）か、"
        "日本郵便の utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV（zip のままでも）を下のボタンで取り込んでください。");
    if (!dictionary)
        return none;
    const postal::DictionaryInfo info = dictionary->info();
    if (info.sources.empty())
        return none;
    QString text =
        QString::fromUtf8("使っている辞書（%1）:\n").arg(QString::fromStdString(postal::dateText(info.date)));
    // The five values go in through one arg call, so a percent sign in a path or name is not taken
    // for a placeholder.
    for (const postal::SourceInfo& s : info.sources)
        text += QString::fromUtf8("・%1: %2（%3）、%4 件\n    %5\n")
                    .arg(QString::fromUtf8(s.business ? "事業所・私書箱" : "住所"), QString::fromStdString(s.what),
                         QString::fromStdString(postal::dateText(s.date)), number(s.codes),
                         QString::fromStdString(s.file.string()));
    text += QString::fromUtf8("郵便番号の数: %1\n").arg(number(info.codeCount));
    if (!info.problems.empty()) {
        text += QString::fromUtf8("読めなかったところ（%1 件、読めた分を使っています）:\n")
                    .arg(number(info.problems.size()));
        // Lists at most ten problems, while the heading gives the full count: with 25 problems it
        // says 25 and the first ten follow.
        for (size_t i = 0; i < info.problems.size() && i < 10; ++i) {
            const postal::Problem& p = info.problems[i];
            // A line of 0 means the problem has no line number, and the file name then stands
            // alone before the colon.
            text +=
                QString::fromUtf8("・%1%2: %3\n")
                    .arg(QString::fromStdString(p.file), p.line ? QString::fromUtf8(" %1行目").arg(p.line) : QString(),
                         QString::fromStdString(p.what));
        }
    }
    text += QString::fromUtf8("\n日本郵便の新しいデータ（utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV、またはその zip "
                              "ファイル）を取り込むと、新しいほうを使います。取り込み先: %1")
                .arg(QString::fromStdString(dictionary->sources().dataDir.string()));
    return text;
}

} // namespace

void showPostalDictionary(QWidget* owner, MainForm& form) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("postalDictionary"));
    dialog.setWindowTitle(QString::fromUtf8("郵便番号辞書"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("postalDictionaryText"));
    // Lets the user select and copy the file paths and the package command from the text.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMinimumWidth(560);
    label->setText(dictionaryText(form));
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The action role keeps the dialog open after a click, so several files can be imported in
    // turn. The button is disabled without a dictionary, because the import uses the pointer
    // without testing it.
    QPushButton* import =
        buttons->addButton(QString::fromUtf8("日本郵便のファイルを取り込む…"), QDialogButtonBox::ActionRole);
    import->setObjectName(QStringLiteral("postalImport"));
    import->setEnabled(form.postalDictionary() != nullptr);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing the locals by reference works because exec below does not return until the dialog
    // is closed.
    QObject::connect(import, &QPushButton::clicked, &dialog, [&] {
        const QString file = QFileDialog::getOpenFileName(
            &dialog, QString::fromUtf8("日本郵便の郵便番号データ"), QString(),
            QString::fromUtf8("郵便番号データ (*.csv *.CSV *.zip *.ZIP);;すべてのファイル (*)"), nullptr,
            QFileDialog::DontUseNativeDialog);
        // Empty when the user cancelled the file dialog; the dictionary and the text stay as they
        // are.
        if (file.isEmpty())
            return;
        // Off the window's thread, and in the action frame: a file that
        // takes the memory is reported, never thrown into Qt.
        form.runAction("postalImport", [&] {
            postal::Dictionary::ImportResult result;
            // Converts the name to the file system's own bytes, so that a Japanese file name still
            // opens.
            const std::filesystem::path path = QFile::encodeName(file).toStdString();
            const auto dictionary = form.postalDictionary();
            runOffThread(&dialog, QString::fromUtf8("郵便番号データを取り込んでいます…"), [&] {
                // The result is filled in on the other thread and read only after runOffThread has
                // returned. Asking for info there too spares the window the wait when the text is
                // built again.
                result = dictionary->importFile(path);
                (void)dictionary->info(); // the index built again, here too
            });
            // A refused import comes back as a result with its message and is shown here; an
            // exception skips this box and goes to the action frame.
            QMessageBox box(result.ok ? QMessageBox::Information : QMessageBox::Critical,
                            QString::fromUtf8("郵便番号辞書"), QString::fromStdString(result.message), QMessageBox::Ok,
                            &dialog);
            box.exec();
        });
        label->setText(dictionaryText(form));
    });
    dialog.exec();
}

// The handlers keep references to the form and the window, so both must outlive the menu's use.
void installPostalActions(QtPlatform& platform, MainForm& form) {
    QWidget& window = platform.window();
    setWindowAction(window, WindowAction::AddressFromCode,
                    [&form] { form.runAction("addressFromCode", [&form] { form.addressFromCode(); }); });
    setWindowAction(window, WindowAction::CodeFromAddress,
                    [&form] { form.runAction("codeFromAddress", [&form] { form.codeFromAddress(); }); });
    // The dialog stays open inside this action, so an import started from it runs as a second
    // action nested in the first.
    setWindowAction(window, WindowAction::PostalDictionary, [&window, &form] {
        form.runAction("postalDictionary", [&] { showPostalDictionary(&window, form); });
    });
}

} // namespace penko
