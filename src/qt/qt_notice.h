#pragma once
// The notice actions of the window's menu: "印を付けて読み込む…" proposes the
// marks for MEDIT's plain notice and shows them for a check ("印の確認");
// "全自動ファイルに追加…" adds the marked entry to a full-auto file.
#include <QDialog>
#include <optional>
#include <string>

#include "entry/notice_reader.h"

class QLabel;
class QPlainTextEdit;

namespace penko {

class MainForm;
class QtPlatform;

// The check of a proposal: the marked text, editable, its found pieces
// highlighted, and what the reader could not settle named below it.
class MarkCheckDialog : public QDialog {
    Q_OBJECT

public:
    MarkCheckDialog(const NoticeProposal& proposal, QWidget* parent);
    // The text as the user left it, Shift-JIS with CR LF.
    std::string markedText() const;

private:
    QPlainTextEdit* m_text;
    QLabel* m_notes;
};

void installNoticeActions(QtPlatform& platform, MainForm& form);

} // namespace penko
