/*
 * Runs the main form's analysis on controls of its own and hands back the card and the messages.
 * FormCopy builds a MainForm on a Copy platform; compose sets one entry's text, runs JIDOUSAKUSEI,
 * lays the typed fill over the result and returns what the dialogs recorded. The form is reused,
 * so its fields must be read through form() before the next compose.
 */
#include "desk/form_copy.h"

#include <map>

#include "common/codec.h"
#include "common/memory_control.h"
#include "shell/layout.h"

namespace penko {

namespace {

// Answers every question the way that changes nothing and asks no one:
// information boxes are kept (the analysis' message is one), Yes/No is No.
class SilentDialogs : public Dialogs {
public:
    // The text is recorded whatever the buttons, so a question answered No is also part of what
    // compose returns.
    Answer messageBox(const std::string&, const std::string& text, Buttons buttons, Icon) override {
        messages.push_back(text);
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::string(ESC);
    }
    std::string openFile(const std::string&, const std::string&, const std::string&) override {
        return std::string(ESC);
    }
    std::optional<ProfileValues> editProfile(const ProfileValues&, const ProfileSave&) override { return std::nullopt; }
    std::optional<size_t> chooseItem(const std::string&, const std::string&, const std::vector<std::string>&,
                                     const std::string&, bool&) override {
        return std::nullopt;
    }
    void reportError(const Error& error) override { messages.push_back(error.text()); }

    std::vector<std::string> messages;
};

class NoClipboard : public Clipboard {
public:
    std::string text() override { return {}; }
    void clear() override {}
};

} // namespace

// Date, delivery days, address setting, shaper and print target come from the original platform,
// held by reference, which must outlive the copy.
class FormCopy::Copy : public Platform {
public:
    explicit Copy(Platform& original) : m_original(original) {
        for (const ControlLayout& row : CONTROL_LAYOUT)
            if (row.kind != ControlKind::Button)
                m_controls.emplace(row.name, std::make_unique<MemoryControl>());
    }
    // Buttons were given no control, so a button's name yields nullptr just as an unknown name
    // does.
    Control* control(std::string_view name) override {
        auto it = m_controls.find(name);
        return it == m_controls.end() ? nullptr : it->second.get();
    }
    Dialogs& dialogs() override { return m_dialogs; }
    Clipboard& clipboard() override { return m_clipboard; }
    void setPointer(Pointer) override {}
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override {
        throw Error(ErrInternal, sj("写しのフォームは印刷しません。"), "FormCopy");
    }
    Date today() override { return m_original.today(); }
    int deliveryDays() override { return m_original.deliveryDays(); }
    // Asked once per copy: every entry is judged on the same printer, and its
    // measures stay cached between them.
    std::optional<PrintTarget> printTarget() override {
        if (!m_targetAsked) {
            m_target = m_original.printTarget();
            m_targetAsked = true;
        }
        return m_target;
    }
    bool verticalAddress() override { return m_original.verticalAddress(); }
    std::shared_ptr<const ColumnShaper> columnShaper() override { return m_original.columnShaper(); }
    void quit(int) override {}

    SilentDialogs m_dialogs;

private:
    Platform& m_original;
    // Kept apart from m_target because nullopt is itself an answer; without the flag it would be
    // asked for again at each call.
    bool m_targetAsked = false;
    std::optional<PrintTarget> m_target;
    NoClipboard m_clipboard;
    std::map<std::string, std::unique_ptr<MemoryControl>, std::less<>> m_controls;
};

// The form is built on *m_platform; the class declares m_platform before m_form, so it is made
// first and destroyed last.
FormCopy::FormCopy(Platform& original, const MainForm& form)
    : m_platform(std::make_unique<Copy>(original)), m_form(std::make_unique<MainForm>(*m_platform, form.folder())) {
    m_form->PROFILE_REC = form.PROFILE_REC;
    // One dictionary and one index for the window and every copy.
    m_form->setPostalDictionary(form.postalDictionary());
}

// Defaulted here, where Copy is a complete type, as unique_ptr needs to delete it.
FormCopy::~FormCopy() = default;

std::string FormCopy::compose(const std::string& entryText, const EntryFill& fill) {
    MainForm& f = *m_form;
    // Otherwise the messages of the entry before would be returned with this one.
    m_platform->m_dialogs.messages.clear();
    f.MEDIT.setText(entryText);
    f.JIDOUSAKUSEI();
    // An empty fill leaves what the analysis wrote, so a fill can replace a field but not blank
    // it.
    if (!fill.prize.empty())
        f.EDIT7.setText(fill.prize);
    if (!fill.comment.empty())
        f.EDIT9.setText(fill.comment);
    if (!fill.answer.empty())
        f.EDIT8.setText(fill.answer);
    std::string said;
    for (const std::string& m : m_platform->m_dialogs.messages)
        said += (said.empty() ? "" : "\r\n") + m;
    return said;
}

} // namespace penko
