/*
 * Runs the form's event procedures one at a time and gives them the window, pointer, clipboard,
 * printer and date they ask for. Events enter through runEvent, which queues those that arrive
 * while one runs and drops the print setup in m_press after each. Within an event, printTarget and
 * createPrintSurface share that setup, so lines are measured for the printer that prints them.
 * Jobs given to afterPrint may outlive their event. quit only notes the exit code, which runEvent
 * acts on once the procedure has returned; before bind has set the form, runEvent does nothing.
 */
#include "qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>

#include "common/sjis.h"
#include "qt/qt_card_fit.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_desk.h"
#include "qt/qt_history.h"
#include "qt/qt_menu_bar.h"
#include "qt/qt_notice.h"
#include "qt/qt_postal.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"
#include "qt/qt_text.h"
#include "qt/qt_vertical.h"
#include "qt/qt_wait.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

std::string QtClipboard::text() {
    const QString t = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (t.isEmpty())
        return {};
    return fromQString(t);
}

void QtClipboard::clear() { QApplication::clipboard()->clear(QClipboard::Clipboard); }

QtPlatform::QtPlatform() : m_dialogs(&m_window) {
    // Closing the window ends the program: the records of jobs still
    // followed are written first.
    m_follows.finishBeforeClose(m_window);
    installWindowMenu(m_window);
    setWindowAction(m_window, WindowAction::EditProfile, [this] { runEvent("editProfile"); });
    // A check item: its state is the choice, kept in the settings at once.
    QAction* vertical = windowAction(m_window, WindowAction::VerticalAddress);
    vertical->setObjectName(QStringLiteral("verticalAddressAction"));
    vertical->setCheckable(true);
    // The kept choice is shown before the handler below is attached, so showing it does not count
    // as a new choice.
    vertical->setChecked(verticalAddressChosen());
    setWindowAction(m_window, WindowAction::VerticalAddress,
                    [vertical] { setVerticalAddressChosen(vertical->isChecked()); });
}

QtPlatform::~QtPlatform() {
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

void QtPlatform::setPointer(Pointer pointer) {
    const bool wait = pointer == Pointer::Hourglass;
    // Qt stacks override cursors, so each one set needs one restore. Without this test, two calls
    // for the hourglass would need two restores.
    if (wait == m_waitCursor)
        return;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_waitCursor = wait;
}

std::unique_ptr<PRINT_SURFACE> QtPlatform::createPrintSurface() {
    // The surface prints on the press's printer; another surface in the same
    // event starts from the settings again.
    std::shared_ptr<PressSetup> setup = std::exchange(m_press.setup, nullptr);
    // The target was measured from the setup just handed over, so a later printTarget in this
    // event must measure anew.
    m_press.target.reset();
    return makeQtPrintSurface(&m_window, setup ? std::move(setup) : std::make_shared<PressSetup>());
}

bool QtPlatform::verticalAddress() { return verticalAddressChosen(); }

std::shared_ptr<const ColumnShaper> QtPlatform::columnShaper() {
    // Made once: the face's tables do not change while PENKO runs.
    if (!m_shaper)
        m_shaper = faceShaper(kPrintFace);
    return m_shaper;
}

std::optional<PrintTarget> QtPlatform::printTarget() {
    // Without the print's face nothing can be measured; the print refuses then anyway.
    try {
        checkPrintFace(kPrintFace);
    } catch (const Error&) {
        return std::nullopt;
    }
    // Outside an event nothing would clear m_press, so the answer is built fresh and not kept.
    if (!m_running)
        return printTargetOf(rememberedPrintSetup());
    if (!m_press.target) {
        if (!m_press.setup)
            m_press.setup = std::make_shared<PressSetup>();
        m_press.target = printTargetOf(m_press.setup->setup());
    }
    return m_press.target;
}

void QtPlatform::afterPrint(std::unique_ptr<PrintJob> job, const std::string& card, const std::function<void()>& then) {
    // A call without a job still queues behind jobs being followed, so its record cannot overtake
    // theirs. Only with an empty queue does it run here at once.
    if (!job && m_follows.empty()) {
        if (then)
            then();
        return;
    }
    m_follows.add(
        std::move(job),
        [this, card, then] {
            if (then && m_form)
                m_form->runAction(card, then);
        },
        [this, card](const Error& e) {
            // Thrown again inside the action frame, so that a failed job is handled like an error
            // of the action itself.
            if (m_form)
                m_form->runAction(card, [&e] { throw e; });
        });
}

Date QtPlatform::today() {
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

int QtPlatform::deliveryDays() { return Settings().deliveryDays(); }

void QtPlatform::quit(int exitCode) {
    // The first code stands: quit(1) followed by quit(0) ends with 1.
    if (!m_exitCode)
        m_exitCode = exitCode;
}

void QtPlatform::pause(std::chrono::milliseconds step) { pauseKeepingPainted(step); }

void QtPlatform::bind(MainForm& form) {
    m_form = &form;
    m_window.setEventSink([this](const std::string& procedure) { runEvent(procedure); });
    installCardFit(installCardMenu(*this, form), *this, form);
    installDesk(*this, form);
    installHistory(*this, form);
    installNoticeActions(*this, form);
    installPostalActions(*this, form);
    installMenuBar(*this, form);
}

void QtPlatform::runEvent(const std::string& procedure) {
    if (!m_form || m_exitCode || !MainForm::hasProcedure(procedure))
        return;
    if (m_running) {
        m_pending.push_back(procedure);
        return;
    }
    m_running = true;
    m_form->runEvent(procedure);
    m_press = {};
    // If B and C arrive while A runs, they follow in that order, each with a fresh print setup. If
    // B quits, C is dropped.
    while (!m_pending.empty() && !m_exitCode) {
        const std::string next = m_pending.front();
        m_pending.pop_front();
        m_form->runEvent(next);
        m_press = {};
    }
    m_pending.clear();
    m_running = false;
    if (m_exitCode) {
        // Records of followed jobs are written before the handler ends the program. Events
        // arriving during this wait are refused, as m_exitCode is set.
        m_follows.finish();
        if (m_quitHandler)
            m_quitHandler(*m_exitCode);
    }
}

} // namespace penko
