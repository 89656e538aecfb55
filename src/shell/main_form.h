#pragma once
// The program object: the shared globals, the profile record, one handle per
// control and the platform. The procedures are its member functions, each
// defined in its own subsystem's folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "shell/profile.h"

namespace penko {

class MainForm {
public:
    // Runs the start-up statements: binds the handles and sets the globals.
    // folder is the program's current folder, where p.CFG and RIREKI live.
    MainForm(Platform& platform, std::filesystem::path folder);

    // Runs the procedure of that name, as an event. Returns false when there
    // is none. An error is reported; during the start event it then ends the
    // program with a non-zero code, later the event is abandoned.
    bool runEvent(std::string_view procedure);
    static bool hasProcedure(std::string_view procedure);

    // Shared globals.
    std::string ITEM_SET = "1";
    std::string ANSWER_KIND = "1";
    std::string AUTO_MODE = "0";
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

private:
    using Procedure = void (MainForm::*)();
    // Runs one procedure; an error is reported as happening in where.
    // Returns the error's code, or 0 when it ran through.
    int runReported(std::string_view where, Procedure procedure);
    Control& bind(const char* name);
    bool profileMissing() const;
    // Shows the editor with values; on 保存 writes p.CFG and reads it again.
    // False when the editor was cancelled.
    bool editAndSaveProfile(const ProfileValues& values);
    // After a start that found no p.CFG: offers to create it and, once
    // saved, finishes the start; otherwise ends the program with code 1.
    void startWithNewProfile();
    // Reads p.CFG into PROFILE_REC; a failed read leaves the record whole.
    void readProfile();
    // ITEM_SET to the set "1".."5" and TEXT5 to its label.
    void selectItemSet(const std::string& code);
    // Clears and shows the eight entry fields, in their order.
    void clearEntryFields();
    // The file-open dialog and the raw read shared by both loaders; false
    // when cancelled or refused, with the refusal already shown.
    bool chooseAndReadDataFile(const std::string& title, std::string& content);
    void pasteSelectionInto(Control& target);
    void appendHistory();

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
