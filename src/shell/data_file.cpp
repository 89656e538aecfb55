// Loading a single data file ("ﾌｧｲﾙ") and the choose-and-read steps that the
// full-auto loader shares.
#include <filesystem>

#include "common/file_io.h"
#include "common/sjis.h"
#include "datafiles/texts.h"
#include "shell/main_form.h"

namespace penko {

namespace {

// Larger files are refused by their size alone, before anything is read. The
// refusal speaks of 32K, but the limit is 32000 bytes, not 32768.
constexpr std::uintmax_t kMaxDataFileBytes = 32000;

// FILE_NAME as the dialog should propose it: a bare name (such as RIREKI,
// which the history writer leaves there) lives in the program's folder, and
// with no name yet the dialog opens in that folder.
std::string proposedFile(const std::string& fileName, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::absolute(folder, ec);
    if (ec)
        base = folder;
    if (fileName.empty())
        return base.string();
    std::filesystem::path p(fileName);
    return p.is_absolute() ? fileName : (base / p).string();
}

} // namespace

bool MainForm::chooseAndReadDataFile(const std::string& title, std::string& content) {
    const auto& t = datafiles::texts();
    const std::string chosen = m_platform.dialogs().openFile(title, t.fileFilter, proposedFile(FILE_NAME, m_folder));
    if (chosen == ESC)
        return false;
    m_platform.setPointer(Pointer::Hourglass);
    std::filesystem::path path(chosen);
    if (path.is_relative())
        path = m_folder / path;
    // A folder, an unreadable file or one deleted since the dialog throws
    // here; the event is abandoned with FILE_NAME and the form unchanged.
    const std::uintmax_t size = readFileUpTo(path, kMaxDataFileBytes, content);
    FILE_NAME = chosen;
    if (size > kMaxDataFileBytes) {
        content.clear();
        m_platform.dialogs().messageBox(t.tooLargeCaption, t.tooLargeText, Buttons::Ok, Icon::Stop);
        m_platform.setPointer(Pointer::Arrow);
        return false;
    }
    return true;
}

void MainForm::BUTTON1_ON() {
    // The profile is read again first, so edits to p.CFG count even when the
    // dialog is then cancelled. A failed read abandons the press before the
    // dialog, with the previous PROFILE_REC kept whole.
    readProfile();
    std::string content;
    if (!chooseAndReadDataFile(datafiles::texts().singleTitle, content))
        return;
    // Editors on Linux write LF alone; the text box's lines need CR LF.
    MEDIT.setText(lfToCrlf(untilNul(content)));
    m_platform.setPointer(Pointer::Arrow);
    AUTO_MODE = kAutoModeManual;
}

} // namespace penko
