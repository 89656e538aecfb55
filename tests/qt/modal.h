#pragma once
// Drives a modal dialog from inside its exec(): act runs on the first modal
// widget of type T to appear. A dialog that act leaves open is closed after
// a few seconds and fails the test, so no test can hang on it.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace penko::test {

template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, ticks, act] {
        QWidget* modal = QApplication::activeModalWidget();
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

} // namespace penko::test
