// The form's procedures on p.CFG beyond its reading: the profile editor from
// the window's menu, creating the file when the program starts without one,
// and writing changed items (the fit's) and taking them in at once.
#include <system_error>

#include "common/codec.h"
#include "common/file_io.h"
#include "profile/profile_items.h"
#include "profile/profile_writer.h"
#include "shell/main_form.h"

namespace penko {

bool MainForm::profileMissing() const {
    // A dangling link is not missing: creating a file there would replace it.
    std::error_code ec;
    return std::filesystem::symlink_status(m_folder / "p.CFG", ec).type() == std::filesystem::file_type::not_found;
}

void MainForm::editProfile() {
    // The file as it is now, so that changes made outside since the last read
    // are not overwritten; what the print uses when it no longer reads whole.
    PROFILE_REC_T shown = PROFILE_REC;
    if (!profileMissing()) {
        const std::string content = profileContent();
        size_t items = 0;
        PROFILE_REC_T rec = readProfileItems(content, items);
        if (items == PROFILE_REC_T::fields.size()) {
            shown = std::move(rec);
            warnOfShiftedItems(content);
        }
    }
    editAndSaveProfile(profileValues(shown), "editProfile");
}

void MainForm::warnOfShiftedItems(std::string_view content) {
    // A comma or a colon outside quotes moves every later item one line on:
    // the editor shows the items as the print reads them, which is not what
    // the lines seem to say, so the user is told which line does it first.
    const auto problem = profileLinesProblem(content);
    if (!problem)
        return;
    m_platform.dialogs().messageBox(sj("プロファイルの編集"),
                                    *problem +
                                        sj("\r\nそのため、その行から後の項目は 1 行ずつずれて読まれています。編集"
                                           "画面には、印刷に使われる読み取りどおりの値を表示します。「保存」すると "
                                           "1 行に 1 項目ずつ書き直します。"),
                                    Buttons::Ok, Icon::Information);
}

bool MainForm::editAndSaveProfile(const ProfileValues& values, std::string_view action) {
    // The save runs inside the editor, so that a folder or file that refuses
    // the write costs the user nothing typed: they fix it and save again.
    const auto save = [this, action](const ProfileValues& edited) {
        return runAction(action, [&] { saveProfile(edited); });
    };
    return m_platform.dialogs().editProfile(values, save).has_value();
}

void MainForm::saveProfile(const ProfileValues& values) {
    // The dialog refuses these already; nothing that fails them reaches the file.
    if (auto problem = checkProfileValues(values))
        throw Error(ErrIllegalCall, problem->text, "p.CFG");
    const std::filesystem::path path = m_folder / "p.CFG";
    if (!profileMissing() && profileLinesAreItems(readProfileForWriting(path))) {
        // Only the changed lines are rewritten: the file keeps its line ends
        // and whatever follows its 24th line.
        std::map<size_t, std::string> changes;
        for (size_t i = 0; i < values.size(); ++i)
            changes[i] = values[i];
        writeProfileChanges(changes);
    } else {
        // New, or not one item per line: written whole, one item per line.
        replaceProfileFile(path, profileFileContent(values));
        readProfile();
    }
}

void MainForm::writeProfileChanges(const std::map<size_t, std::string>& changes) {
    const std::filesystem::path path = m_folder / "p.CFG";
    replaceProfileFile(path, patchProfileItems(readProfileForWriting(path), changes));
    readProfile();
}

void MainForm::startWithNewProfile() {
    const Answer answer = m_platform.dialogs().messageBox(
        sj("プロファイル"), sj("p.CFG がありません。いま作成しますか？"), Buttons::YesNo, Icon::Information);
    if (answer != Answer::Yes || !editAndSaveProfile(newProfileValues(), "MAINFORM_START")) {
        m_platform.quit(1);
        return;
    }
    // The rest of the start, now that the profile has been read.
    m_platform.clipboard().clear();
    m_platform.setPointer(Pointer::Arrow);
}

} // namespace penko
