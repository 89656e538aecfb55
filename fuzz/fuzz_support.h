#pragma once
// What the fuzz targets share: a failure that says what broke before it
// aborts, and a small in-memory platform on which the form's procedures run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "printing/print_surface.h"

namespace penko::fuzz {

// A control that only holds its text and visibility.
class MemoryControl : public Control {
public:
    void show() override { m_visible = true; }
    bool isVisible() const override { return m_visible; }
    void copySelection() override {}
    void paste() override {}
    std::string_view textView() const override { return m_text; }

protected:
    std::string doText() const override { return m_text; }
    void doSetText(const std::string& text) override { m_text = text; }

private:
    std::string m_text;
    bool m_visible = true;
};

// Aborts with the failed expectation, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n%s:%d: expectation failed: %s\n", file, line, what);
    std::abort();
}
#define FUZZ_EXPECT(cond) ((cond) ? (void)0 : ::penko::fuzz::fail(#cond, __FILE__, __LINE__))

// Bytes as hex, for a report of what two sides disagreed on.
std::string hex(std::string_view bytes);

struct MessageSeen {
    std::string caption, text;
    Buttons buttons;
    Icon icon;
};

// Answers every message box with OK (or No for a question), the file dialog
// with the path it was given, and records what it was asked.
class MemDialogs : public Dialogs {
public:
    Answer messageBox(const std::string& caption, const std::string& text, Buttons buttons, Icon icon) override {
        messages.push_back({caption, text, buttons, icon});
        // The placeholder question is answered Yes, so every form state reaches the print.
        if (buttons == Buttons::YesNoDefaultNo)
            return Answer::Yes;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    std::optional<ProfileValues> editProfile(const ProfileValues&, const ProfileSave&) override { return std::nullopt; }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::string(ESC);
    }
    std::string openFile(const std::string&, const std::string&, const std::string&) override { return fileAnswer; }
    std::optional<size_t> chooseItem(const std::string&, const std::string&, const std::vector<std::string>&,
                                     const std::string&, bool&) override {
        return std::nullopt;
    }
    void reportError(const Error& error) override { errors.push_back(error.text() + " @ " + error.where()); }

    std::string fileAnswer = std::string(ESC);
    std::vector<MessageSeen> messages;
    std::vector<std::string> errors;
};

class MemClipboard : public Clipboard {
public:
    std::string text() override { return {}; }
    void clear() override {}
};

// One operation a print action made on its surface.
struct SurfaceOp {
    enum Kind { SetUnit, FontSize, StartDocument, StartPage, Line, EmptyLine, Glyphs, EndPage, EndDocument };
    Kind kind;
    int size = 0;
    std::vector<std::string> texts; // Line; StartDocument: the name
};

class MemPlatform;

class MemSurface : public PRINT_SURFACE {
public:
    explicit MemSurface(MemPlatform& platform) : m_platform(platform) {}
    bool choosePrinter() override;
    void setUnitTwips() override { record({SurfaceOp::SetUnit, 0, {}}); }
    void setFontSize(int points) override { record({SurfaceOp::FontSize, points, {}}); }
    void startDocument(const std::string& name) override { record({SurfaceOp::StartDocument, 0, {name}}); }
    void startPage() override { record({SurfaceOp::StartPage, 0, {}}); }
    void printLine(const std::vector<std::string>& texts) override { record({SurfaceOp::Line, 0, texts}); }
    void printEmptyLine() override { record({SurfaceOp::EmptyLine, 0, {}}); }
    void placeGlyphs(const std::vector<PlacedGlyph>& glyphs) override {
        std::vector<std::string> texts;
        for (const auto& g : glyphs)
            texts.push_back(g.text);
        record({SurfaceOp::Glyphs, 0, texts});
    }
    void endPage() override { record({SurfaceOp::EndPage, 0, {}}); }
    void endDocument() override { record({SurfaceOp::EndDocument, 0, {}}); }

private:
    void record(SurfaceOp op);
    MemPlatform& m_platform;
};

class MemPlatform : public Platform {
public:
    Control* control(std::string_view name) override {
        auto& slot = m_controls[std::string(name)];
        if (!slot)
            slot = std::make_unique<MemoryControl>();
        return slot.get();
    }
    Dialogs& dialogs() override { return memDialogs; }
    Clipboard& clipboard() override { return m_clipboard; }
    void setPointer(Pointer p) override { pointer = p; }
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override { return std::make_unique<MemSurface>(*this); }
    Date today() override { return date; }
    void quit(int) override {}

    MemDialogs memDialogs;
    Pointer pointer = Pointer::Arrow;
    Date date;
    bool printerConfirms = true;
    int printDialogs = 0;
    std::vector<SurfaceOp> ops;

private:
    MemClipboard m_clipboard;
    std::map<std::string, std::unique_ptr<MemoryControl>, std::less<>> m_controls;
};

// A private folder for the files a procedure reads and writes, in memory
// when /dev/shm exists, removed at exit.
const std::filesystem::path& scratchFolder();
void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// The text an input stands for: raw bytes (so text files serve as seeds), or,
// after a first byte 01 that no text starts with, one piece per further byte.
inline std::string inputText(std::string_view raw, const std::vector<std::string>& pieces) {
    if (raw.empty() || raw[0] != '\x01')
        return std::string(raw);
    std::string out;
    for (unsigned char b : raw.substr(1))
        out += pieces[b % pieces.size()];
    return out;
}

} // namespace penko::fuzz
