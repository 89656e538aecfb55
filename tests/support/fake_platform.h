#pragma once
// The fake platform: in-memory controls, scripted dialog answers, a recorded
// list of message boxes, a clipboard and a print surface that records every
// operation. A dialog that was not scripted fails the test.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"
#include "printing/column_shaper.h"
#include "printing/print_surface.h"

namespace penko::test {

class FakePlatform;

class FakeClipboard : public Clipboard {
public:
    std::string text() override { return m_text; }
    // What another program (or a copy) put on the clipboard.
    void setText(const std::string& text) {
        m_text = text;
        m_hasText = true;
    }
    void clear() override {
        m_text.clear();
        m_hasText = false;
    }
    bool hasText() const { return m_hasText; }

private:
    std::string m_text;
    bool m_hasText = false;
};

// An edit or label. Edits have a caret and a selection (byte offsets).
class FakeControl : public Control {
public:
    FakeControl(std::string name, bool edit, bool visible, FakeClipboard& clipboard)
        : m_name(std::move(name)), m_edit(edit), m_visible(visible), m_clipboard(clipboard) {}
    void show() override { m_visible = true; }
    bool isVisible() const override { return m_visible; }
    void copySelection() override;
    void paste() override;
    std::string_view textView() const override { return m_text; }

    // Test helpers.
    void select(size_t start, size_t length) {
        m_selStart = start;
        m_selLength = length;
        m_caret = start + length;
    }
    void setCaret(size_t pos) {
        m_caret = pos;
        m_selStart = pos;
        m_selLength = 0;
    }
    size_t caret() const { return m_caret; }
    void hide() { m_visible = false; }
    const std::string& name() const { return m_name; }
    // The texts an undoable edit replaced, the latest last (what ctrl+z
    // would bring back).
    const std::vector<std::string>& undoTexts() const { return m_undo; }

protected:
    std::string doText() const override { return m_text; }
    void doSetText(const std::string& text) override {
        m_text = text;
        setCaret(0);
    }
    void doEditText(const std::string& text) override {
        m_undo.push_back(m_text);
        m_text = text;
        setCaret(text.size());
    }

private:
    std::string m_name;
    bool m_edit;
    bool m_visible;
    FakeClipboard& m_clipboard;
    std::string m_text;
    size_t m_caret = 0, m_selStart = 0, m_selLength = 0;
    std::vector<std::string> m_undo;
};

struct MessageRecord {
    std::string caption, text; // Shift-JIS bytes
    Buttons buttons;
    Icon icon;
};

class FakeDialogs : public Dialogs {
public:
    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) override;
    std::string inputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) override;
    std::string openFile(const std::string& title, const std::string& filterText, const std::string& proposed) override;
    std::optional<ProfileValues> editProfile(const ProfileValues& values, const ProfileSave& save) override;
    std::optional<size_t> chooseItem(const std::string& title, const std::string& prompt,
                                     const std::vector<std::string>& items, const std::string& tickCaption,
                                     bool& ticked) override;
    void reportError(const Error& error) override;

    // Scripts: answers given in order; a question with none left fails the test.
    std::deque<Answer> messageAnswers;    // only YesNo boxes take one; OK boxes answer Ok
    std::deque<std::string> inputAnswers; // ESC for Cancel
    std::deque<std::string> fileAnswers;  // ESC for Cancel
    // Each is one press in the open editor: 保存 with these values, or nullopt
    // for Cancel. A 保存 that fails leaves the same editor for the next one.
    std::deque<std::optional<ProfileValues>> profileAnswers;
    std::function<void()> beforeProfileAnswer; // when set, runs before each press
    // Each is one choice list's answer: the line (nullopt for Cancel) and the tick box.
    struct ChoiceAnswer {
        std::optional<size_t> item;
        bool ticked = false;
    };
    std::deque<ChoiceAnswer> choiceAnswers;

    // What was asked.
    std::vector<MessageRecord> messages;
    struct InputRecord {
        std::string title, prompt, defaultText;
    };
    std::vector<InputRecord> inputs;
    struct FileRecord {
        std::string title, filter, proposed;
    };
    std::vector<FileRecord> files;
    std::vector<ProfileValues> profileEdits; // what each editor was pre-filled with
    struct ChoiceRecord {
        std::string title, prompt;
        std::vector<std::string> items;
        std::string tickCaption;
    };
    std::vector<ChoiceRecord> choices;
    std::vector<bool> profileSaves; // each 保存's outcome, in order
    struct ErrorRecord {
        ErrorCode code;
        std::string text, where;
    };
    std::vector<ErrorRecord> errors;
};

// One recorded operation of the fake print surface.
struct PrintOp {
    PrintOp(int kind, int size = 0, std::string text = {}, std::vector<std::string> parts = {})
        : kind(static_cast<Kind>(kind)), size(size), text(std::move(text)), parts(std::move(parts)) {}
    enum Kind {
        ChoosePrinter,
        SetUnitTwips,
        SetFontSize,
        StartDocument,
        StartPage,
        Line,
        EmptyLine,
        Glyphs,
        EndPage,
        EndDocument,
        Released
    };
    Kind kind;
    int size = 0;                   // SetFontSize
    std::string text;               // StartDocument: the name; Line, Glyphs: the texts joined
    std::vector<std::string> parts; // Line: the texts as given; Glyphs: each glyph's text
};

class FakePrintSurface : public PRINT_SURFACE {
public:
    FakePrintSurface(FakePlatform& platform) : m_platform(platform) {}
    ~FakePrintSurface() override;
    bool choosePrinter() override;
    void setUnitTwips() override;
    void setFontSize(int points) override;
    void startDocument(const std::string& name) override;
    void startPage() override;
    void printLine(const std::vector<std::string>& texts) override;
    void printEmptyLine() override;
    void placeGlyphs(const std::vector<PlacedGlyph>& glyphs) override;
    void endPage() override;
    void endDocument() override;

private:
    void record(PrintOp op);
    FakePlatform& m_platform;
};

// HarfBuzz on IPAGothic's font file, as the print shapes its columns.
std::shared_ptr<const ColumnShaper> ipaGothicShaper();

class FakePlatform : public Platform {
public:
    FakePlatform();
    Control* control(std::string_view name) override;
    Dialogs& dialogs() override { return m_dialogs; }
    Clipboard& clipboard() override { return m_clipboard; }
    void setPointer(Pointer pointer) override {
        pointerHistory.push_back(pointer);
        this->pointer = pointer;
    }
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override;
    Date today() override { return date; }
    int deliveryDays() override { return delivery; }
    std::optional<PrintTarget> printTarget() override { return target; }
    bool verticalAddress() override { return vertical; }
    std::shared_ptr<const ColumnShaper> columnShaper() override { return shaper; }
    void quit(int exitCode) override { quitCodes.push_back(exitCode); }

    FakeControl& get(std::string_view name); // fails the test when unknown
    FakeDialogs& fakeDialogs() { return m_dialogs; }
    FakeClipboard& fakeClipboard() { return m_clipboard; }

    Pointer pointer = Pointer::Arrow;
    std::vector<Pointer> pointerHistory;
    std::vector<int> quitCodes;
    Date date{2026, 12, 18};
    int delivery = kDefaultDeliveryDays;
    std::optional<PrintTarget> target; // none: no line is judged
    bool vertical = false;             // the address side written vertically
    std::shared_ptr<const ColumnShaper> shaper = ipaGothicShaper();

    // Print surface script and record.
    std::deque<bool> printerAnswers; // choosePrinter results; none left fails the test
    // Operation kind that throws a printer error when reached (none by default).
    int failAt = -1;
    std::vector<PrintOp> printOps;
    int surfacesCreated = 0;

private:
    FakeClipboard m_clipboard;
    FakeDialogs m_dialogs;
    std::map<std::string, std::unique_ptr<FakeControl>, std::less<>> m_controls;
};

// A fresh temporary folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Lines joined with CR LF, the file format of p.CFG and the data files.
std::string crlfJoin(const std::vector<std::string>& lines, bool finalBreak = true);

} // namespace penko::test
