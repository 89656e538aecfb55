#pragma once
// The ways a user ends the input box, shared by the dialog's own tests and the
// item-set label's tests on the real window.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>

#include "qt/qt_dialogs.h"

namespace penko::test {

enum class InputFinish { Enter, Escape, OkButton, CancelButton, Close };

inline void finishInputBox(InputBox* box, InputFinish finish) {
    auto* buttons = box->findChild<QDialogButtonBox*>();
    switch (finish) {
    case InputFinish::Enter:
        QTest::keyClick(box->field(), Qt::Key_Return);
        break;
    case InputFinish::Escape:
        QTest::keyClick(box->field(), Qt::Key_Escape);
        break;
    case InputFinish::OkButton:
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        break;
    case InputFinish::CancelButton:
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        break;
    case InputFinish::Close:
        box->close();
        break;
    }
}

} // namespace penko::test
