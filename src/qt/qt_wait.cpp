/*
 * Keeps the windows painted while the user-interface thread has to wait. A short pause handles the
 * pending events once and sleeps out its time; longer work goes to a second thread while a local
 * event loop runs here until that thread posts its quit. Both put an InputHold on the application
 * only while events are handled.
 */
#include "qt/qt_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>
#include <thread>

namespace penko {

namespace {

// processEvents holds back the window system's input; this drops the input
// and close requests that arrive as posted events, which it would deliver.
class InputHold : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            // Events start out accepted, so a close that is merely swallowed could read as agreed
            // to.
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void pauseKeepingPainted(std::chrono::milliseconds step) {
    // The deadline is set before painting: if that takes 30 ms of a 100 ms step, 70 ms are slept.
    const auto until = std::chrono::steady_clock::now() + step;
    QCoreApplication* app = QCoreApplication::instance();
    // On another thread, or without an application, this is a plain sleep.
    if (app != nullptr && QThread::currentThread() == app->thread()) {
        InputHold hold;
        app->installEventFilter(&hold);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        app->removeEventFilter(&hold);
    }
    std::this_thread::sleep_until(until);
}

void runOffThread(QWidget* owner, const QString& doing, const std::function<void()>& work) {
    // Written by the worker and read only after join, so it needs no lock.
    std::exception_ptr failure;
    QEventLoop loop;
    QProgressDialog progress(doing, QString(), 0, 0, owner);
    progress.setObjectName(QStringLiteral("workProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program.
            failure = std::current_exception();
        }
        // Queued, so that work finishing before exec starts still ends the loop; a direct quit
        // that early would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        InputHold hold;
        QCoreApplication::instance()->installEventFilter(&hold);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::instance()->removeEventFilter(&hold);
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace penko
