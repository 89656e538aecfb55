// Entry cutting against a literal line-by-line walk, and the form's stepping
// ("自動読込", "次ﾃﾞｰﾀ", "先頭") against a model of its globals.
//
// The walk numbers the lines once, so every check here is linear in the text
// and a 32,000-byte input runs in the same time as the program's own walk.
// Inputs are raw bytes, except that one starting with byte 01 spells a text
// from pieces (head lines, near-misses, breaks), so entries are common.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/codec.h"
#include "datafiles/entry_cutter.h"
#include "fuzz_support.h"
#include "shell/main_form.h"

namespace {

using penko::sj;
constexpr size_t npos = std::string_view::npos;

// The text's lines as a multi-line box numbers them: pieces between CR LF,
// from 1, the empty piece after a final break included.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {
        m_starts.push_back(0);
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '\r' && text[i + 1] == '\n') {
                m_ends.push_back(i);
                m_starts.push_back(i + 2);
                ++i;
            }
        m_ends.push_back(text.size());
    }
    int count() const { return static_cast<int>(m_starts.size()); }
    std::string_view at(int n) const {
        if (n < 1 || n > count())
            return {};
        const size_t i = static_cast<size_t>(n - 1);
        return m_text.substr(m_starts[i], m_ends[i] - m_starts[i]);
    }
    size_t startOf(int n) const { return n >= 1 && n <= count() ? m_starts[static_cast<size_t>(n - 1)] : npos; }

private:
    std::string_view m_text;
    std::vector<size_t> m_starts, m_ends;
};

// First character "☆" (a lead byte and its trail byte are one character),
// or first three bytes "===" or "+++".
bool headLine(std::string_view line) {
    if (line.size() >= 2 && line[0] == '\x81' && line[1] == '\x99')
        return true;
    const std::string_view three = line.substr(0, 3);
    return three == "===" || three == "+++";
}

struct Cut {
    std::string text;
    int line = 0;
    int end = 0;
};

// "自動読込": empty lines are left out; reaching the last counted line sets
// the end flag, and a head line there does not clear it.
Cut firstEntry(const Lines& lines, int n) {
    Cut cut;
    for (;;) {
        if (!lines.at(n).empty())
            cut.text += "\r\n" + std::string(lines.at(n));
        ++n;
        bool stop = false;
        if (n >= lines.count()) {
            cut.end = 1;
            stop = true;
        }
        if (headLine(lines.at(n)))
            stop = true;
        if (stop)
            break;
    }
    cut.line = n;
    return cut;
}

// "次ﾃﾞｰﾀ": every line is kept; a head line clears the end flag again.
Cut nextEntry(const Lines& lines, int n) {
    Cut cut;
    for (;;) {
        cut.text += "\r\n" + std::string(lines.at(n));
        ++n;
        bool stop = false;
        if (n >= lines.count()) {
            cut.end = 1;
            stop = true;
        }
        if (headLine(lines.at(n))) {
            cut.end = 0;
            stop = true;
        }
        if (stop)
            break;
    }
    cut.line = n;
    return cut;
}

void expectCut(const char* what, std::string_view text, const Lines& lines, const penko::EntryCut& got,
               const Cut& want) {
    const size_t offset = lines.startOf(want.line);
    if (got.text == want.text && got.line == want.line && got.end == want.end && got.offset == offset)
        return;
    std::fprintf(stderr, "%s on text %s:\n  line %d (expected %d), end %d (%d), offset %zu (%zu)\n", what,
                 penko::fuzz::hex(text).c_str(), got.line, want.line, got.end, want.end, got.offset, offset);
    if (got.text != want.text)
        std::fprintf(stderr, "  entry %s\n  expected %s\n", penko::fuzz::hex(got.text).c_str(),
                     penko::fuzz::hex(want.text).c_str());
    FUZZ_EXPECT(!"entry cut as the line walk gives it");
}

// The plain functions: the first entry, then every step to the end and one
// past it, each from the offset the last cut left. Stepping without the
// offset counts lines from the start, so it is compared at a few steps only.
void checkWalk(std::string_view text) {
    const Lines lines(text);
    penko::EntryCut cut = penko::cutFirstEntry(text, 1);
    expectCut("first entry", text, lines, cut, firstEntry(lines, 1));
    bool pastEnd = false;
    for (unsigned step = 1;; ++step) {
        FUZZ_EXPECT(cut.line >= 1 && cut.line <= lines.count() + 2);
        const Cut want = nextEntry(lines, cut.line);
        if ((step & (step - 1)) == 0)
            expectCut("step by line number", text, lines, penko::stepEntry(text, cut.line), want);
        const penko::EntryCut next = penko::stepEntry(text, cut.line, cut.offset);
        expectCut("step from the offset", text, lines, next, want);
        if (cut.end == 1 && pastEnd)
            break;
        pastEnd = pastEnd || cut.end == 1;
        cut = next;
    }
}

// The form's globals and MEDIT, as the three buttons change them.
struct Model {
    std::string autoMode = "0";
    int dataEnd = 0;
    int entryLine = 0;
    std::string medit;
};

enum class Press { Load, Next, First };

// A reproducible press script from the input: mostly "次ﾃﾞｰﾀ", now and then
// "先頭" or another "自動読込", until the end message has been seen twice.
class Script {
public:
    explicit Script(std::string_view bytes) {
        for (unsigned char c : bytes)
            m_state = (m_state ^ c) * 0x100000001b3ULL;
    }
    Press next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned pick = static_cast<unsigned>(m_state >> 59);
        if (pick == 0 && m_restarts < 3) {
            ++m_restarts;
            return Press::First;
        }
        if (pick == 1 && m_reloads < 1) {
            ++m_reloads;
            return Press::Load;
        }
        return Press::Next;
    }

private:
    uint64_t m_state = 0xcbf29ce484222325ULL;
    int m_restarts = 0, m_reloads = 0;
};

struct FormTexts {
    std::string notFullAuto = sj("「全自動・PENKO」用ファイルでは無いようです");
    std::string notFullAutoText = sj("正しいファイルを選んでください");
    std::string manual = sj("現在は、自動処理中では有りません");
    std::string end = sj("データの終りです");
};

// The file as the hidden box holds it: up to the first NUL, with a lone LF
// (as Linux editors write it) made CR LF.
std::string boxText(std::string_view content) {
    std::string out;
    for (size_t i = 0; i < content.size() && content[i] != '\0'; ++i) {
        if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r'))
            out += '\r';
        out += content[i];
    }
    return out;
}

// The box's text and its lines, as the last accepted file left them.
struct Loaded {
    std::string box;
    Lines lines;
    explicit Loaded(std::string text) : box(std::move(text)), lines(box) {}
};

// A second load reads the file with its first line gone, so every offset
// the form remembered from the first text is stale.
std::string withoutFirstLine(const std::string& text) {
    const size_t lf = text.find('\n');
    return lf == std::string::npos ? std::string() : text.substr(lf + 1);
}

void checkForm(std::string_view content) {
    static const FormTexts t;
    const std::filesystem::path file = penko::fuzz::scratchFolder() / "zenjidou.txt";
    std::string fileText(content);
    penko::fuzz::MemPlatform platform;
    platform.memDialogs.fileAnswer = file.string();
    penko::MainForm form(platform, penko::fuzz::scratchFolder());

    std::unique_ptr<Loaded> loaded;
    Model model;
    Script script(content);
    int endMessages = 0, loads = 0;
    const int maxPresses = 6 * (Lines(boxText(content)).count() + 4);
    Press press = Press::Load;
    for (int presses = 0; presses < maxPresses && endMessages < 2; ++presses, press = script.next()) {
        platform.memDialogs.messages.clear();
        std::string message;
        if (press == Press::Load) {
            if (loads++ > 0)
                fileText = withoutFirstLine(fileText);
            penko::fuzz::writeFile(file, fileText);
            FUZZ_EXPECT(form.runEvent("BUTTON10_ON"));
            if (fileText.size() < 50) {
                message = t.notFullAuto;
            } else {
                loaded = std::make_unique<Loaded>(boxText(fileText));
                model.autoMode = "1";
                const Cut cut = firstEntry(loaded->lines, 1);
                model.medit = cut.text;
                model.entryLine = cut.line;
                model.dataEnd = cut.end;
            }
        } else {
            FUZZ_EXPECT(form.runEvent(press == Press::First ? "BUTTON11_ON" : "BUTTON15_ON"));
            if (press == Press::First)
                model.entryLine = 1;
            if (model.autoMode != "1") {
                message = t.manual;
            } else if (model.dataEnd == 1) {
                message = t.end;
                model.dataEnd = 0;
                ++endMessages;
            } else {
                const Cut cut = nextEntry(loaded->lines, model.entryLine);
                model.medit = cut.text;
                model.entryLine = cut.line;
                model.dataEnd = cut.end;
            }
        }
        FUZZ_EXPECT(platform.memDialogs.errors.empty());
        const auto& shown = platform.memDialogs.messages;
        if (message.empty()) {
            // Only the analysis of the entry may speak, with its own caption.
            for (const auto& m : shown)
                FUZZ_EXPECT(m.caption != t.notFullAuto && m.caption != t.manual && m.caption != t.end);
        } else {
            FUZZ_EXPECT(shown.size() == 1 && shown[0].caption == message);
        }
        if (form.MEDIT.text() != model.medit || form.ENTRY_LINE != model.entryLine || form.DATA_END != model.dataEnd ||
            form.AUTO_MODE != model.autoMode) {
            std::fprintf(stderr,
                         "after press %d (%d): ENTRY_LINE %d (expected %d), DATA_END %d (%d), AUTO_MODE %s (%s)\n",
                         presses, static_cast<int>(press), form.ENTRY_LINE, model.entryLine, form.DATA_END,
                         model.dataEnd, form.AUTO_MODE.c_str(), model.autoMode.c_str());
            if (form.MEDIT.text() != model.medit)
                std::fprintf(stderr, "  MEDIT %s\n  expected %s\n", penko::fuzz::hex(form.MEDIT.text()).c_str(),
                             penko::fuzz::hex(model.medit).c_str());
            FUZZ_EXPECT(!"form as the stepping rules leave it");
        }
        if (!loaded)
            break; // the first file was refused: there is nothing to step through
    }
}

// Pieces a structured input spells its text from, one per byte.
const std::vector<std::string>& pieces() {
    static const std::vector<std::string> pieces = {
        "\r\n",     "\r\n", "\r\n", "\r\n",   sj("☆"), "===",       "+++",  "==", "++", "=+=",
        "=====",    "x",    "text", sj("答"), " ",     " \x81\x99", "\x81", "\r", "\n", std::string(1, '\0'),
        sj("【答"),
    };
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string text = penko::fuzz::inputText(std::string_view(reinterpret_cast<const char*>(data), size), pieces());
    // The program's own limit for a data file.
    if (text.size() > 32000)
        text.resize(32000);
    checkWalk(text);
    checkForm(text);
    return 0;
}
