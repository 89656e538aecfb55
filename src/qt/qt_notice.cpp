#include "qt/qt_notice.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/codec.h"
#include "common/sjis.h"
#include "datafiles/full_auto_append.h"
#include "entry/notice_postal.h"
#include "postal/postal_dictionary.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/qt_wait.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

namespace {

QColor highlight(NoticeField field) {
    switch (field) {
    case NoticeField::Answer:
        return QColor(0xFF, 0xE0, 0xF0);
    case NoticeField::Destination:
        return QColor(0xFF, 0xF4, 0xB0);
    case NoticeField::Requirements:
        break;
    }
    return QColor(0xD8, 0xF0, 0xD8);
}

} // namespace

MarkCheckDialog::MarkCheckDialog(const NoticeProposal& proposal, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("印の確認"));
    setObjectName(QStringLiteral("markCheck"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("markedText"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(toQString(proposal.text));
    // The found pieces stay highlighted while the user corrects around them.
    QList<QTextEdit::ExtraSelection> marks;
    for (const auto& m : proposal.marked) {
        const QTextBlock block = m_text->document()->findBlockByNumber(static_cast<int>(m.line));
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(block);
        s.format.setBackground(highlight(m.field));
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(s);
    }
    m_text->setExtraSelections(marks);
    layout->addWidget(m_text);
    // Return belongs to the text, which the user corrects line by line.
    auto* keys = new QLabel(QString::fromUtf8("Ctrl+Enter で OK（Enter は改行）"), this);
    keys->setObjectName(QStringLiteral("markKeys"));
    layout->addWidget(keys);
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QDialog::accept);
    std::string notes;
    for (const std::string& n : proposal.notes)
        notes += (notes.empty() ? "" : "\r\n") + n;
    m_notes = new QLabel(toQString(notes), this);
    m_notes->setObjectName(QStringLiteral("markNotes"));
    m_notes->setWordWrap(true);
    m_notes->setVisible(!notes.empty());
    layout->addWidget(m_notes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 520);
}

std::string MarkCheckDialog::markedText() const { return fromQString(m_text->toPlainText()); }

namespace {

// The proposal for MEDIT's text, checked by the user: the marked text, or
// nothing when the text already had marks (said so) or the check was cancelled.
// The marks proposed for text, judged with the form's dictionary: a
// destination it rejects is never proposed; without one, nothing is checked.
NoticeProposal proposalFor(MainForm& form, std::string_view text) {
    const auto& dictionary = form.postalDictionary();
    const std::unique_ptr<PostalCheck> postal = postalCheckOf(dictionary ? dictionary->index() : nullptr);
    return proposeMarks(text, postal.get());
}

// The proposal shown in 印の確認: the marked text, or none when cancelled.
std::optional<std::string> checkMarks(QtPlatform& platform, const NoticeProposal& proposal) {
    MarkCheckDialog dialog(proposal, &platform.window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.markedText();
}

// The file last added to, kept on the action itself (file-system bytes).
constexpr const char* kLastFile = "penkoLastFile";

} // namespace

void installNoticeActions(QtPlatform& platform, MainForm& form) {
    QWidget& window = platform.window();
    setWindowAction(window, WindowAction::MarkNotice, [&platform, &form] {
        const std::string caption = sj("印を付けて読み込む");
        form.runAction(caption, [&] {
            const NoticeProposal proposal = proposalFor(form, platform.control("MEDIT")->text());
            if (proposal.alreadyMarked) {
                platform.dialogs().messageBox(caption, alreadyMarkedMessage(), Buttons::Ok, Icon::Information);
                return;
            }
            const auto marked = checkMarks(platform, proposal);
            if (!marked)
                return;
            // As 自動読込 does with an entry: into MEDIT, then the filling.
            platform.control("MEDIT")->setText(*marked);
            form.JIDOUSAKUSEI();
        });
    });
    setWindowAction(window, WindowAction::AppendToFullAuto, [&platform, &form] {
        const std::string caption = sj("全自動ファイルに追加");
        form.runAction(caption, [&] {
            Control* medit = platform.control("MEDIT");
            std::string text = medit->text();
            // A text already marked is added as it stands; else it is marked first.
            if (const NoticeProposal proposal = proposalFor(form, text); !proposal.alreadyMarked) {
                const auto marked = checkMarks(platform, proposal);
                if (!marked)
                    return;
                text = *marked;
                medit->setText(text);
                form.JIDOUSAKUSEI();
            }
            const std::string entry = fullAutoEntry(text);
            if (entry.empty())
                return;
            QFileDialog dialog(&platform.window(), toQString(caption));
            dialog.setObjectName(QStringLiteral("appendToFullAuto"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // The entry is added, never written over the file.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // By default the file last added to, else the one 自動読込 last read.
            QAction* action = windowAction(platform.window(), WindowAction::AppendToFullAuto);
            const std::string last = action->property(kLastFile).toByteArray().toStdString();
            const std::string proposed = !last.empty() ? last : form.fullAutoFile().string();
            if (!proposed.empty()) {
                const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(proposed)));
                dialog.setDirectory(info.absolutePath());
                dialog.selectFile(info.fileName());
            } else {
                dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(form.folder().string())));
            }
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return;
            const std::string path = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
            const AppendOutcome outcome = appendToFullAuto(path, entry, pauseKeepingPainted);
            if (!outcome.written) {
                platform.dialogs().messageBox(caption, fullAutoTooLargeText(outcome.size), Buttons::Ok, Icon::Stop);
                return;
            }
            action->setProperty(kLastFile, QByteArray::fromStdString(path));
        });
    });
}

} // namespace penko
