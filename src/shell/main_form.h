#pragma once
// The program object: the shared globals, the profile record, one handle per
// control and the platform. The procedures are its member functions, each
// defined in its own subsystem's folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/globals.h"
#include "common/platform.h"
#include "shell/profile.h"

namespace penko {

struct PrintSide;
enum class CardSide { Address, Message };

class MainForm {
public:
    // Runs the start-up statements: binds the handles and sets the globals.
    // folder is the program's current folder, where p.CFG and RIREKI live.
    MainForm(Platform& platform, std::filesystem::path folder);

    // Runs the procedure of that name, as an event. Returns false when there
    // is none. An error is reported; during the start event it then ends the
    // program with a non-zero code (unless p.CFG was missing and the user
    // creates it there and then), later the event is abandoned.
    bool runEvent(std::string_view procedure);
    static bool hasProcedure(std::string_view procedure);
    // Runs an action that is not one of the procedures (a preview, a test
    // sheet, a dialog's button) the way an event runs: an error is reported
    // under name and the action abandoned. False when it failed.
    bool runAction(std::string_view name, const std::function<void()>& action);

    // Writes changed items into p.CFG (field index -> new value), keeping a
    // backup and every other line, then reads the profile again as "ﾌｧｲﾙ"
    // does. Throws Error, with p.CFG and the record as they were.
    void writeProfileChanges(const std::map<size_t, std::string>& changes);

    // Shared globals.
    std::string ITEM_SET{kItemSetStandard};
    std::string ANSWER_KIND{kAnswerKindAnswer};
    std::string AUTO_MODE{kAutoModeManual};
    int16_t DATA_END = 0;
    int16_t ENTRY_LINE = 0;
    std::string FILE_NAME; // file-system bytes
    PROFILE_REC_T PROFILE_REC;

    // Event procedures.
    void MAINFORM_START();
    void BUTTON1_ON();
    void BUTTON2_ON();
    void BUTTON8_ON();
    void BUTTON9_ON();
    void BUTTON10_ON();
    void BUTTON11_ON();
    void BUTTON12_ON();
    void BUTTON13_ON();
    void BUTTON14_ON();
    void BUTTON15_ON();
    void TEXT1_CLICK();
    void TEXT3_CLICK();
    void TEXT4_CLICK();
    void TEXT6_CLICK();
    void TEXT7_CLICK();
    void TEXT8_CLICK();
    void TEXT9_CLICK();
    void TEXT10_CLICK();
    void TEXT11_CLICK();
    // Ordinary procedures.
    void SETTEI();
    void JIDOUSAKUSEI();

    // The profile editor, from the window's menu: p.CFG as it is now, saved
    // through the profile writer and then read again.
    void editProfile();

    const std::filesystem::path& folder() const { return m_folder; }

    // The side as its print button would print it at this moment, read from
    // the form and PROFILE_REC; changes nothing. After the dialog, the print
    // buttons compose through the same function, so a preview and a print
    // cannot differ. Empty when the adjustments refuse the print: the
    // refusal is then shown, exactly as the button shows it.
    std::optional<PrintSide> composeSide(CardSide side);
    // A plain-paper test sheet of a side: the print's dialog and job, on a
    // surface that adds its own guides. No history record, on either side.
    void printTestSheet(CardSide side, std::unique_ptr<PRINT_SURFACE> surface);

private:
    Control& bind(const char* name);
    bool profileMissing() const;
    // Shows the editor with values; each 保存 writes p.CFG and reads it again.
    // A failed save is reported under the action's name and the editor stays
    // open with what was typed. False when the editor was cancelled.
    bool editAndSaveProfile(const ProfileValues& values, std::string_view action);
    void saveProfile(const ProfileValues& values);
    // After a start that found no p.CFG: offers to create it and, once
    // saved, finishes the start; otherwise ends the program with code 1.
    void startWithNewProfile();
    // Reads p.CFG into PROFILE_REC; a failed read leaves the record whole.
    void readProfile();
    // ITEM_SET to the set "1".."5" and TEXT5 to its label.
    void selectItemSet(std::string_view code);
    // Clears and shows the eight entry fields, in their order.
    void clearEntryFields();
    // The file-open dialog and the raw read shared by both loaders; false
    // when cancelled or refused, with the refusal already shown.
    bool chooseAndReadDataFile(const std::string& title, std::string& content);
    void pasteSelectionInto(Control& target);
    void appendHistory();
    // Each side's lines from the form as it stands; the adjustments must
    // have passed their check. The print buttons and the card actions all
    // compose through these.
    PrintSide addressSideLines() const;
    PrintSide messageSideLines() const;

    // Where line ENTRY_LINE starts in EDIT11's text, as the last cut left it,
    // so each step walks only its own entry instead of counting from line 1.
    void rememberEntryStart(int16_t line, size_t offset);
    size_t entryStartHint() const;

    Platform& m_platform;
    std::filesystem::path m_folder;
    int16_t m_hintLine = 0;
    size_t m_hintOffset = std::string_view::npos;

public:
    // Control handles, bound by name at start-up.
    Control& MEDIT;
    Control& YUBINEDIT;
    Control& JUSYOEDIT;
    Control& J1EDIT;
    Control& J2EDIT;
    Control& J3EDIT;
    Control& EDIT7;
    Control& EDIT8;
    Control& EDIT9;
    Control& EDIT10;
    Control& EDIT11;
    Control& TEXT1;
    Control& TEXT8;
    Control& TEXT9;
    Control& TEXT10;
    Control& TEXT11;
    Control& TEXT3;
    Control& TEXT4;
    Control& TEXT5;
    Control& TEXT6;
};

} // namespace penko
