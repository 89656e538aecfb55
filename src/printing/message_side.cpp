// The message side: the answer or work, the prize and the sender's
// particulars.
#include "common/codec.h"
#include "common/sjis.h"
#include "printing/side_lines.h"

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

} // namespace

PrintSide messageSide(const FormState& form, const PROFILE_REC_T& rec, int fontAddr) {
    const Labels& l = labels();
    PrintSide side;
    side.initialFontSize = fontAddr;
    auto& steps = side.steps;
    appendEmptyLines(steps, 4);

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

} // namespace penko
