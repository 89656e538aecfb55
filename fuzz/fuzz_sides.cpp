// Both print buttons on random form states and profiles, through the form's
// own procedures: the range check refuses exactly the profiles it must, and
// what reaches the surface is, operation for operation, the side as the
// layout rules compose it. No print line is longer than its fields allow, and
// the spacing table is never asked for an entry it lacks (it would throw).
// "裏印字" then leaves exactly its history record in RIREKI.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/codec.h"
#include "entry/settei.h"
#include "fuzz_support.h"
#include "postal/postal_text.h"
#include "printing/honorific.h"
#include "printing/print_adjustments.h"
#include "reference_rules.h"
#include "shell/main_form.h"

namespace {

using penko::sj;
using penko::fuzz::SurfaceOp;
using namespace penko::fuzz::reference;

struct Texts {
    std::string refused = sj("失敗！");
    std::string answer = sj("    答え　："), prize = sj("    希望賞品："), zip = sj("    郵便番号：");
    std::string addr = sj("      住所　："), name = sj("      氏名　："), age = sj("      年齢　：");
    std::string years = sj("歳"), job = sj("      職業　："), sex = sj("      性別  ：");
    std::string nation = sj("      国籍  ："), tel = sj("    電話番号："), indent = sj("　　");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t brk; (brk = text.find("\r\n", start)) != std::string::npos; start = brk + 2)
        lines.push_back(text.substr(start, brk - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Byte by byte, unsigned; a text that is the beginning of the other first.
bool sortsBefore(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

SurfaceOp line(std::vector<std::string> texts) { return {SurfaceOp::Line, 0, std::move(texts)}; }
SurfaceOp empty() { return {SurfaceOp::EmptyLine, 0, {}}; }
SurfaceOp font(int size) { return {SurfaceOp::FontSize, size, {}}; }

// A margin of value v: a count from 0 up to v, the test after each line.
void margin(std::vector<SurfaceOp>& ops, double v) {
    int n = 0;
    do
        ops.push_back(empty());
    while (++n <= v);
}

int fontSize(const std::string& f) { return pin(halfEven(referenceNumber(f))); }
int spacing(const std::string& f) { return pin(halfAway(referenceNumber(f))); }
std::string pad(const std::string& f) { return std::string(static_cast<size_t>(spacing(f)), ' '); }

std::vector<SurfaceOp> frame(int firstSize, const std::vector<SurfaceOp>& lines) {
    std::vector<SurfaceOp> ops = {{SurfaceOp::SetUnit, 0, {}},
                                  font(firstSize),
                                  {SurfaceOp::StartDocument, 0, {"PENKO"}},
                                  {SurfaceOp::StartPage, 0, {}}};
    ops.insert(ops.end(), lines.begin(), lines.end());
    ops.push_back({SurfaceOp::EndPage, 0, {}});
    ops.push_back({SurfaceOp::EndDocument, 0, {}});
    return ops;
}

std::vector<SurfaceOp> addressSide(const penko::MainForm& f) {
    const penko::PROFILE_REC_T& p = f.PROFILE_REC;
    // Seven digits in any form print as their full-width form would; the postal
    // tests check which texts those are. Every other text is cut by byte.
    const auto seven = penko::postal::sevenDigits(f.YUBINEDIT.text());
    const std::string code = seven ? penko::postal::fullWidthCode(*seven) : f.YUBINEDIT.text();
    auto digit = [&](size_t firstByte) { return firstByte <= code.size() ? code.substr(firstByte - 1, 2) : ""; };
    std::vector<SurfaceOp> ops;
    margin(ops, referenceNumber(p.LINES_TOP));
    ops.push_back(font(fontSize(p.FONT_ZIP)));
    ops.push_back(
        line({pad(p.ZIP_INDENT), digit(1), pad(p.ZIP_GAP2), digit(3), pad(p.ZIP_GAP3), digit(5), pad(p.ZIP_GAP4),
              digit(9), pad(p.ZIP_GAP5), digit(11), pad(p.ZIP_GAP6), digit(13), pad(p.ZIP_GAP7), digit(15)}));
    ops.push_back(font(fontSize(p.FONT_ADDR)));
    margin(ops, referenceNumber(p.LINES_GAP));
    const std::string indent = pad(p.ADDR_INDENT);
    ops.push_back(line({indent, f.JUSYOEDIT.text()}));
    ops.push_back(empty());
    const std::string j1 = f.J1EDIT.text(), j2 = f.J2EDIT.text(), j3 = f.J3EDIT.text();
    // The honorific has its own table of cases; here it only has to end the right line.
    auto last = [&indent](const std::string& j) {
        std::vector<std::string> t{indent};
        for (const std::string& s : penko::lastAddresseeTexts(j))
            t.push_back(s);
        return line(t);
    };
    if (j2.empty() && j3.empty()) {
        ops.push_back(last(j1));
    } else if (j3.empty()) {
        ops.push_back(line({indent, j1}));
        ops.push_back(empty());
        ops.push_back(last(j2));
    } else {
        // Line 3 empty and line 4 filled: line 3 keeps its place, as when filled.
        ops.push_back(line({indent, j1}));
        ops.push_back(empty());
        ops.push_back(line({indent, j2}));
        ops.push_back(empty());
        ops.push_back(last(j3));
    }
    return frame(fontSize(p.FONT_TOP), ops);
}

std::vector<SurfaceOp> messageSide(const penko::MainForm& f) {
    const Texts& t = texts();
    const penko::PROFILE_REC_T& p = f.PROFILE_REC;
    const std::string& set = f.ITEM_SET;
    std::vector<SurfaceOp> ops;
    for (int i = 0; i < 4; ++i)
        ops.push_back(empty());
    const std::string answer = f.EDIT8.text();
    if (!answer.empty()) {
        if (f.ANSWER_KIND == "2")
            for (const std::string& l : splitLines(answer))
                ops.push_back(line({t.indent, l}));
        else
            ops.push_back(line({t.answer, answer}));
    }
    ops.push_back(empty());
    if (!f.EDIT7.text().empty())
        ops.push_back(line({t.prize, f.EDIT7.text()}));
    ops.push_back(line({t.zip, p.SENDER_ZIP}));
    ops.push_back(line({t.addr, p.SENDER_ADDR1}));
    if (sortsBefore("&H20", p.SENDER_ADDR2))
        ops.push_back(line({std::string(14, ' '), p.SENDER_ADDR2}));
    if (sortsBefore("$H20", p.SENDER_ADDR3))
        ops.push_back(line({std::string(14, ' '), p.SENDER_ADDR3}));
    ops.push_back(line({t.name, p.SENDER_NAME}));
    if (set != "5")
        ops.push_back(line({t.age, p.SENDER_AGE, t.years}));
    if (sortsBefore(set, "4"))
        ops.push_back(line({t.job, p.SENDER_JOB}));
    if (set == "2" || set == "3")
        ops.push_back(line({t.sex, p.SENDER_SEX}));
    if (set == "3")
        ops.push_back(line({t.nation, p.SENDER_NATION}));
    ops.push_back(line({t.tel, p.SENDER_TEL}));
    ops.push_back(empty());
    const std::string remarks = f.EDIT9.text();
    if (!remarks.empty())
        for (const std::string& l : splitLines(remarks))
            ops.push_back(line({t.indent, l}));
    return frame(fontSize(p.FONT_ADDR), ops);
}

size_t bytesOf(const SurfaceOp& op) {
    size_t n = 0;
    for (const auto& s : op.texts)
        n += s.size();
    return n;
}

// The address side: every spacing is at most 30 blanks from the table, a
// digit at most two bytes, so the postal-code line is at most 224 bytes and an
// address line its indent, its field and "  御中".
void checkAddressLines(const std::vector<SurfaceOp>& ops, size_t longestField) {
    bool zipLine = true;
    for (const SurfaceOp& op : ops) {
        if (op.kind != SurfaceOp::Line)
            continue;
        for (size_t i = 0; i < op.texts.size(); i += zipLine ? 2 : op.texts.size()) {
            FUZZ_EXPECT(op.texts[i].size() <= 30 && op.texts[i].find_first_not_of(' ') == std::string::npos);
            if (zipLine && i + 1 < op.texts.size())
                FUZZ_EXPECT(op.texts[i + 1].size() <= 2);
        }
        FUZZ_EXPECT(bytesOf(op) <= (zipLine ? 7 * 30 + 7 * 2 : 30 + longestField + 6));
        zipLine = false;
    }
}

// The message side: a label of at most 14 bytes, the field, and "歳" after the age.
void checkMessageLines(const std::vector<SurfaceOp>& ops, size_t longestField) {
    for (const SurfaceOp& op : ops)
        if (op.kind == SurfaceOp::Line)
            FUZZ_EXPECT(op.texts.front().size() <= 14 && bytesOf(op) <= 14 + longestField + 2);
}

void expectOps(const char* side, const std::vector<SurfaceOp>& got, const std::vector<SurfaceOp>& want) {
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = got[i].kind == want[i].kind && got[i].size == want[i].size && got[i].texts == want[i].texts;
    if (same)
        return;
    std::fprintf(stderr, "%s: %zu operations, %zu expected\n", side, got.size(), want.size());
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        auto show = [](const std::vector<SurfaceOp>& ops, size_t k) {
            if (k >= ops.size())
                return std::string("-");
            std::string s = std::to_string(ops[k].kind) + "/" + std::to_string(ops[k].size);
            for (const auto& t : ops[k].texts)
                s += " [" + penko::fuzz::hex(t) + "]";
            return s;
        };
        std::fprintf(stderr, "  %-40s | %s\n", show(got, i).c_str(), show(want, i).c_str());
    }
    FUZZ_EXPECT(!"side as the layout rules compose it");
}

std::string stored(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// An adjustment text: usually a plain small number, sometimes anything.
std::string adjustment(FuzzedDataProvider& in) {
    static const char* const common[] = {"0",    "1",    "2",    "3",    "10",   "12",  "30",  "31", "-1", "2.5",
                                         "-0.5", "10.5", "11.5", "&H1E", "&O36", "420", "421", "",   "x",  "1.5"};
    if (in.ConsumeBool())
        return common[in.ConsumeIntegralInRange<size_t>(0, std::size(common) - 1)];
    return in.ConsumeBytesAsString(4);
}

std::string fieldText(FuzzedDataProvider& in) {
    static const std::string pieces[] = {
        sj("１００－０００１"), sj("東京都千代田区"), "\r\n", " ", sj("㈱"), "abc", "&H20", "$H", "%", sj("　")};
    std::string s;
    for (size_t n = in.ConsumeIntegralInRange<size_t>(0, 4); n > 0; --n)
        s += in.ConsumeBool() ? pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)]
                              : in.ConsumeRandomLengthString(24);
    return s;
}

// One stop-icon refusal and no print dialog.
bool refusedOnce(const penko::fuzz::MemPlatform& platform) {
    const auto& shown = platform.memDialogs.messages;
    return shown.size() == 1 && shown[0].caption == texts().refused && shown[0].icon == penko::Icon::Stop &&
           platform.printDialogs == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    penko::fuzz::MemPlatform platform;
    penko::MainForm form(platform, penko::fuzz::scratchFolder());

    for (size_t k = 0; k < 24; ++k) {
        const auto& field = penko::PROFILE_REC_T::fields[k];
        const std::string text = k >= 10 && k < 23 ? adjustment(in) : fieldText(in);
        form.PROFILE_REC.*field.member = stored(text, field.width);
    }
    penko::Control* fields[] = {&form.YUBINEDIT, &form.JUSYOEDIT, &form.J1EDIT, &form.J2EDIT,
                                &form.J3EDIT,    &form.EDIT7,     &form.EDIT8,  &form.EDIT9};
    size_t longestAddress = 0, longestMessage = 40; // SENDER_NAME, the widest profile field
    for (penko::Control* c : fields) {
        c->setText(in.ConsumeBool() ? std::string() : fieldText(in));
        size_t& longest = c == &form.EDIT7 || c == &form.EDIT8 || c == &form.EDIT9 ? longestMessage : longestAddress;
        longest = std::max(longest, c->text().size());
    }
    static const char* const sets[] = {"1", "2", "3", "4", "5", "0", "6", "", "12"};
    form.ITEM_SET = sets[in.ConsumeIntegralInRange<size_t>(0, std::size(sets) - 1)];
    form.ANSWER_KIND = in.ConsumeBool() ? "1" : in.ConsumeBool() ? "2" : "3";
    platform.printerConfirms = in.ConsumeIntegralInRange<int>(0, 7) != 0;
    platform.date = {in.ConsumeIntegralInRange<int>(1990, 2120), in.ConsumeIntegralInRange<int>(1, 12),
                     in.ConsumeIntegralInRange<int>(1, 31)};
    const penko::PROFILE_REC_T& p = form.PROFILE_REC;

    // "表印字": refused when any adjustment it uses is out of range.
    bool addressOk = fontSize(p.FONT_TOP) >= 1 && fontSize(p.FONT_ZIP) >= 1 && fontSize(p.FONT_ADDR) >= 1 &&
                     fontSize(p.FONT_TOP) <= penko::kMaxFontPoints && fontSize(p.FONT_ZIP) <= penko::kMaxFontPoints &&
                     fontSize(p.FONT_ADDR) <= penko::kMaxFontPoints;
    for (const std::string* s :
         {&p.ADDR_INDENT, &p.ZIP_GAP2, &p.ZIP_GAP3, &p.ZIP_GAP4, &p.ZIP_GAP5, &p.ZIP_INDENT, &p.ZIP_GAP6, &p.ZIP_GAP7})
        addressOk = addressOk && spacing(*s) >= 0 && spacing(*s) <= 30;
    FUZZ_EXPECT(form.runEvent("BUTTON8_ON"));
    FUZZ_EXPECT(platform.memDialogs.errors.empty());
    if (!addressOk) {
        FUZZ_EXPECT(refusedOnce(platform) && platform.ops.empty());
    } else {
        FUZZ_EXPECT(platform.memDialogs.messages.empty() && platform.printDialogs == 1);
        if (platform.printerConfirms) {
            expectOps("address side", platform.ops, addressSide(form));
            checkAddressLines(platform.ops, longestAddress);
        } else {
            FUZZ_EXPECT(platform.ops.empty());
        }
    }
    FUZZ_EXPECT(platform.pointer == penko::Pointer::Arrow);

    // "裏印字": refused on FONT_ADDR alone; else printed (or cancelled) and
    // recorded in RIREKI, whose old end mark 0x1A the record replaces.
    platform.ops.clear();
    platform.memDialogs.messages.clear();
    platform.printDialogs = 0;
    const std::filesystem::path rireki = penko::fuzz::scratchFolder() / "RIREKI";
    const std::string before = in.ConsumeBool() ? std::string("old\r\n\x1a") : std::string("old\r\n");
    penko::fuzz::writeFile(rireki, before);
    const bool messageOk = fontSize(p.FONT_ADDR) >= 1 && fontSize(p.FONT_ADDR) <= penko::kMaxFontPoints;
    FUZZ_EXPECT(form.runEvent("BUTTON9_ON"));
    FUZZ_EXPECT(platform.memDialogs.errors.empty());
    if (!messageOk) {
        FUZZ_EXPECT(refusedOnce(platform) && platform.ops.empty());
        FUZZ_EXPECT(penko::fuzz::readFile(rireki) == before);
        return 0;
    }
    // A placeholder still in the prize or the remarks, or an empty work or
    // an empty answer the entry asked for, is asked about first (and answered
    // Yes by the fake dialogs), in one question; nothing else is asked.
    const bool emptyAnswer = form.EDIT8.text().empty() && (form.ANSWER_KIND == penko::kAnswerKindWork ||
                                                           penko::analyseEntry(form.MEDIT.text()).answerAsked);
    const bool asked = form.EDIT7.text().find(penko::prizePlaceholder()) != std::string::npos ||
                       form.EDIT9.text().find(penko::commentPlaceholder()) != std::string::npos || emptyAnswer;
    FUZZ_EXPECT(platform.memDialogs.messages.size() == (asked ? 1u : 0u) && platform.printDialogs == 1);
    FUZZ_EXPECT(!asked || platform.memDialogs.messages[0].buttons == penko::Buttons::YesNoDefaultNo);
    if (platform.printerConfirms) {
        expectOps("message side", platform.ops, messageSide(form));
        checkMessageLines(platform.ops, longestMessage);
    } else {
        FUZZ_EXPECT(platform.ops.empty());
    }
    const std::string j[] = {form.JUSYOEDIT.text(), form.J1EDIT.text(), form.J2EDIT.text(), form.J3EDIT.text()};
    const std::string name = !j[3].empty()   ? j[2] + j[3]
                             : !j[2].empty() ? j[1] + j[2]
                             : !j[1].empty() ? j[0] + j[1]
                                             : j[0];
    char date[32];
    const penko::Date& d = platform.date;
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", d.year % 100, d.month, d.day);
    const std::string record =
        std::string(date) + "," + name + "," + form.EDIT7.text() + "," + form.EDIT8.text() + "\r\n";
    FUZZ_EXPECT(penko::fuzz::readFile(rireki) == "old\r\n" + record);
    FUZZ_EXPECT(form.FILE_NAME == "RIREKI");
    return 0;
}
