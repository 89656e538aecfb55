#include "qt/qt_profile_editor.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/codec.h"
#include "qt/qt_text.h"
#include "shell/profile.h"
#include "shell/profile_editor.h"

namespace penko {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

ProfileEditor::ProfileEditor(QWidget* owner, const ProfileValues& values) : QDialog(owner) {
    setWindowTitle(u("プロファイルの編集"));
    const auto& info = profileItemInfo();
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    auto* sender = new QGroupBox(u("差出人（p.CFG の 1〜10 行目）"), this);
    auto* senderGrid = new QGridLayout(sender);
    const QFontMetrics metrics(font());
    for (size_t i = 0; i < kParticulars; ++i) {
        const int row = static_cast<int>(i);
        const size_t width = PROFILE_REC_T::fields[i].width;
        auto* field = new QLineEdit(toQString(values[i]), sender);
        // As wide as the field's bytes in half-width characters, so a short
        // field looks short.
        field->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * static_cast<int>(std::max<size_t>(width, 4)) + 12);
        auto* label = plainLabel(u(info[i].label), sender);
        label->setBuddy(field);
        m_texts[i] = field;
        m_counts[i] = plainLabel({}, sender);
        // Room for the longest note up front, so the dialog does not grow while typing.
        m_counts[i]->setMinimumWidth(metrics.horizontalAdvance(u("00 / 00 バイト　「Ｘ」は書けません")));
        senderGrid->addWidget(plainLabel(QString::number(i + 1), sender), row, 0, Qt::AlignRight);
        senderGrid->addWidget(label, row, 1);
        senderGrid->addWidget(field, row, 2, Qt::AlignLeft);
        senderGrid->addWidget(m_counts[i], row, 3);
        connect(field, &QLineEdit::textChanged, this, [this, i] { updateCount(i); });
        updateCount(i);
    }
    senderGrid->setRowStretch(static_cast<int>(kParticulars), 1);
    columns->addWidget(sender);

    auto* print = new QGroupBox(u("印字調整（11〜23 行目）"), this);
    auto* printGrid = new QGridLayout(print);
    for (size_t k = 0; k < kAdjustments; ++k) {
        const size_t i = kParticulars + k;
        const int row = static_cast<int>(k);
        auto* spin = new QSpinBox(print);
        spin->setRange(info[i].min, info[i].max);
        spin->setValue(editorNumber(info[i], values[i]));
        spin->setAccelerated(true);
        auto* name = plainLabel(u(info[i].label), print);
        name->setBuddy(spin);
        m_numbers[k] = spin;
        printGrid->addWidget(plainLabel(QString::number(i + 1), print), row, 0, Qt::AlignRight);
        printGrid->addWidget(name, row, 1);
        printGrid->addWidget(spin, row, 2);
        printGrid->addWidget(plainLabel(u(info[i].meaning), print), row, 3);
    }
    columns->addWidget(print);

    m_reserved = values[23];
    const QString reserved = m_reserved.empty() ? u("（空）") : u("「") + toQString(m_reserved) + u("」");
    top->addWidget(plainLabel(u("24 行目（予備）：") + reserved + u("　") + u(info[23].meaning), this));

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

    m_texts[0]->setFocus();
}

void ProfileEditor::updateCount(size_t item) {
    const QString text = m_texts[item]->text();
    const size_t width = PROFILE_REC_T::fields[item].width;
    const size_t bytes = cp932Length(text);
    QString shown = QString::fromUtf8("%1 / %2 バイト").arg(bytes).arg(width);
    bool bad = bytes > width;
    if (auto missing = codec::firstUnencodable(text.toStdString())) {
        shown += QString::fromUtf8("　「%1」は書けません").arg(QString::fromStdString(*missing));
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
    QWidget* field = item < kParticulars ? static_cast<QWidget*>(m_texts[item])
                     : item < kParticulars + kAdjustments ? static_cast<QWidget*>(m_numbers[item - kParticulars])
                                                          : nullptr;
    if (field)
        field->setFocus();
}

void ProfileEditor::accept() {
    const auto& info = profileItemInfo();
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
    m_refusal->clear();
    QDialog::accept();
}

} // namespace penko
