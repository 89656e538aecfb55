#include "shell/main_form.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "common/codec.h"
#include "common/file_io.h"

namespace penko {

namespace {

using Procedure = void (MainForm::*)();
struct EventEntry {
    std::string_view name;
    Procedure procedure;
};

// Procedure names -> procedures: an event runs the one named after it.
constexpr std::array<EventEntry, 21> kEvents = {{
    {"MAINFORM_START", &MainForm::MAINFORM_START}, {"BUTTON1_ON", &MainForm::BUTTON1_ON},
    {"BUTTON2_ON", &MainForm::BUTTON2_ON},         {"BUTTON8_ON", &MainForm::BUTTON8_ON},
    {"BUTTON9_ON", &MainForm::BUTTON9_ON},         {"BUTTON10_ON", &MainForm::BUTTON10_ON},
    {"BUTTON11_ON", &MainForm::BUTTON11_ON},       {"BUTTON12_ON", &MainForm::BUTTON12_ON},
    {"BUTTON13_ON", &MainForm::BUTTON13_ON},       {"BUTTON14_ON", &MainForm::BUTTON14_ON},
    {"BUTTON15_ON", &MainForm::BUTTON15_ON},       {"TEXT1_CLICK", &MainForm::TEXT1_CLICK},
    {"TEXT3_CLICK", &MainForm::TEXT3_CLICK},       {"TEXT4_CLICK", &MainForm::TEXT4_CLICK},
    {"TEXT6_CLICK", &MainForm::TEXT6_CLICK},       {"TEXT7_CLICK", &MainForm::TEXT7_CLICK},
    {"TEXT8_CLICK", &MainForm::TEXT8_CLICK},       {"TEXT9_CLICK", &MainForm::TEXT9_CLICK},
    {"TEXT10_CLICK", &MainForm::TEXT10_CLICK},     {"TEXT11_CLICK", &MainForm::TEXT11_CLICK},
    {"editProfile", &MainForm::editProfile},
}};

const EventEntry* findEvent(std::string_view name) {
    auto it = std::find_if(kEvents.begin(), kEvents.end(), [&](const EventEntry& e) { return e.name == name; });
    return it == kEvents.end() ? nullptr : &*it;
}

// An event that failed: the report, and at start-up the way out.
void abandonEvent(Platform& platform, const Error& error) {
    // A failed long action must not leave the hourglass behind.
    platform.setPointer(Pointer::Arrow);
    platform.dialogs().reportError(error);
}

} // namespace

MainForm::MainForm(Platform& platform, std::filesystem::path folder)
    : m_platform(platform), m_folder(std::move(folder)), MEDIT(bind("MEDIT")), YUBINEDIT(bind("YUBINEDIT")),
      JUSYOEDIT(bind("JUSYOEDIT")), J1EDIT(bind("J1EDIT")), J2EDIT(bind("J2EDIT")), J3EDIT(bind("J3EDIT")),
      EDIT7(bind("EDIT7")), EDIT8(bind("EDIT8")), EDIT9(bind("EDIT9")), EDIT10(bind("EDIT10")), EDIT11(bind("EDIT11")),
      TEXT1(bind("TEXT1")), TEXT8(bind("TEXT8")), TEXT9(bind("TEXT9")), TEXT10(bind("TEXT10")), TEXT11(bind("TEXT11")),
      TEXT3(bind("TEXT3")), TEXT4(bind("TEXT4")), TEXT5(bind("TEXT5")), TEXT6(bind("TEXT6")) {
    // PROFILE_REC starts with every field blank, SENDER_ADDR2 and _ADDR3 included.
    DATA_END = 0;
    AUTO_MODE = kAutoModeManual;
    ITEM_SET = kItemSetStandard;
    ANSWER_KIND = kAnswerKindAnswer;
}

Control& MainForm::bind(const char* name) {
    Control* c = m_platform.control(name);
    if (c == nullptr)
        throw Error(ErrSubscript, sj("コントロールが見つかりません。"), name);
    return *c;
}

bool MainForm::hasProcedure(std::string_view procedure) { return findEvent(procedure) != nullptr; }

bool MainForm::runEvent(std::string_view procedure) {
    const EventEntry* entry = findEvent(procedure);
    if (entry == nullptr)
        return false;
    // Whether the start failed on p.CFG not being there, and on nothing else.
    bool profileWasMissing = false;
    const bool ran = runAction(procedure, [this, entry, &profileWasMissing] {
        try {
            (this->*entry->procedure)();
        } catch (const Error& e) {
            profileWasMissing = e.code() == ErrFileNotFound && profileMissing();
            throw;
        }
    });
    if (!ran && procedure == "MAINFORM_START") {
        // A missing p.CFG can be created on the spot; anything else ends the start.
        if (!profileWasMissing || !runAction(procedure, [this] { startWithNewProfile(); }))
            m_platform.quit(1);
    }
    return true;
}

bool MainForm::runAction(std::string_view name, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Error& e) {
        std::string where(name);
        if (!e.where().empty())
            where += ": " + e.where();
        abandonEvent(m_platform, Error(e.code(), e.text(), where));
    } catch (const std::bad_alloc& e) {
        abandonEvent(m_platform,
                     Error(ErrOutOfMemory, sj("メモリが不足しています。") + " (" + e.what() + ")", std::string(name)));
    } catch (const std::exception& e) {
        // Anything else, such as a library's own exception, is reported the
        // same way rather than ending the program from inside a slot.
        abandonEvent(m_platform, Error(ErrInternal, sj("内部エラーです。") + " (" + e.what() + ")", std::string(name)));
    }
    return false;
}

void MainForm::clearEntryFields() {
    Control* fields[] = {&YUBINEDIT, &JUSYOEDIT, &J1EDIT, &J2EDIT, &J3EDIT, &EDIT7, &EDIT8, &EDIT9};
    for (Control* c : fields)
        c->setText("");
    for (Control* c : fields)
        c->show();
}

void MainForm::MAINFORM_START() {
    clearEntryFields();
    // TEXT5 is empty in the layout; start-up gives it the standard set's label.
    selectItemSet(kItemSetStandard);
    m_platform.setPointer(Pointer::Hourglass);
    MEDIT.setText(m_platform.clipboard().text());
    // The profile is read before the clipboard is emptied, so a missing
    // p.CFG does not throw away what the user had copied.
    readProfile();
    m_platform.clipboard().clear();
    m_platform.setPointer(Pointer::Arrow);
}

std::string MainForm::profileContent() const {
    // Only the first 24 items count; a profile is a few hundred bytes, so a
    // huge file is read no further than this.
    return readFileHead(m_folder / "p.CFG", kProfileMaxBytes);
}

void MainForm::readProfile() {
    const std::string content = profileContent();
    size_t items = 0;
    PROFILE_REC_T rec = readProfileItems(content, items);
    if (items < PROFILE_REC_T::fields.size())
        throw Error(ErrInputPastEnd, sj("ファイルにこれ以上データがありません。"),
                    "p.CFG" + sj("（項目が ") + std::to_string(items) + sj(" 個しかありません。24 個必要です）"));
    PROFILE_REC = std::move(rec);
}

void MainForm::BUTTON2_ON() {
    if (m_platform.dialogs().messageBox(sj("終了"), sj("終了しますか？"), Buttons::YesNo, Icon::Information) ==
        Answer::Yes)
        m_platform.quit(0);
}

void MainForm::BUTTON12_ON() {
    selectItemSet(kItemSetStandard);
    // The toggle turns work into answer, so this lands on answer with "答" shown.
    ANSWER_KIND = kAnswerKindWork;
    BUTTON14_ON();
    clearEntryFields();
}

void MainForm::BUTTON13_ON() {
    MEDIT.setText("");
    MEDIT.setText(m_platform.clipboard().text());
    AUTO_MODE = kAutoModeManual;
}

} // namespace penko
