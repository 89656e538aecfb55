#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>

#include "common/codec.h"
#include "qt/qt_profile_editor.h"
#include "qt/qt_text.h"
#include "shell/layout.h"

namespace penko {

QValidator::State Cp932LengthValidator::validate(QString& input, int&) const {
    return cp932Length(input) <= m_max ? Acceptable : Invalid;
}

InputBox::InputBox(QWidget* owner, const QString& title, const QString& prompt, const QString& text) : QDialog(owner) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setValidator(new Cp932LengthValidator(kMaxBytes, m_field));
    m_field->setText(text);
    m_field->selectAll();
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_field->setFocus();
}

QtDialogs::QtDialogs(QWidget* owner) : m_owner(owner) {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PENKO_TEST_AUTOCLOSE_MS", &ok);
    if (ok && ms > 0)
        m_autoCloseMs = ms;
    m_testAnswers = qEnvironmentVariable("PENKO_TEST_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString QtDialogs::nextTestAnswer() { return m_testAnswers.isEmpty() ? QString() : m_testAnswers.takeFirst(); }

Answer QtDialogs::messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) {
    const bool yesNo = buttons != Buttons::Ok;
    // Over the dialog that is open, if any (the editor whose save failed),
    // rather than over the window behind it.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_owner.data();
    QMessageBox box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::Information, toQString(caption),
                    toQString(text), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(!yesNo                               ? QMessageBox::Ok
                         : buttons == Buttons::YesNoDefaultNo ? QMessageBox::No
                                                              : QMessageBox::Yes);
    if (m_autoCloseMs > 0) {
        std::fprintf(stderr, "penko: message box \"%s\": %s\n", box.windowTitle().toLocal8Bit().constData(),
                     box.text().toLocal8Bit().constData());
        const QString answer = nextTestAnswer();
        QAbstractButton* press = answer == "yes"  ? box.button(QMessageBox::Yes)
                                 : answer == "no" ? box.button(QMessageBox::No)
                                 : answer == "ok" ? box.button(QMessageBox::Ok)
                                                  : nullptr;
        if (!press)
            press = box.defaultButton();
        QTimer::singleShot(m_autoCloseMs, &box, [press] { press->click(); });
    }
    const int result = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // Closing the box through its frame counts as No.
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::string QtDialogs::inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    InputBox box(m_owner, toQString(title), toQString(prompt), toQString(defaultText));
    if (box.exec() != QDialog::Accepted)
        return std::string(ESC);
    return fromQString(box.field()->text());
}

namespace {

// The file dialog's sizes and dates as the program's locale writes them:
// Qt's file model uses the system's locale, which under C says "18 Dec".
class LocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 1)
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
};

} // namespace

std::string QtDialogs::openFile(const std::string& title, const std::string& filterText, const std::string& proposed) {
    QFileDialog dialog(m_owner, toQString(title));
    dialog.setProxyModel(new LocaleFileColumns(&dialog));
    // Qt's own dialog everywhere, so the filter below behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(toQString(filterText));
    // "*.*" is the Windows way of saying every file; here it would hide names
    // without a dot (RIREKI), so the model lists everything whatever the
    // filter text says.
    auto listAll = [&dialog] {
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            model->setNameFilters({});
    };
    listAll();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, listAll);
    // The detail view's columns fit their texts once the folder is read, so
    // no size or date is cut short to "...".
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        auto fit = [&dialog] {
            if (auto* tree = dialog.findChild<QTreeView*>())
                for (int c = 0; c < tree->header()->count(); ++c)
                    tree->resizeColumnToContents(c);
        };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, fit, Qt::QueuedConnection);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, fit, Qt::QueuedConnection);
    }
    if (!proposed.empty()) {
        // A folder alone (no file chosen yet) is where the dialog starts,
        // not a name to propose inside its parent.
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(proposed)));
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string(ESC);
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::optional<ProfileValues> QtDialogs::editProfile(const ProfileValues& values, const ProfileSave& save) {
    ProfileEditor editor(m_owner, values, save, [this](const QString& question) {
        return messageBox(sj("プロファイルの編集"), fromQString(question), Buttons::YesNoDefaultNo,
                          Icon::Information) == Answer::Yes;
    });
    std::function<void(bool)> pressNext;
    if (m_autoCloseMs > 0) {
        // A 保存 that fails leaves the editor open: it then takes the next
        // answer, and cancels when there is none, so no run can hang on it.
        pressNext = [this, &editor, &pressNext](bool again) {
            const QString answer = nextTestAnswer();
            const bool cancel = answer == "cancel" || (again && answer.isEmpty());
            std::fprintf(stderr, "penko: profile editor: %s\n", cancel ? "cancel" : "save");
            QTimer::singleShot(m_autoCloseMs, &editor, [&editor, &pressNext, cancel] {
                if (cancel)
                    editor.reject();
                else
                    editor.saveButton()->click();
                if (editor.isVisible())
                    pressNext(true);
            });
        };
        pressNext(false);
    }
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.values();
}

QString placeInUserWords(const std::string& where) {
    // What the user did, named as the window, its menus and its buttons name it.
    static const struct {
        const char* name;
        const char* words;
    } kPlaces[] = {
        {"MAINFORM_START", "起動時"},
        {"BUTTON1_ON", "ﾌｧｲﾙ（データファイルを開く）"},
        {"BUTTON2_ON", "終了"},
        {"BUTTON8_ON", "表印字"},
        {"BUTTON9_ON", "裏印字"},
        {"BUTTON10_ON", "自動読込"},
        {"BUTTON11_ON", "先頭"},
        {"BUTTON12_ON", "画面初期化"},
        {"BUTTON13_ON", "ｺﾋﾟｰ"},
        {"BUTTON14_ON", "答/作品"},
        {"BUTTON15_ON", "次ﾃﾞｰﾀ"},
        {"TEST_SHEET", "試し印刷"},
        {"PREVIEW", "プレビュー"},
        {"PRINTER_OFFSET", "プリンターのずれ"},
        {"FIT", "位置の自動調整"},
        {"DESK", "応募予定"},
        {"BATCH", "まとめて印刷"},
        {"BATCH_ADDRESS", "まとめて印刷（表面）"},
        {"BATCH_MESSAGE", "まとめて印刷（裏面）"},
        {"HISTORY", "応募履歴"},
        {"editProfile", "プロファイルの編集"},
    };
    const size_t cut = where.find(": ");
    const std::string name = where.substr(0, cut);
    const QString detail = cut == std::string::npos ? QString() : toQString(where.substr(cut + 2));
    QString words;
    for (const auto& p : kPlaces)
        if (name == p.name)
            words = QString::fromUtf8(p.words);
    // A label's click: its caption.
    if (words.isEmpty() && name.starts_with("TEXT") && name.ends_with("_CLICK"))
        for (const ControlLayout& row : CONTROL_LAYOUT)
            if (name == std::string(row.name) + "_CLICK")
                words = QString::fromUtf8("「%1」のクリック").arg(QString::fromUtf8(row.caption));
    if (words.isEmpty())
        return toQString(where);
    return detail.isEmpty() ? words : QString::fromUtf8("%1（%2）").arg(words, detail);
}

QString QtDialogs::errorReportText(const Error& error) {
    return QString::fromUtf8("実行時エラー '%1':\n\n%2\n\n場所: %3")
        .arg(error.code())
        .arg(toQString(error.text()), placeInUserWords(error.where()));
}

void QtDialogs::reportError(const Error& error) {
    // The internal name, for a report to the developers.
    std::fprintf(stderr, "penko: error %d at %s: %s\n", error.code(), codec::toUtf8(error.where()).c_str(),
                 codec::toUtf8(error.text()).c_str());
    messageBox("PENKO", fromQString(errorReportText(error)), Buttons::Ok, Icon::Stop);
}

} // namespace penko
