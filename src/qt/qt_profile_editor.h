#pragma once
// "プロファイルの編集": the 24 items of p.CFG in one dialog, the sender's
// particulars as text fields with a live CP932 byte count, the print
// adjustments as number fields within the ranges the print accepts.
#include <QDialog>
#include <array>
#include <string>

#include "common/platform.h"
#include "profile/profile.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace penko {

class ProfileEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr size_t kParticulars = kParticularItems;
    static constexpr size_t kAdjustments = kAdjustmentItems;

    // save runs on each 保存 that passes the checks; the editor closes only
    // when it returns true. Without one, 保存 closes at once.
    ProfileEditor(QWidget* owner, const ProfileValues& values, Dialogs::ProfileSave save = {});
    // The values as they stand, Shift-JIS; the reserved item as it came.
    ProfileValues values() const;

    QLineEdit* textField(size_t item) const { return m_texts.at(item); }
    QLabel* byteCount(size_t item) const { return m_counts.at(item); }
    QSpinBox* numberField(size_t item) const { return m_numbers.at(item - kParticulars); }
    QPushButton* saveButton() const { return m_save; }
    // Why the last 保存 was refused or did not save; empty when it saved.
    QString refusal() const;

    // Refuses, with the reason shown and the item focused, anything that
    // cannot be saved as typed; otherwise saves, and closes once saved.
    void accept() override;

private:
    void updateCount(size_t item);
    void refuse(size_t item, const QString& why);

    std::array<QLineEdit*, kParticulars> m_texts{};
    std::array<QLabel*, kParticulars> m_counts{};
    std::array<QSpinBox*, kAdjustments> m_numbers{};
    std::string m_reserved;
    Dialogs::ProfileSave m_saveValues;
    QLabel* m_refusal = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace penko
