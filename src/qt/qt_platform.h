#pragma once
// The platform the procedures run on: the window, its dialogs, the system
// clipboard, the pointer, the printer and the date.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/platform.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_main_window.h"
#include "qt/qt_print_follows.h"

namespace penko {

class MainForm;
class PressSetup;

class QtClipboard : public Clipboard {
public:
    // CP932, every lone LF made CR LF; empty when the clipboard has no text.
    std::string text() override;
    // Empties the clipboard whatever it held.
    void clear() override;
};

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    Control* control(std::string_view name) override { return m_window.control(name); }
    Dialogs& dialogs() override { return m_dialogs; }
    Clipboard& clipboard() override { return m_clipboard; }
    void setPointer(Pointer pointer) override;
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override;
    std::optional<PrintTarget> printTarget() override;
    bool verticalAddress() override;
    std::shared_ptr<const ColumnShaper> columnShaper() override;
    // The job is followed in the background and the press returns at once;
    // then runs in the form's action frame when the job's turn comes.
    void afterPrint(std::unique_ptr<PrintJob> job, const std::string& card, const std::function<void()>& then) override;
    // Waits for the jobs still followed and runs what comes after them: the
    // program ends only then, so no record is lost.
    void finishPrints() { m_follows.finish(); }
    Date today() override;
    int deliveryDays() override;
    void quit(int exitCode) override;
    void pause(std::chrono::milliseconds step) override;

    QtMainWindow& window() { return m_window; }
    // Presses and clicks of the window run the form's procedures from now on.
    void bind(MainForm& form);
    // Runs one event procedure. One that arrives while another runs (from a
    // nested event loop) waits until it has returned. After the event, a
    // quit() it asked for ends the event loop.
    void runEvent(const std::string& procedure);
    std::optional<int> exitCode() const { return m_exitCode; }
    // What ends the program once an event asked to quit: the event loop of
    // main(); tests leave it unset and read exitCode().
    void setQuitHandler(std::function<void(int)> handler) { m_quitHandler = std::move(handler); }

private:
    QtMainWindow m_window;
    QtDialogs m_dialogs;
    QtClipboard m_clipboard;
    MainForm* m_form = nullptr;
    bool m_running = false;
    bool m_waitCursor = false;
    std::deque<std::string> m_pending;
    std::optional<int> m_exitCode;
    std::function<void(int)> m_quitHandler;
    std::shared_ptr<const ColumnShaper> m_shaper;
    // The print setup of the event that runs: built when the lines check or
    // the surface first asks, then handed to the surface, and dropped when
    // the event returns, so the next press starts from what was kept.
    struct Press {
        std::shared_ptr<PressSetup> setup;
        std::optional<PrintTarget> target;
    };
    Press m_press;
    PrintFollows m_follows;
};

} // namespace penko
