#include "printing/side_lines.h"

#include "common/codec.h"
#include "common/sjis.h"
#include "printing/honorific.h"

namespace penko {

namespace {

// The labels of the message side, each 14 cells wide (the answer's 12), so the
// values line up in one column.
struct Labels {
    std::string answer = sj("    答え　：");
    std::string prize = sj("    希望賞品：");
    std::string zip = sj("    郵便番号：");
    std::string addr = sj("      住所　：");
    std::string cont = std::string(14, ' ');
    std::string name = sj("      氏名　：");
    std::string age = sj("      年齢　：");
    std::string years = sj("歳");
    std::string job = sj("      職業　：");
    std::string sex = sj("      性別  ：");
    std::string nation = sj("      国籍  ：");
    std::string tel = sj("    電話番号：");
    std::string indent = sj("　　");
};

const Labels& labels() {
    static const Labels l;
    return l;
}

void emptyLines(std::vector<PrintStep>& steps, int n) {
    for (int i = 0; i < n; ++i)
        steps.push_back(PrintStep::emptyLine());
}

} // namespace

std::vector<std::string> zipDigits(const std::string& code) {
    static constexpr size_t starts[] = {1, 3, 5, 9, 11, 13, 15};
    std::vector<std::string> digits;
    for (size_t s : starts)
        digits.emplace_back(midBytes(code, s, 2));
    return digits;
}

PrintSide addressSide(const AddressFormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad) {
    PrintSide side;
    side.initialFontSize = adj.FONT_TOP;
    auto& steps = side.steps;
    emptyLines(steps, emptyLineCount(adj.LINES_TOP));

    steps.push_back(PrintStep::fontSize(adj.FONT_ZIP));
    const auto d = zipDigits(form.YUBINEDIT);
    steps.push_back(
        PrintStep::line({pad[adj.ZIP_INDENT], d[0], pad[adj.ZIP_GAP2], d[1], pad[adj.ZIP_GAP3], d[2], pad[adj.ZIP_GAP4],
                         d[3], pad[adj.ZIP_GAP5], d[4], pad[adj.ZIP_GAP6], d[5], pad[adj.ZIP_GAP7], d[6]}));

    steps.push_back(PrintStep::fontSize(adj.FONT_ADDR));
    emptyLines(steps, emptyLineCount(adj.LINES_GAP));
    const std::string& indent = pad[adj.ADDR_INDENT];
    steps.push_back(PrintStep::line({indent, form.JUSYOEDIT}));
    steps.push_back(PrintStep::emptyLine());

    // J1EDIT is printed in every case, even when empty, so "  御中" may stand
    // alone; a field of blanks counts as text. The last line's ending is the
    // honorific's to decide, as printed only: the fields keep what was typed.
    auto last = [&indent](const std::string& text) {
        std::vector<std::string> texts{indent};
        for (std::string& t : lastAddresseeTexts(text))
            texts.push_back(std::move(t));
        return PrintStep::line(std::move(texts));
    };
    if (form.J3EDIT.empty() && form.J2EDIT.empty()) {
        steps.push_back(last(form.J1EDIT));
    } else if (form.J3EDIT.empty()) {
        steps.push_back(PrintStep::line({indent, form.J1EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(last(form.J2EDIT));
    } else {
        // Line 3 keeps its place even when empty, so the ending stays on line 4.
        steps.push_back(PrintStep::line({indent, form.J1EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(PrintStep::line({indent, form.J2EDIT}));
        steps.push_back(PrintStep::emptyLine());
        steps.push_back(last(form.J3EDIT));
    }
    return side;
}

PrintSide messageSide(const MessageFormState& form, const PROFILE_REC_T& rec, int fontAddr) {
    const Labels& l = labels();
    PrintSide side;
    side.initialFontSize = fontAddr;
    auto& steps = side.steps;
    emptyLines(steps, 4);

    if (!form.EDIT8.empty()) {
        if (form.ANSWER_KIND == kAnswerKindWork) {
            const size_t n = lineCount(form.EDIT8);
            for (size_t i = 1; i <= n; ++i)
                steps.push_back(PrintStep::line({l.indent, std::string(lineAt(form.EDIT8, i))}));
        } else {
            steps.push_back(PrintStep::line({l.answer, form.EDIT8}));
        }
    }
    steps.push_back(PrintStep::emptyLine());
    if (!form.EDIT7.empty())
        steps.push_back(PrintStep::line({l.prize, form.EDIT7}));
    steps.push_back(PrintStep::line({l.zip, rec.SENDER_ZIP}));
    steps.push_back(PrintStep::line({l.addr, rec.SENDER_ADDR1}));
    // Not a typo to mend: both are texts, not the number 0x20, and the rule
    // keeps them apart. A blank field sorts before both and is skipped, a
    // letter, digit or double-byte character after both; the two part only
    // for a field that starts with "%" or "&".
    if (textLess("&H20", rec.SENDER_ADDR2))
        steps.push_back(PrintStep::line({l.cont, rec.SENDER_ADDR2}));
    if (textLess("$H20", rec.SENDER_ADDR3))
        steps.push_back(PrintStep::line({l.cont, rec.SENDER_ADDR3}));
    steps.push_back(PrintStep::line({l.name, rec.SENDER_NAME}));
    // The age's four bytes as stored, blanks included, with "歳" right after them.
    if (form.ITEM_SET != kItemSetWithoutJobAge)
        steps.push_back(PrintStep::line({l.age, rec.SENDER_AGE, l.years}));
    // A text comparison, as the item sets are one-digit texts: "1" to "3".
    if (textLess(form.ITEM_SET, kItemSetWithoutJob))
        steps.push_back(PrintStep::line({l.job, rec.SENDER_JOB}));
    if (form.ITEM_SET == kItemSetWithSex || form.ITEM_SET == kItemSetWithNation)
        steps.push_back(PrintStep::line({l.sex, rec.SENDER_SEX}));
    if (form.ITEM_SET == kItemSetWithNation)
        steps.push_back(PrintStep::line({l.nation, rec.SENDER_NATION}));
    steps.push_back(PrintStep::line({l.tel, rec.SENDER_TEL}));
    steps.push_back(PrintStep::emptyLine());

    if (!form.EDIT9.empty()) {
        const size_t n = lineCount(form.EDIT9);
        for (size_t i = 1; i <= n; ++i)
            steps.push_back(PrintStep::line({l.indent, std::string(lineAt(form.EDIT9, i))}));
    }
    return side;
}

void printSide(PRINT_SURFACE& surface, const PrintSide& side) {
    surface.setUnitTwips();
    surface.setFontSize(side.initialFontSize);
    surface.startDocument("PENKO");
    surface.startPage();
    for (const PrintStep& step : side.steps) {
        switch (step.kind) {
        case PrintStep::FontSize:
            surface.setFontSize(step.size);
            break;
        case PrintStep::Line:
            surface.printLine(step.texts);
            break;
        case PrintStep::EmptyLine:
            surface.printEmptyLine();
            break;
        }
    }
    surface.endPage();
    surface.endDocument();
}

} // namespace penko
