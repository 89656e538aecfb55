#pragma once
// A copy of the form for the desk: the same procedures on controls of its
// own, so that composing a card for the list or the batch never touches the
// window's form, its globals, FILE_NAME or the stepping position.
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"
#include "shell/main_form.h"

namespace penko {

// What the user typed into the list for an entry: each, when not empty,
// goes into its field after JIDOUSAKUSEI.
struct EntryFill {
    std::string prize;   // EDIT7
    std::string comment; // EDIT9
    std::string answer;  // EDIT8
    bool empty() const { return prize.empty() && comment.empty() && answer.empty(); }
    bool operator==(const EntryFill&) const = default;
};

class FormCopy {
public:
    // The window form's profile and folder; the date and days of delivery
    // are asked of the window's platform whenever they are needed.
    FormCopy(Platform& original, const MainForm& form);
    ~FormCopy();
    FormCopy(const FormCopy&) = delete;
    FormCopy& operator=(const FormCopy&) = delete;

    // The entry in MEDIT as 次ﾃﾞｰﾀ puts it there, JIDOUSAKUSEI, then the
    // typed fill. Returns what the analysis would have said in its box
    // ("…を記入してください。"), empty when nothing.
    std::string compose(const std::string& entryText, const EntryFill& fill);

    MainForm& form() { return *m_form; }

private:
    class Copy;
    std::unique_ptr<Copy> m_platform;
    std::unique_ptr<MainForm> m_form;
};

} // namespace penko
