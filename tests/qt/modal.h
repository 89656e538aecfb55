#pragma once
// Drives a modal dialog from inside its exec(): act runs on the first modal
// widget of type T to appear. A dialog that act leaves open is closed after
// a few seconds and fails the test, so no test can hang on it.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace penko::test {

template <class T>
void onWidget(QWidget* (*current)(), std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, ticks, act, current] {
        QWidget* modal = current();
        if (auto* w = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(w);
            return;
        }
        if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not appear";
            if (modal)
                modal->close();
        }
    });
    timer->start(10);
}

template <class T>
void onModal(std::function<void(T*)> act) {
    onWidget<T>(&QApplication::activeModalWidget, std::move(act));
}

// The same for a popup, such as a context menu.
template <class T>
void onPopup(std::function<void(T*)> act) {
    onWidget<T>(&QApplication::activePopupWidget, std::move(act));
}

// Types like a user: Latin-1 as key clicks, everything else as key events
// carrying their text, as an input method hands it over (QTest::keyClicks
// aborts on text beyond Latin-1).
inline void type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x100)
            QTest::keyClicks(w, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace penko::test
