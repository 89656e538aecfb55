#pragma once
// The ports through which the procedures reach the platform. The Qt side in
// src/qt/ and the fake platform of the tests implement them.
#include <array>
#include <chrono>
#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/error.h"
#include "common/print_target.h"

namespace penko {

class PRINT_SURFACE;
class ColumnShaper;

// A job handed to the spooler, which may still end without printing (a
// filter that fails, a transfer cut off) although the spooler took it.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Follows the job for a moment: returns once it printed, or while it is
    // still pending, held or printing when the moment is over; throws the
    // printer error when it ended without printing. Safe on any thread.
    virtual void follow() = 0;
};

// One control of the form: an edit or a label. Texts are Shift-JIS bytes.
class Control {
public:
    virtual ~Control() = default;
    std::string text() const { return doText(); }
    // The same text without a copy; valid until the control's text changes.
    virtual std::string_view textView() const {
        m_viewCache = doText();
        return m_viewCache;
    }
    // A text box's text ends at its first NUL byte, whatever is set.
    void setText(std::string_view text);
    // The same as the user's own edit would do it: one step that ctrl+z in
    // the field takes back. The fills use it.
    void editText(std::string_view text);
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // The edit's standard copy: its selection onto the clipboard; nothing
    // when nothing is selected.
    virtual void copySelection() = 0;
    // The edit's standard paste: the clipboard's text at the caret,
    // replacing the selection; nothing when the clipboard has no text.
    virtual void paste() = 0;

protected:
    virtual std::string doText() const = 0;
    virtual void doSetText(const std::string& text) = 0;
    virtual void doEditText(const std::string& text) { doSetText(text); }

private:
    mutable std::string m_viewCache;
};

enum class Icon { Stop, Information };
// YesNoDefaultNo: for a question whose Yes would waste something, so that a
// hasty Return answers No.
enum class Buttons { Ok, YesNo, YesNoDefaultNo };
enum class Answer { Ok, Yes, No };
enum class Pointer { Arrow, Hourglass };

// The 24 items of p.CFG as the profile editor shows them: Shift-JIS, without
// the fields' padding blanks.
using ProfileValues = std::array<std::string, 24>;

// What an input box or the file-open dialog returns when cancelled.
inline constexpr std::string_view ESC = "\x1b";

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) = 0;
    // Returns the typed text, or ESC on Cancel, Escape or close.
    virtual std::string inputBox(const std::string& title, const std::string& prompt,
                                 const std::string& defaultText) = 0;
    // Returns the chosen existing file's path (file-system bytes), or ESC.
    // proposed is a path in file-system bytes, possibly empty.
    virtual std::string openFile(const std::string& title, const std::string& filterText,
                                 const std::string& proposed) = 0;
    // The profile editor, pre-filled with values. On 保存 it refuses what
    // CP932 cannot hold and what checkProfileValues refuses (the form checks
    // again), then calls save with the values; while save returns false (it
    // has reported why), the editor stays open with them. Returns the values
    // saved, nothing on Cancel, Escape or close.
    using ProfileSave = std::function<bool(const ProfileValues&)>;
    virtual std::optional<ProfileValues> editProfile(const ProfileValues& values, const ProfileSave& save) = 0;
    // A short list to choose one line from, with a tick box under it when
    // tickCaption is not empty (ticked is its state, in and out). The index
    // chosen, or nothing on Cancel, Escape or close.
    virtual std::optional<size_t> chooseItem(const std::string& title, const std::string& prompt,
                                             const std::vector<std::string>& items, const std::string& tickCaption,
                                             bool& ticked) = 0;
    // The stop-icon report of an error: its number, text and where.
    virtual void reportError(const Error& error) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Shift-JIS text, or empty when the clipboard holds no text.
    virtual std::string text() = 0;
    virtual void clear() = 0;
};

struct Date {
    int year = 2000, month = 1, day = 1;
    // Calendar order: year, then month, then day.
    auto operator<=>(const Date&) const = default;
};

// Weekdays a card for a 必着 deadline is posted before it, unless set.
inline constexpr int kDefaultDeliveryDays = 2;

class Platform {
public:
    virtual ~Platform() = default;
    // The control of that name, or nullptr when the layout has none.
    virtual Control* control(std::string_view name) = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual void setPointer(Pointer pointer) = 0;
    virtual std::unique_ptr<PRINT_SURFACE> createPrintSurface() = 0;
    virtual Date today() = 0;
    // The days of delivery for a 必着 deadline, as the user set them.
    virtual int deliveryDays() { return kDefaultDeliveryDays; }
    // The printer the next print is proposed on, as far as the platform
    // knows it; nothing when it cannot tell (then no line is judged).
    virtual std::optional<PrintTarget> printTarget() { return std::nullopt; }
    // Whether the address side is written vertically, as the user chose.
    virtual bool verticalAddress() { return false; }
    // The print face's shaping for vertical columns; null without the face.
    virtual std::shared_ptr<const ColumnShaper> columnShaper() { return nullptr; }
    // Runs then once job is known not to have failed, after what earlier
    // calls ran, so the records of the presses keep their order; with no job
    // and nothing before it, at once. A job that fails runs nothing: its
    // error is reported, naming card. Here the job is followed at once and
    // its error propagates.
    virtual void afterPrint(std::unique_ptr<PrintJob> job, const std::string& card, const std::function<void()>& then) {
        (void)card;
        if (job)
            job->follow();
        if (then)
            then();
    }
    // Ends the program with this exit code once the running event returns.
    virtual void quit(int exitCode) = 0;
    // One step of a wait that polls (a lock another program holds): the
    // window keeps painting meanwhile while input waits. Here it only sleeps.
    virtual void pause(std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }
};

} // namespace penko
