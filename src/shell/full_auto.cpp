// Full-auto data files: loading ("自動読込") and stepping through their
// entries ("次ﾃﾞｰﾀ", "先頭").
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "datafiles/texts.h"
#include "shell/main_form.h"

namespace penko {

namespace {
// Shorter files cannot hold an entry worth the name; they are refused whole.
constexpr size_t kMinFullAutoBytes = 50;
} // namespace

void MainForm::BUTTON10_ON() {
    const auto& t = datafiles::texts();
    std::string content;
    if (!chooseAndReadDataFile(t.fullAutoTitle, content))
        return;
    // The file's own size decides, before NULs and line breaks are looked at.
    if (content.size() < kMinFullAutoBytes) {
        m_platform.dialogs().messageBox(t.notFullAutoCaption, t.notFullAutoText, Buttons::Ok, Icon::Stop);
        m_platform.setPointer(Pointer::Arrow);
        return;
    }
    m_platform.setPointer(Pointer::Arrow);
    m_fullAutoFile = std::filesystem::path(FILE_NAME);
    if (m_fullAutoFile.is_relative())
        m_fullAutoFile = m_folder / m_fullAutoFile;
    EDIT11.setText(lfToCrlf(untilNul(content)));
    DATA_END = 0;
    AUTO_MODE = kAutoModeFullAuto;
    // The hidden box is the one store the stepping reads, so cut from its text.
    EntryCut cut = cutFirstEntry(EDIT11.textView(), 1);
    DATA_END = cut.end;
    ENTRY_LINE = cut.line;
    rememberEntryStart(cut.line, cut.offset);
    MEDIT.setText(cut.text);
    JIDOUSAKUSEI();
}

void MainForm::BUTTON15_ON() {
    const auto& t = datafiles::texts();
    if (AUTO_MODE != kAutoModeFullAuto) {
        m_platform.dialogs().messageBox(t.manualCaption, t.manualText, Buttons::Ok, Icon::Information);
        return;
    }
    if (DATA_END == 1) {
        m_platform.dialogs().messageBox(t.endCaption, t.endText, Buttons::Ok, Icon::Information);
        DATA_END = 0;
        return;
    }
    EntryCut cut = stepEntry(EDIT11.textView(), ENTRY_LINE, entryStartHint());
    DATA_END = cut.end;
    ENTRY_LINE = cut.line;
    rememberEntryStart(cut.line, cut.offset);
    MEDIT.setText(cut.text);
    JIDOUSAKUSEI();
}

void MainForm::showEntry(const std::string& text, int16_t line, int16_t end, size_t offset) {
    AUTO_MODE = kAutoModeFullAuto;
    DATA_END = end;
    ENTRY_LINE = line;
    rememberEntryStart(line, offset);
    MEDIT.setText(text);
    JIDOUSAKUSEI();
}

void MainForm::rememberEntryStart(int16_t line, size_t offset) {
    m_hintLine = line;
    m_hintOffset = offset;
}

size_t MainForm::entryStartHint() const {
    // Only good while ENTRY_LINE is still the line it was taken for ("先頭"
    // moves it) and it still starts a line of the text.
    const std::string_view text = EDIT11.textView();
    const bool lineStart = m_hintOffset == 0 || (m_hintOffset >= 2 && m_hintOffset <= text.size() &&
                                                 text.substr(m_hintOffset - 2, 2) == CRLF);
    return m_hintLine == ENTRY_LINE && lineStart ? m_hintOffset : std::string_view::npos;
}

// All of "次ﾃﾞｰﾀ"'s tests run: at the end of a file, "先頭" first shows the
// end message, and only the next press shows the first entry.
void MainForm::BUTTON11_ON() {
    ENTRY_LINE = 1;
    BUTTON15_ON();
}

} // namespace penko
