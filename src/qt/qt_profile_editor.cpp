#include "qt/qt_profile_editor.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "common/codec.h"
#include "profile/profile.h"
#include "profile/profile_items.h"
#include "qt/qt_text.h"

namespace penko {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A meaning and its closing parenthesis (the unit or the formula), which is
// where a reader expects the line to break.
std::pair<QString, QString> splitMeaning(const QString& meaning) {
    const qsizetype open = meaning.lastIndexOf(QChar(0xFF08)); // （
    if (open <= 0 || !meaning.endsWith(QChar(0xFF09)))         // ）
        return {meaning, {}};
    return {meaning.left(open), meaning.mid(open)};
}

} // namespace

ProfileEditor::ProfileEditor(QWidget* owner, const ProfileValues& values, Dialogs::ProfileSave save, Confirm confirm)
    : QDialog(owner), m_saveValues(std::move(save)), m_confirm(std::move(confirm)) {
    setWindowTitle(u("プロファイルの編集"));
    const auto& info = PROFILE_REC_T::fields;
    const QFontMetrics metrics(font());
    // Half a full-width character, so a field of n bytes shows n/2 kanji.
    const int perByte = (metrics.horizontalAdvance(u("漢")) + 1) / 2;

    // Two columns that fit a 1024 x 768 screen; the scroll area is for a
    // smaller one or a larger font, not the usual case.
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    auto* sender = new QGroupBox(u("差出人（p.CFG の 1〜10 行目）"), content);
    auto* senderGrid = new QGridLayout(sender);
    for (size_t i = 0; i < kParticulars; ++i) {
        const int row = static_cast<int>(i);
        const size_t width = PROFILE_REC_T::fields[i].width;
        auto* field = new QLineEdit(toQString(values[i]), sender);
        // As wide as the field's bytes, so a short field looks short.
        field->setFixedWidth(perByte * static_cast<int>(std::max<size_t>(width, 4)) + 12);
        auto* label = plainLabel(u(info[i].label), sender);
        label->setBuddy(field);
        m_texts[i] = field;
        m_counts[i] = plainLabel({}, sender);
        // Room for the count and for a note under it, so the column does not
        // grow while typing.
        m_counts[i]->setFixedWidth(std::max(metrics.horizontalAdvance(u("00 / 00 バイト")),
                                            metrics.horizontalAdvance(u("「Ｘ」は書けません"))) +
                                   4);
        m_counts[i]->setWordWrap(true);
        senderGrid->addWidget(plainLabel(QString::number(i + 1), sender), row, 0, Qt::AlignRight);
        senderGrid->addWidget(label, row, 1);
        senderGrid->addWidget(field, row, 2, Qt::AlignLeft);
        senderGrid->addWidget(m_counts[i], row, 3);
        connect(field, &QLineEdit::textChanged, this, [this, i] { updateCount(i); });
        updateCount(i);
    }
    senderGrid->setColumnStretch(3, 1);
    left->addWidget(sender);

    m_reserved = values[23];
    auto* spare = new QGroupBox(u("予備（24 行目）"), content);
    auto* spareLayout = new QVBoxLayout(spare);
    const QString reserved = m_reserved.empty() ? u("（空）") : u("「") + toQString(m_reserved) + u("」");
    auto* spareText = plainLabel(reserved + u("　") + u(info[23].meaning), spare);
    spareText->setWordWrap(true);
    spareLayout->addWidget(spareText);
    left->addWidget(spare);
    left->addStretch(1);

    int meaningWidth = 0;
    for (size_t i = kParticulars; i < kParticulars + kAdjustments; ++i)
        meaningWidth = std::max(meaningWidth, metrics.horizontalAdvance(splitMeaning(u(info[i].meaning)).first));
    auto* print = new QGroupBox(u("印字調整（11〜23 行目）"), content);
    auto* printGrid = new QGridLayout(print);
    for (size_t k = 0; k < kAdjustments; ++k) {
        const size_t i = kParticulars + k;
        const int row = static_cast<int>(k);
        auto* spin = new QSpinBox(print);
        spin->setRange(info[i].min, info[i].max);
        spin->setValue(editorNumber(info[i], values[i]));
        spin->setAccelerated(true);
        m_numbers[k] = spin;
        // The meaning first; the item's name, for those who edit p.CFG by
        // hand, under it in smaller text; the unit or formula after the field.
        const auto [head, note] = splitMeaning(u(info[i].meaning));
        auto* meaning = new QLabel(
            head.toHtmlEscaped() + u("<br><small>") + u(info[i].label).toHtmlEscaped() + u("</small>"), print);
        meaning->setObjectName(QString::fromLatin1(info[i].label));
        meaning->setTextFormat(Qt::RichText);
        meaning->setWordWrap(true);
        meaning->setMinimumWidth(meaningWidth);
        meaning->setBuddy(spin);
        printGrid->addWidget(plainLabel(QString::number(i + 1), print), row, 0, Qt::AlignRight);
        printGrid->addWidget(meaning, row, 1);
        printGrid->addWidget(spin, row, 2);
        auto* unit = plainLabel(note, print);
        unit->setWordWrap(true);
        printGrid->addWidget(unit, row, 3);
    }
    printGrid->setColumnStretch(3, 1);
    columns->addWidget(print, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* top = new QVBoxLayout(this);
    top->addWidget(scroll, 1);

    m_refusal = plainLabel({}, this);
    QPalette warn = m_refusal->palette();
    warn.setColor(QPalette::WindowText, Qt::red);
    m_refusal->setPalette(warn);
    m_refusal->setWordWrap(true);
    top->addWidget(m_refusal);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(u("保存"), QDialogButtonBox::AcceptRole);
    buttons->addButton(u("キャンセル"), QDialogButtonBox::RejectRole);
    m_save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);

    // The whole content when the screen has room for it, else the screen.
    const QSize inner = content->sizeHint();
    const QSize outer = sizeHint() - scroll->sizeHint() + inner;
    QScreen* where = owner ? owner->screen() : screen();
    const QSize room = where->availableGeometry().size() - QSize(16, 48); // the frame and title bar
    resize(outer.boundedTo(room));

    m_texts[0]->setFocus();
    // Keys go to the focused field or button first, which press 保存 on
    // Return (a spin box, the button itself), so every child is watched.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool ProfileEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool accepting = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               (key->key() == Qt::Key_Space && watched == m_save);
        if (accepting && key->isAutoRepeat())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ProfileEditor::updateCount(size_t item) {
    const QString text = m_texts[item]->text();
    const size_t width = PROFILE_REC_T::fields[item].width;
    const size_t bytes = cp932Length(text);
    QString shown = QString::fromUtf8("%1 / %2 バイト").arg(bytes).arg(width);
    bool bad = bytes > width;
    if (auto missing = codec::firstUnencodable(text.toStdString())) {
        shown += QString::fromUtf8("\n「%1」は書けません").arg(QString::fromStdString(*missing));
        bad = true;
    }
    QLabel* count = m_counts[item];
    count->setText(shown);
    QPalette p = count->palette();
    p.setColor(QPalette::WindowText, bad ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    count->setPalette(p);
}

ProfileValues ProfileEditor::values() const {
    ProfileValues v;
    for (size_t i = 0; i < kParticulars; ++i)
        v[i] = fromQString(m_texts[i]->text());
    for (size_t k = 0; k < kAdjustments; ++k)
        v[kParticulars + k] = std::to_string(m_numbers[k]->value());
    v[23] = m_reserved;
    return v;
}

QString ProfileEditor::refusal() const { return m_refusal->text(); }

void ProfileEditor::refuse(size_t item, const QString& why) {
    m_refusal->setText(why);
    QWidget* field = item < kParticulars                  ? static_cast<QWidget*>(m_texts[item])
                     : item < kParticulars + kAdjustments ? static_cast<QWidget*>(m_numbers[item - kParticulars])
                                                          : nullptr;
    if (field)
        field->setFocus();
}

void ProfileEditor::accept() {
    const auto& info = PROFILE_REC_T::fields;
    // A character CP932 lacks would be written as "?": refuse it while the
    // user can still change it.
    for (size_t i = 0; i < kParticulars; ++i) {
        if (auto missing = codec::firstUnencodable(m_texts[i]->text().toStdString())) {
            refuse(i, QString::fromUtf8("%1 の「%2」は Shift-JIS (CP932) にない文字なので、p.CFG に書けません。")
                          .arg(u(info[i].label), QString::fromStdString(*missing)));
            return;
        }
    }
    for (QSpinBox* spin : m_numbers)
        spin->interpretText();
    if (auto problem = checkProfileValues(values())) {
        refuse(problem->item, toQString(problem->text));
        return;
    }
    // A profile without the sender's name or address prints cards nobody can
    // answer: say so, with No the answer a hasty Return gives.
    const ProfileValues v = values();
    const bool noName = v[0].find_first_not_of(' ') == std::string::npos;
    const bool noAddress = (v[2] + v[3] + v[4]).find_first_not_of(' ') == std::string::npos;
    if ((noName || noAddress) && m_confirm) {
        const QString what = noName && noAddress ? u("差出人の名前と住所")
                             : noName            ? u("差出人の名前")
                                                 : u("差出人の住所");
        if (!m_confirm(what + u("が空です。このまま保存しますか？"))) {
            refuse(noName ? 0 : 2, what + u("を入れてから「保存」を押してください。"));
            return;
        }
    }
    if (m_saveValues && !m_saveValues(v)) {
        // Why was reported already; the values stay for another try.
        m_refusal->setText(u("保存できませんでした。原因を取り除いてから、もう一度「保存」を押してください。"));
        return;
    }
    m_refusal->clear();
    QDialog::accept();
}

} // namespace penko
