#pragma once
// The program object: the shared globals, the profile record, one handle per
// control and the platform. The procedures are its member functions, all
// defined in shell/: each reads the controls it needs, leaves the work to
// plain functions of the folders below, and writes the result back.
//
//   common/     Shift-JIS text and lines, the CP932 codec, the file layer, the
//               globals' values, the platform ports (Control, Dialogs, ...), Error
//   profile/    p.CFG: the record and its reader, the writer, the 24 items'
//               ranges and checks, how the number items are read
//   postal/     Japan Post's dictionary: its readers, the index, the address
//               normalising, the check and the fills
//   entry/      the text analysis, item sets, deadlines, the notice reader
//   datafiles/  cutting entries out of a full-auto file, appending to one
//   printing/   each side's lines, the print adjustments, the reasons before a
//               print, the history record; the card's geometry, the cell layout
//               every surface shares, the postal-code box check, the card
//               picture and the fit of the adjustments
//   desk/       the entry list, the batch, RIREKI read back
//   shell/      this form: the layout table, start-up, the event table and every
//               procedure, one file per group (print_buttons.cpp, full_auto.cpp, ...)
//   qt/         the platform on Qt: the window built from the layout, dialogs,
//               clipboard, the print surface on QPrinter and its CUPS job
//               check (cups_job); and what the window adds beside itself: the
//               card menu (preview, test sheet, fit), the desk, the remembered
//               print setup, the profile editor and its menu
//
// The tests call the plain functions (analyseEntry, cutFirstEntry,
// addressSide, ...) with tables, and press the procedures on the fake platform.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/form_state.h"
#include "common/globals.h"
#include "common/platform.h"
#include "postal/postal_dictionary.h"
#include "printing/card_fit.h"
#include "printing/print_question.h"
#include "printing/side_lines.h"
#include "profile/profile.h"

namespace penko {

class MainForm {
public:
    // Runs the start-up statements: binds the handles and sets the globals.
    // folder is the program's current folder, where p.CFG and RIREKI live.
    // The constructor, runEvent, hasProcedure and runAction: shell/main_form.cpp.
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
    //                                              (shell/main_form_profile.cpp)
    void writeProfileChanges(const std::map<size_t, std::string>& changes);

    // Shared globals (their values in common/globals.h).
    std::string ITEM_SET{kItemSetStandard};     // which sender particulars the message side prints, "1".."5"
    std::string ANSWER_KIND{kAnswerKindAnswer}; // EDIT8 holds an answer "1" or a work "2"
    std::string AUTO_MODE{kAutoModeManual};     // "1" while a full-auto file is being stepped through
    int16_t DATA_END = 0;                       // 1 when stepping reached the full-auto file's end
    int16_t ENTRY_LINE = 0;                     // line of EDIT11 where the next entry begins
    std::string FILE_NAME;                      // last file chosen or written, file-system bytes
    PROFILE_REC_T PROFILE_REC;                  // the sender and the print adjustments, from p.CFG

    // Event procedures: a button's press runs <name>_ON, a label's click <name>_CLICK.
    void MAINFORM_START(); // start-up: clipboard into MEDIT, p.CFG read        (shell/main_form.cpp)
    void BUTTON1_ON();     // ﾌｧｲﾙ: load a single data file into MEDIT          (shell/data_file.cpp)
    void BUTTON2_ON();     // 終了: ask, then quit                               (shell/main_form.cpp)
    void BUTTON8_ON();     // 表印字: print the address side                     (shell/print_buttons.cpp)
    void BUTTON9_ON();     // 裏印字: print the message side, append to RIREKI   (shell/print_buttons.cpp)
    void BUTTON10_ON();    // 自動読込: load a full-auto file, show its first entry (shell/full_auto.cpp)
    void BUTTON11_ON();    // 先頭: back to the full-auto file's first entry     (shell/full_auto.cpp)
    void BUTTON12_ON();    // 画面初期化: fields empty, item set 1, 答 again     (shell/main_form.cpp)
    void BUTTON13_ON();    // ｺﾋﾟｰ: the clipboard into MEDIT, manual processing  (shell/main_form.cpp)
    void BUTTON14_ON();    // 答/作品: toggle ANSWER_KIND and TEXT4              (shell/toggle.cpp)
    void BUTTON15_ON();    // 次ﾃﾞｰﾀ: the full-auto file's next entry            (shell/full_auto.cpp)
    void TEXT1_CLICK();    // 郵便番号: MEDIT's selection, full width, into YUBINEDIT (shell/label_actions.cpp)
    void TEXT3_CLICK();    // 希望商品: paste MEDIT's selection into EDIT7       (shell/label_actions.cpp)
    void TEXT4_CLICK();    // 答/作品: paste MEDIT's selection into EDIT8        (shell/label_actions.cpp)
    void TEXT6_CLICK();    // 記入事項: the item-set box                          (shell/label_actions.cpp)
    void TEXT7_CLICK();    // 備考: paste MEDIT's selection into EDIT9           (shell/label_actions.cpp)
    void TEXT8_CLICK();    // １: paste MEDIT's selection into JUSYOEDIT         (shell/label_actions.cpp)
    void TEXT9_CLICK();    // ２: paste into J1EDIT                               (shell/label_actions.cpp)
    void TEXT10_CLICK();   // ３: paste into J2EDIT                               (shell/label_actions.cpp)
    void TEXT11_CLICK();   // ４: paste into J3EDIT                               (shell/label_actions.cpp)
    // Ordinary procedures.
    void SETTEI();       // fill the fields from the marked blocks of EDIT10  (shell/form_settei.cpp)
    void JIDOUSAKUSEI(); // reset the entry side, then SETTEI on MEDIT's text (shell/auto_fill.cpp)

    // The profile editor, from the window's menu: p.CFG as it is now, saved
    // through the profile writer and then read again.
    //                                              (shell/main_form_profile.cpp)
    void editProfile();

    // The postal dictionary, shared (with the batch's copy of the form, the
    // notice reader) and built on its first use; without one the postal
    // checks are off and the fills say where a dictionary comes from.
    void setPostalDictionary(std::shared_ptr<postal::Dictionary> dictionary) { m_postal = std::move(dictionary); }
    const std::shared_ptr<postal::Dictionary>& postalDictionary() const { return m_postal; }
    // 郵便番号から住所を入れる: the code's area (or business address) into
    // JUSYOEDIT, a choice list when there are several.   (shell/postal_fill.cpp)
    void addressFromCode();
    // 住所から郵便番号を入れる: the code of the area that begins the address
    // into YUBINEDIT, as "５３０－０００１".               (shell/postal_fill.cpp)
    void codeFromAddress();

    const std::filesystem::path& folder() const { return m_folder; }
    // How long 裏印字 waits for another program's lock on RIREKI before it
    // reports the lock; three seconds unless a test needs less.
    void setHistoryLockWait(std::chrono::milliseconds wait) { m_historyLockWait = wait; }

    // The side as its print button would print it at this moment, read from
    // the form and PROFILE_REC; changes nothing. After the dialog, the print
    // buttons compose through the same function, so a preview and a print
    // cannot differ. Empty when the adjustments refuse the print: the
    // refusal is then shown, exactly as the button shows it.
    //                                              (shell/card_actions.cpp)
    std::optional<PrintSide> composeSide(CardSide side);
    // A plain-paper test sheet of a side: the print's dialog and job, on a
    // surface that adds its own guides. No history record, on either side.
    //                                              (shell/card_actions.cpp)
    void printTestSheet(CardSide side, std::unique_ptr<PRINT_SURFACE> surface);
    // The address side as the form holds it, printed with rec's adjustments
    // instead of PROFILE_REC's; codeWhenEmpty stands in for an empty postal
    // code. rec's adjustments must pass the print's check.
    //                                              (shell/print_buttons.cpp)
    PrintSide addressSideWith(const PROFILE_REC_T& rec, const std::string& codeWhenEmpty = {}) const;
    // How the address side is written as the user chose: across, or down
    // in columns placed for the remembered printer. Throws Error when the
    // columns cannot be shaped (no print face).      (shell/print_buttons.cpp)
    AddressWriting addressWriting() const;
    // The postal-code adjustments fitted to the card as target puts it out,
    // the form's address kept where that printer reaches. Empty when an
    // adjustment the fit does not set refuses the print: the refusal is then
    // shown, as the button shows it. Throws Error when no font size fits a
    // box.                                          (shell/card_actions.cpp)
    std::optional<CardFit> fitCard(const PrintTarget& target);

    // Why the side's card may be wasted (a placeholder left, a line off the
    // card, a postal code that does not fit, a deadline passed), one
    // statement each; empty for a card that prints unasked. The batch lists
    // them; the buttons ask them in one question.    (shell/print_reasons.cpp)
    std::vector<std::string> printReasons(CardSide side);
    // What the reasons are judged against: the printer the next print goes
    // to (asked now), the date, the days of delivery and the postal
    // dictionary (whose index tells once what it could not read).
    //                                              (shell/print_reasons.cpp)
    PrintReasonContext reasonContext();

    // The full-auto file 自動読込 last loaded, empty before one (the desk's
    // list reads it and keeps what is typed beside it; 全自動ファイルに追加
    // proposes it).
    const std::filesystem::path& fullAutoFile() const { return m_fullAutoFile; }
    // Shows an entry of EDIT11 as 次ﾃﾞｰﾀ reaches it: MEDIT, JIDOUSAKUSEI, and
    // the stepping position after it (line, end and that line's offset).
    void showEntry(const std::string& text, int16_t line, int16_t end, size_t offset); // (shell/full_auto.cpp)

private:
    Control& bind(const char* name); // (shell/main_form.cpp)
    // The profile editor's steps, up to startWithNewProfile: shell/main_form_profile.cpp.
    bool profileMissing() const;
    // Before the editor: a file whose items are not one per line is named,
    // with its first such line, since its lines no longer say what is read.
    void warnOfShiftedItems(std::string_view content);
    // Shows the editor with values; each 保存 writes p.CFG and reads it again.
    // A failed save is reported under the action's name and the editor stays
    // open with what was typed. False when the editor was cancelled.
    bool editAndSaveProfile(const ProfileValues& values, std::string_view action);
    void saveProfile(const ProfileValues& values);
    // After a start that found no p.CFG: offers to create it and, once
    // saved, finishes the start; otherwise ends the program with code 1.
    void startWithNewProfile();
    // Reads p.CFG into PROFILE_REC; a failed read leaves the record whole.
    // This and profileContent: shell/main_form.cpp.
    void readProfile();
    // The start of p.CFG, as far as a profile can reach.
    std::string profileContent() const;
    // ITEM_SET to the set "1".."5" and TEXT5 to its label. (shell/form_settei.cpp)
    void selectItemSet(std::string_view code);
    // Clears and shows the eight entry fields, in their order. (shell/main_form.cpp)
    void clearEntryFields();
    // The file-open dialog and the raw read shared by both loaders; false
    // when cancelled or refused, with the refusal already shown. (shell/data_file.cpp)
    bool chooseAndReadDataFile(const std::string& title, std::string& content);
    void pasteSelectionInto(Control& target); // (shell/label_actions.cpp)
    // A print button's press: the adjustments' refusal, the question, the
    // print; once past the question, printed gets the form as printed when
    // its job is known to print, or at once when the dialog was cancelled.
    //                                              (shell/print_buttons.cpp)
    void pressPrint(CardSide side, const std::function<void(const FormState&)>& printed);
    void appendHistory(const FormState& form); // (shell/print_buttons.cpp)
    // The controls' values, read once by a procedure, and the write-back of
    // what its plain functions changed.             (shell/form_values.cpp)
    FormState formState() const;
    void writeForm(const FormState& before, const FormState& after);
    // The reasons for form, and the one question, titled like the button,
    // asked when there is a reason (true to go on and print).
    //                                              (shell/print_reasons.cpp)
    std::vector<std::string> printReasons(CardSide side, const FormState& form);
    bool confirmPrint(CardSide side, const FormState& form);

    // Where line ENTRY_LINE starts in EDIT11's text, as the last cut left it,
    // so each step walks only its own entry instead of counting from line 1.
    //                                              (shell/full_auto.cpp)
    void rememberEntryStart(int16_t line, size_t offset);
    size_t entryStartHint() const;

    Platform& m_platform;
    std::filesystem::path m_folder;
    int16_t m_hintLine = 0;
    size_t m_hintOffset = std::string_view::npos;
    std::filesystem::path m_fullAutoFile;
    std::shared_ptr<postal::Dictionary> m_postal;
    std::chrono::milliseconds m_historyLockWait = std::chrono::seconds(3);

public:
    // The dictionary's index, built now on its first use; null without one.
    // Tells once of what a source held that could not be read.
    // (shell/postal_fill.cpp)
    std::shared_ptr<const postal::Index> postalIndex();

public:
    // Control handles, bound by name at start-up. They come after m_platform
    // because members are built in declaration order and bind() asks it.
    Control& MEDIT;     // the large box: the competition text the user selects from
    Control& YUBINEDIT; // the organiser's postal code, in full width
    Control& JUSYOEDIT; // address line 1 (label １)
    Control& J1EDIT;    // address line 2 (label ２)
    Control& J2EDIT;    // address line 3 (label ３)
    Control& J3EDIT;    // address line 4 (label ４)
    Control& EDIT7;     // the desired prize (label 希望商品)
    Control& EDIT8;     // the answer or the work (label TEXT4)
    Control& EDIT9;     // remarks (label 備考)
    Control& EDIT10;    // hidden: the text SETTEI analyses
    Control& EDIT11;    // hidden: the whole full-auto file being stepped through
    Control& TEXT1;     // label 郵便番号 beside YUBINEDIT
    Control& TEXT8;     // label １ beside JUSYOEDIT
    Control& TEXT9;     // label ２ beside J1EDIT
    Control& TEXT10;    // label ３ beside J2EDIT
    Control& TEXT11;    // label ４ beside J3EDIT
    Control& TEXT3;     // label 希望商品 above EDIT7
    Control& TEXT4;     // label 答 or 作品 beside EDIT8, as ANSWER_KIND says
    Control& TEXT5;     // the item set's particulars, as the message side will print them
    Control& TEXT6;     // label 記入事項: opens the item-set box
};

} // namespace penko
