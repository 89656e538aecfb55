/*
 * Replaces the desktop with objects in memory that tests can script and inspect. Each dialog call
 * records what it was asked and then takes the next answer from a queue; an empty queue fails the
 * test but still returns a fallback, so the code under test can run on. Print calls pass through
 * record(), which appends them to the platform's printOps or throws at the operation chosen in
 * failAt. TempFolder and crlfJoin supply the files that the program reads.
 */
#include "support/fake_platform.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#include "common/codec.h"
#include "printing/harfbuzz_shaper.h"
#include "shell/layout.h"

namespace penko::test {

// Without a selection, or on a control that is not an edit, the clipboard keeps what it had.
void FakeControl::copySelection() {
    if (m_edit && m_selLength > 0)
        m_clipboard.setText(m_text.substr(m_selStart, m_selLength));
}

void FakeControl::paste() {
    if (!m_edit || !m_clipboard.hasText())
        return;
    std::string t = m_clipboard.text();
    // Start and length are cut to the text, which may have become shorter since the selection was
    // made. With "abcdef", start 2, length 3 and "XY" on the clipboard, the result is "abXYf" with
    // the caret at 4.
    size_t start = std::min(m_selStart, m_text.size());
    size_t len = std::min(m_selLength, m_text.size() - start);
    // With nothing selected len is 0, so the replace below becomes an insertion at the caret.
    if (m_selLength == 0)
        start = std::min(m_caret, m_text.size());
    m_text.replace(start, len, t);
    setCaret(start + t.size());
}

Answer FakeDialogs::messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) {
    messages.push_back({caption, text, buttons, icon});
    // A box with only an OK button needs no scripted answer, but it is still recorded above.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (messageAnswers.empty()) {
        ADD_FAILURE() << "unscripted Yes/No message box";
        return Answer::No;
    }
    Answer a = messageAnswers.front();
    messageAnswers.pop_front();
    return a;
}

std::string FakeDialogs::inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    inputs.push_back({title, prompt, defaultText});
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unscripted input box";
        return std::string(ESC);
    }
    std::string a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

std::string FakeDialogs::openFile(const std::string& title, const std::string& filterText,
                                  const std::string& proposed) {
    files.push_back({title, filterText, proposed});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unscripted file dialog";
        return std::string(ESC);
    }
    std::string a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

std::optional<size_t> FakeDialogs::chooseItem(const std::string& title, const std::string& prompt,
                                              const std::vector<std::string>& items, const std::string& tickCaption,
                                              bool& ticked) {
    choices.push_back({title, prompt, items, tickCaption});
    if (choiceAnswers.empty()) {
        ADD_FAILURE() << "unscripted choice list";
        return std::nullopt;
    }
    const ChoiceAnswer a = choiceAnswers.front();
    choiceAnswers.pop_front();
    // Written only for a scripted answer; on the failure path the caller's value stays as it was.
    ticked = a.ticked;
    return a.item;
}

// Acts as an editor that stays open until a save is accepted or the user cancels, which a scripted
// nullopt stands for. With answers A and B and a save that refuses A, profileSaves gets two
// results and B is returned. If the queue runs out after a refusal, the test fails.
std::optional<ProfileValues> FakeDialogs::editProfile(const ProfileValues& values, const ProfileSave& save) {
    profileEdits.push_back(values);
    for (;;) {
        if (profileAnswers.empty()) {
            ADD_FAILURE() << "unscripted profile editor";
            return std::nullopt;
        }
        // Runs before every answer, including those that follow a refused save.
        if (beforeProfileAnswer)
            beforeProfileAnswer();
        std::optional<ProfileValues> a = profileAnswers.front();
        profileAnswers.pop_front();
        if (!a)
            return std::nullopt;
        profileSaves.push_back(save(*a));
        if (profileSaves.back())
            return a;
    }
}

void FakeDialogs::reportError(const Error& error) { errors.push_back({error.code(), error.text(), error.where()}); }

// Appended directly, not through record(), which can throw and must not do so from a destructor.
// The platform has to outlive the surface.
FakePrintSurface::~FakePrintSurface() { m_platform.printOps.push_back({PrintOp::Released}); }

void FakePrintSurface::record(PrintOp op) {
    // The failing operation is not logged, so printOps ends with the last one that succeeded,
    // followed by Released when the surface goes.
    if (m_platform.failAt == op.kind)
        throw Error(ErrPrinter, "printer failed", "fake printer");
    m_platform.printOps.push_back(std::move(op));
}

bool FakePrintSurface::choosePrinter() {
    // Recorded first, so a failure set for this step throws without using up an answer.
    record({PrintOp::ChoosePrinter});
    if (m_platform.printerAnswers.empty()) {
        ADD_FAILURE() << "unscripted print dialog";
        return false;
    }
    bool a = m_platform.printerAnswers.front();
    m_platform.printerAnswers.pop_front();
    return a;
}
void FakePrintSurface::setUnitTwips() { record({PrintOp::SetUnitTwips}); }
void FakePrintSurface::setFontSize(int points) { record({PrintOp::SetFontSize, points}); }
void FakePrintSurface::startDocument(const std::string& name) { record({PrintOp::StartDocument, 0, name}); }
void FakePrintSurface::startPage() { record({PrintOp::StartPage}); }
// Keeps both the joined line and its pieces, so a test can check the text or how it was divided.
void FakePrintSurface::printLine(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& t : texts)
        joined += t;
    record({PrintOp::Line, 0, joined, texts});
}
void FakePrintSurface::printEmptyLine() { record({PrintOp::EmptyLine}); }
void FakePrintSurface::placeGlyphs(const std::vector<PlacedGlyph>& glyphs) {
    std::string joined;
    std::vector<std::string> parts;
    for (const auto& g : glyphs) {
        joined += g.text;
        parts.push_back(g.text);
    }
    record({PrintOp::Glyphs, 0, joined, parts});
}
void FakePrintSurface::endPage() { record({PrintOp::EndPage}); }
void FakePrintSurface::endDocument() { record({PrintOp::EndDocument}); }

std::shared_ptr<const ColumnShaper> ipaGothicShaper() {
    // The font is loaded on the first call and then shared by later callers.
    static const std::shared_ptr<const ColumnShaper> shaper =
        makeHarfBuzzShaperFromFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    return shaper;
}

FakePlatform::FakePlatform() {
    for (const auto& c : CONTROL_LAYOUT) {
        // Buttons get no control here, so control() returns null for their names.
        if (c.kind == ControlKind::Button)
            continue;
        auto control =
            std::make_unique<FakeControl>(c.name, c.kind == ControlKind::Edit, !(c.flags & Hidden), m_clipboard);
        control->setText(sj(c.caption));
        m_controls.emplace(c.name, std::move(control));
    }
}

Control* FakePlatform::control(std::string_view name) {
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second.get();
}

FakeControl& FakePlatform::get(std::string_view name) {
    auto it = m_controls.find(name);
    if (it == m_controls.end()) {
        ADD_FAILURE() << "no control " << name;
        // The caller needs a valid reference even after the failure. Being static, this dummy is
        // shared by later failed lookups, together with any text set on it.
        static FakeClipboard dummyClipboard;
        static FakeControl dummy("?", true, false, dummyClipboard);
        return dummy;
    }
    return *it->second;
}

std::unique_ptr<PRINT_SURFACE> FakePlatform::createPrintSurface() {
    ++surfacesCreated;
    return std::make_unique<FakePrintSurface>(*this);
}

TempFolder::TempFolder() {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / ("penko-test-" + std::to_string(rd()));
        // False means the name is already taken, so another number is drawn.
        if (std::filesystem::create_directory(p)) {
            m_path = p;
            return;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have taken away the owner's rights to the folder, which would stop the removal.
    // The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// {"a", "b"} gives "a\r\nb\r\n" with finalBreak and "a\r\nb" without; an empty list gives an empty
// string either way.
std::string crlfJoin(const std::vector<std::string>& lines, bool finalBreak) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (finalBreak || i + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

} // namespace penko::test
