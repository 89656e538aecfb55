#pragma once
// Drives a modal dialog from inside its exec(): act runs on the first modal
// widget of type T to appear. A dialog of another kind that stays open for a
// few seconds is closed, so no test can hang on it. A dialog that never
// appeared fails the test that waited for it, when that test ends (a timer
// reporting it later could blame a later test, or nobody).
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penko::test {

struct ModalWait {
    std::string type;
    QTimer* timer = nullptr;
    bool done = false;
    std::string closed; // the other dialog closed to end the wait
};

// Checks, as each test ends and before its result is printed (gtest tells
// the listeners added last first), that every dialog it waited for came.
class ModalWaitCheck : public ::testing::EmptyTestEventListener {
public:
    static std::vector<std::shared_ptr<ModalWait>>& waits() {
        static std::vector<std::shared_ptr<ModalWait>> w;
        return w;
    }
    static void install() {
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWaitCheck);
            return true;
        }();
        (void)installed;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const auto& w : waits()) {
            if (w->timer) {
                w->timer->stop();
                w->timer->deleteLater();
                w->timer = nullptr;
            }
            if (!w->done)
                ADD_FAILURE() << "the expected dialog (" << w->type << ") did not appear"
                              << (w->closed.empty() ? "" : "; closed instead: " + w->closed);
        }
        waits().clear();
    }
};

template <class T>
void onWidget(QWidget* (*current)(), std::function<void(T*)> act) {
    ModalWaitCheck::install();
    auto wait = std::make_shared<ModalWait>();
    wait->type = T::staticMetaObject.className();
    wait->timer = new QTimer(qApp);
    ModalWaitCheck::waits().push_back(wait);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(wait->timer, &QTimer::timeout, qApp, [wait, ticks, act, current] {
        QWidget* modal = current();
        if (auto* w = qobject_cast<T*>(modal)) {
            wait->timer->stop();
            wait->timer->deleteLater();
            wait->timer = nullptr;
            wait->done = true;
            act(w);
            return;
        }
        if (++*ticks > 500) {
            wait->timer->stop();
            wait->timer->deleteLater();
            wait->timer = nullptr;
            if (modal) {
                wait->closed = modal->metaObject()->className();
                modal->close();
            }
        }
    });
    wait->timer->start(10);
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
