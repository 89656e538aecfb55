/*
 * Checks which fields analyseEntry takes from the text of a notice, and what SETTEI then does with
 * them on the main form. One table of CP932 texts and expected results is run twice, directly and
 * through a form on a fake platform. The text results are optionals, because a field left alone
 * and a field set to the empty text are different outcomes, and both runs tell them apart. The
 * remaining tests use random bytes, very long lines and texts of marker lines alone, where the
 * expected result is worked out from the text itself.
 */
#include <gtest/gtest.h>
#include <random>
#include <set>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/item_set.h"
#include "entry/settei.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

using test::FakePlatform;

// Lines given as readable text, joined with CR LF (no break after the last).
std::string text(std::initializer_list<std::string> lines) {
    // Without a final break the last argument is the last line of the text, which the cases with a
    // marker on the last line depend on. A case that needs a final break adds it by hand.
    std::string out;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it != lines.begin())
            out += "\r\n";
        out += *it;
    }
    return out;
}

// The quotes keep an empty text, shown as "", apart from an unset one. The conversion to UTF-8 is
// for readable failures.
std::string printable(const std::optional<std::string>& s) { return s ? "\"" + codec::toUtf8(*s) + "\"" : "(unset)"; }

// Compares field by field so that a failure names the field; the == at the end also covers
// whatever the list above it does not.
void expectSame(const SetteiResult& got, const SetteiResult& want) {
    EXPECT_EQ(printable(got.YUBINEDIT), printable(want.YUBINEDIT)) << "YUBINEDIT";
    // The bytes are compared too, because a text with a broken lead byte may not convert to UTF-8
    // one to one.
    EXPECT_EQ(got.YUBINEDIT, want.YUBINEDIT) << "YUBINEDIT bytes";
    EXPECT_EQ(printable(got.JUSYOEDIT), printable(want.JUSYOEDIT)) << "JUSYOEDIT";
    EXPECT_EQ(got.JUSYOEDIT, want.JUSYOEDIT) << "JUSYOEDIT bytes";
    EXPECT_EQ(printable(got.J1EDIT), printable(want.J1EDIT)) << "J1EDIT";
    EXPECT_EQ(printable(got.J2EDIT), printable(want.J2EDIT)) << "J2EDIT";
    EXPECT_EQ(printable(got.J3EDIT), printable(want.J3EDIT)) << "J3EDIT";
    EXPECT_EQ(printable(got.EDIT7), printable(want.EDIT7)) << "EDIT7";
    EXPECT_EQ(printable(got.EDIT8), printable(want.EDIT8)) << "EDIT8";
    EXPECT_EQ(got.EDIT8, want.EDIT8) << "EDIT8 bytes";
    EXPECT_EQ(printable(got.EDIT9), printable(want.EDIT9)) << "EDIT9";
    EXPECT_EQ(got.answerToggles, want.answerToggles) << "answer toggles";
    EXPECT_EQ(got.answerAsked, want.answerAsked) << "answer asked";
    EXPECT_EQ(printable(got.ITEM_SET), printable(want.ITEM_SET)) << "ITEM_SET";
    EXPECT_EQ(printable(got.TEXT5), printable(want.TEXT5)) << "TEXT5";
    EXPECT_EQ(printable(got.message), printable(want.message)) << "message";
    EXPECT_TRUE(got == want);
}

struct Case {
    const char* name;
    std::string text; // CP932
    SetteiResult want;
    // GoogleTest finds this by argument lookup and prints the case's name in place of the raw
    // bytes of the object.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// GCC 12 warns about the fields a designated initializer leaves out, which is
// the whole point of this table: they stay unset.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

std::vector<Case> cases() {
    // Code 1232 of the first case, byte by byte: 1 asks for an answer, 2 for a prize wish, 3 picks
    // the item set, 2 asks for a comment. So both placeholders are set, TEXT5 is 答え.希望賞品., the
    // labels of set 3 and コメント等, and the message names the prize and the comment but not the
    // answer.
    const std::string prize = sj("（希望賞品記入）"), comment = sj("（コメント等記入）");
    // Ends every expected message. The labels before it add up over the blocks, while TEXT5 shows
    // the last block that picked a set: 2211 followed by 1221 gives 作品等.希望賞品.希望賞品. in the message,
    // but 答え.希望賞品. and the labels of set 2 in TEXT5.
    const std::string please = sj("を記入してください。");
    // The middle part of TEXT5. An item byte outside 1 to 5, such as 0, 6 or a letter, leaves
    // ITEM_SET and TEXT5 unset, yet the other bytes of the same code still take effect.
    const std::string set1 = sj("住所.氏名.年令.職業.電話."), set3 = sj("住所.氏名.年令.職業.電話.性別.国籍.");
    // In the destination cases the line after the marker becomes the postal code in full-width
    // form, even if it is a marker itself. Up to four more lines fill JUSYOEDIT to J3EDIT. A
    // marker line among them ends the block and leaves the remaining fields unset; the end of the
    // text sets them to the empty text instead. That is why some cases expect "" and others leave
    // the field out.
    return {
        {"worked example",
         text({sj("【応募先】"), "100-0001", sj("東京都千代田区千代田1-1"), sj("株式会社ペンコ"), sj("懸賞係"),
               sj("●答え"), sj("ペンギン"), sj("■全"), "1232", sj("【締切】"), sj("2026年12月31日")}),
         {.YUBINEDIT = sj("１００－０００１"),
          .JUSYOEDIT = sj("東京都千代田区千代田1-1"),
          .J1EDIT = sj("株式会社ペンコ"),
          .J2EDIT = sj("懸賞係"),
          .EDIT7 = prize,
          .EDIT8 = sj("ペンギン"),
          .EDIT9 = comment,
          .answerAsked = true,
          .ITEM_SET = "3",
          .TEXT5 = sj("答え.希望賞品.") + set3 + sj("コメント等"),
          .message = sj("希望賞品.コメント等") + please}},
        {"no marker lines", text({sj("プレゼント！"), sj("答え：ペンギン"), sj("応募先 〒100-0001"), "1232"}), {}},
        {"markers not at the start of their line",
         text({" " + sj("【答え】"), "x", sj("　●応募先"), "100-0001", "a" + sj("■全"), "1232"}),
         {}},
        {"a line of one character is no marker", text({sj("【"), "1232", "\x81"}), {}},
        {"answer marker followed by a marker",
         text({sj("【答え】"), sj("■全"), "1111"}),
         {.answerAsked = true, .ITEM_SET = "1", .TEXT5 = sj("答え.") + set1}},
        {"answer marker followed by an opener line of no family",
         text({sj("［答］"), sj("［締切］"), sj("ペンギン")}),
         {}},
        {"answer block takes its first line only",
         text({sj("●答"), sj("ペンギン"), sj("コアラ"), sj("ラッコ")}),
         {.EDIT8 = sj("ペンギン")}},
        {"last answer block wins, an empty answer line included",
         text({sj("■答"), "A", sj("【答】"), "", "B"}),
         {.EDIT8 = ""}},
        {"destination followed by a marker takes it as the postal code",
         text({sj("【応募先】"), sj("【答え】"), sj("ペンギン"), "x", sj("●締切")}),
         {.YUBINEDIT = sj("【答え】"), .JUSYOEDIT = sj("ペンギン"), .J1EDIT = "x"}},
        {"empty line inside a destination block",
         text({sj("［応］"), "1000001", sj("住所一"), "", sj("住所三"), sj("住所四")}),
         {.YUBINEDIT = sj("１０００００１"),
          .JUSYOEDIT = sj("住所一"),
          .J1EDIT = "",
          .J2EDIT = sj("住所三"),
          .J3EDIT = sj("住所四")}},
        {"six value lines, then a marker",
         text({sj("■応募"), "123-4567", "A", "B", "C", "D", "E", sj("●答"), "ans"}),
         {.YUBINEDIT = sj("１２３－４５６７"),
          .JUSYOEDIT = "A",
          .J1EDIT = "B",
          .J2EDIT = "C",
          .J3EDIT = "D",
          .EDIT8 = "ans"}},
        {"the line right after four address lines is examined as a marker",
         text({sj("●応"), "1", "A", "B", "C", "D", sj("●答"), "ans"}),
         {.YUBINEDIT = sj("１"), .JUSYOEDIT = "A", .J1EDIT = "B", .J2EDIT = "C", .J3EDIT = "D", .EDIT8 = "ans"}},
        {"half-width postal code with kana and marks",
         text({sj("【応】"), "\xB6\xDE\xCA\xDF\xB3\xDE~\\ \x7F\x01", "x"}),
         {.YUBINEDIT = sj("ガパウ゛￣￥　　■"), .JUSYOEDIT = "x", .J1EDIT = "", .J2EDIT = "", .J3EDIT = ""}},
        {"full-width code digits select nothing", text({sj("【全】"), sj("１２３２")}), {}},
        {"code 2110",
         text({sj("【全】"), "2110"}),
         {.answerToggles = 1, .ITEM_SET = "1", .TEXT5 = sj("作品等.") + set1, .message = sj("作品等.") + please}},
        {"code of three bytes 113",
         text({sj("●全"), "113"}),
         {.answerAsked = true, .ITEM_SET = "3", .TEXT5 = sj("答え.") + set3}},
        {"code of one byte 1", text({sj("●全"), "1"}), {.answerAsked = true}},
        {"requirements marker on the last line", text({"x", sj("●全")}), {}},
        {"item byte 0",
         text({sj("［全］"), "2202"}),
         {.EDIT7 = prize, .EDIT9 = comment, .answerToggles = 1, .message = sj("作品等.希望賞品.コメント等") + please}},
        {"item byte a letter",
         text({sj("［全］"), "12a2"}),
         {.EDIT7 = prize, .EDIT9 = comment, .answerAsked = true, .message = sj("希望賞品.コメント等") + please}},
        {"item byte 6 and kind 3",
         text({sj("［全］"), "3262"}),
         {.EDIT7 = prize, .EDIT9 = comment, .message = sj("希望賞品.コメント等") + please}},
        {"two requirements blocks with prize 2",
         text({sj("【全】"), "2211", sj("●全"), "1221"}),
         {.EDIT7 = prize,
          .answerToggles = 1,
          .answerAsked = true,
          .ITEM_SET = "2",
          .TEXT5 = sj("答え.希望賞品.住所.氏名.年令.職業.電話.性別."),
          .message = sj("作品等.希望賞品.希望賞品.") + please}},
        {"the label prefix is set anew by every block, the comment note is kept",
         text({sj("【全】"), "1112", sj("【全】"), "x05", sj("【全】"), "9"}),
         {.EDIT9 = comment,
          .answerAsked = true,
          .ITEM_SET = "5",
          .TEXT5 = sj("住所.氏名.電話.コメント等"),
          .message = sj("コメント等") + please}},
        {"two work blocks toggle twice",
         text({sj("■全"), "2", sj("■全"), "2"}),
         {.answerToggles = 2, .message = sj("作品等.") + please}},
        {"destination marker on the last line",
         text({"x", sj("【応募先】")}),
         {.YUBINEDIT = "", .JUSYOEDIT = "", .J1EDIT = "", .J2EDIT = "", .J3EDIT = ""}},
        {"destination marker before a final break",
         sj("【応募先】") + "\r\n",
         {.YUBINEDIT = "", .JUSYOEDIT = "", .J1EDIT = "", .J2EDIT = "", .J3EDIT = ""}},
        {"answer marker on the last line", text({sj("■答")}), {.EDIT8 = ""}},
        {"lead byte as the last byte of a line",
         text({sj("【応"), "100\x81", sj("住所") + "\x88", sj("●答"), "x\x82", sj("【") + "\x93", "1232"}),
         {.YUBINEDIT = sj("１００■"), .JUSYOEDIT = sj("住所") + "\x88", .EDIT8 = "x\x82"}},
        {"lone lead byte after an answer marker is no opener", text({sj("●答"), "\x81"}), {.EDIT8 = "\x81"}},
        {"a lone LF is no line break", "x\n" + sj("【答】") + "\r\nA", {}},
    };
}

// Holds no state of its own; it lets the two tests below share one table through a single
// instantiation.
class SetteiTable : public ::testing::TestWithParam<Case> {};

// Calls the analysis with no form involved, so a case that fails here as well points to the
// analysis and not to how SETTEI applies it.
TEST_P(SetteiTable, AnalysisGivesTheFieldsOfTheText) {
    const Case& c = GetParam();
    expectSame(analyseEntry(c.text), c.want);
}

// The same table through SETTEI on the form: the fields start with a mark so
// that an unset field and one set to the empty text differ.
TEST_P(SetteiTable, SetteiAppliesItToTheForm) {
    const Case& c = GetParam();
    // The platform and the folder are declared before the form, so they are destroyed after it.
    FakePlatform platform;
    test::TempFolder folder;
    MainForm form(platform, folder.path());
    // The same order as want below, as one index runs through both.
    const char* names[] = {"YUBINEDIT", "JUSYOEDIT", "J1EDIT", "J2EDIT", "J3EDIT", "EDIT7", "EDIT8", "EDIT9"};
    for (const char* n : names)
        platform.get(n).setText("untouched");
    // A known start for what SETTEI may change: item set 1 with its label, and answer kind 1 with
    // 答. An unset result has to leave exactly these values behind.
    form.ITEM_SET = "1";
    form.TEXT5.setText(itemSetTexts("1")->label);
    form.ANSWER_KIND = "1";
    form.TEXT4.setText(sj("答"));
    form.EDIT10.setText(c.text);
    // Taken before the call, to show afterwards that SETTEI leaves this field alone.
    const std::string medit = form.MEDIT.text();

    form.SETTEI();

    const std::optional<std::string>* want[] = {&c.want.YUBINEDIT, &c.want.JUSYOEDIT, &c.want.J1EDIT, &c.want.J2EDIT,
                                                &c.want.J3EDIT,    &c.want.EDIT7,     &c.want.EDIT8,  &c.want.EDIT9};
    // An unset result expects the mark put in above; a result set to the empty text expects an
    // empty field.
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(platform.get(names[i]).text(), want[i]->value_or("untouched")) << names[i];
    // Each work block switches between the two kinds, so only the parity counts: from kind 1, one
    // toggle ends at 2, and the two toggles of the case with two work blocks end at 1 again.
    const bool work = c.want.answerToggles % 2 == 1;
    EXPECT_EQ(form.ANSWER_KIND, work ? "2" : "1");
    EXPECT_EQ(form.TEXT4.text(), sj(work ? "作品" : "答"));
    EXPECT_EQ(form.ITEM_SET, c.want.ITEM_SET.value_or("1"));
    EXPECT_EQ(form.TEXT5.text(), c.want.TEXT5.value_or(itemSetTexts("1")->label));
    // The source text must come through unchanged. It is compared up to the first NUL; without
    // one, find returns npos and substr takes the whole text.
    EXPECT_EQ(form.EDIT10.text(), c.text.substr(0, c.text.find('\0')));
    EXPECT_EQ(form.MEDIT.text(), medit);
    const auto& messages = platform.fakeDialogs().messages;
    if (c.want.message) {
        // Stops the test here if there is no dialog, as the lines below read the first one.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, sj("記入事項"));
        EXPECT_EQ(messages[0].text, *c.want.message);
        EXPECT_EQ(messages[0].buttons, Buttons::Ok);
        EXPECT_EQ(messages[0].icon, Icon::Information);
    } else {
        // Without a message no dialog may appear at all, not even an empty one.
        EXPECT_TRUE(messages.empty());
    }
}

// GoogleTest takes only ASCII letters, digits and underscores in a test name, so all else becomes
// an underscore. The results must be unique: two case names may not differ in punctuation alone.
// The cast is there because isalnum is undefined for negative values.
INSTANTIATE_TEST_SUITE_P(Entries, SetteiTable, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string name;
    for (char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Bad input: whatever the bytes, the scan ends and everything it sets comes
// from the text: a field is one of the text's lines (or the empty line past
// its end), the postal code the full-width form of one, the placeholders and
// the item set only the fixed ones. The texts are random bytes mixed with
// marker lines, opener bytes and break pieces, so blocks open and end in
// every odd place (the sanitizer build checks the reads).
TEST(SetteiBadInput, BinaryBytesEndTheScan) {
    // Markers carry a leading break so that they land at the start of a line, where they count.
    // The plain break is listed twice to be drawn twice as often, and the lone CR and LF must not
    // split a line.
    const std::string pieces[] = {"\r\n" + sj("【応】"),
                                  "\r\n" + sj("［答］"),
                                  "\r\n" + sj("●全") + "\r\n",
                                  "\r\n" + sj("■応"),
                                  "\r\n" + sj("【"),
                                  "\x81",
                                  "\r\n\x81\x79",
                                  "\r\nx2122",
                                  "\r\nx1215",
                                  "\r\n",
                                  "\r\n",
                                  "\r",
                                  "\n",
                                  ""};
    // The fixed seed gives the same texts on every run, so a round named in a failure can be
    // repeated.
    std::mt19937 rng(7);
    int roundsThatSetAField = 0;
    for (int round = 0; round < 400; ++round) {
        std::string s;
        const size_t parts = rng() % 60;
        for (size_t i = 0; i < parts; ++i) {
            // About one part in three is a piece from the list; the others are runs of 0 to 5
            // random bytes.
            if (rng() % 3 == 0)
                s += pieces[rng() % std::size(pieces)];
            else
                for (size_t n = rng() % 6; n > 0; --n)
                    s += static_cast<char>(rng() % 256);
        }
        std::set<std::string> lines = {""}; // past the end every line is empty
        // Splits the text independently of the code under test, at CR LF alone. "a\r\nb" gives "a"
        // and "b", next to the empty line that is always in the set.
        for (size_t start = 0;;) {
            const size_t br = s.find("\r\n", start);
            lines.insert(s.substr(start, br == std::string::npos ? std::string::npos : br - start));
            if (br == std::string::npos)
                break;
            start = br + 2;
        }
        // Built with toFullWidth itself, so this checks which line the postal code came from and
        // not the conversion, which the table covers.
        std::set<std::string> postal;
        for (const std::string& l : lines)
            postal.insert(toFullWidth(l));

        SCOPED_TRACE("round " + std::to_string(round));
        const SetteiResult r = analyseEntry(s);
        // These five are copied from the text as they are, so each must equal a whole line byte
        // for byte.
        for (const auto* field : {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT, &r.EDIT8}) {
            if (*field) {
                EXPECT_TRUE(lines.count(**field)) << printable(*field) << " is no line of the text";
            }
        }
        if (r.YUBINEDIT) {
            EXPECT_TRUE(postal.count(*r.YUBINEDIT)) << printable(r.YUBINEDIT);
        }
        EXPECT_TRUE(!r.EDIT7 || *r.EDIT7 == sj("（希望賞品記入）")) << printable(r.EDIT7);
        EXPECT_TRUE(!r.EDIT9 || *r.EDIT9 == sj("（コメント等記入）")) << printable(r.EDIT9);
        EXPECT_TRUE(!r.ITEM_SET || (r.ITEM_SET->size() == 1 && (*r.ITEM_SET)[0] >= '1' && (*r.ITEM_SET)[0] <= '5'))
            << printable(r.ITEM_SET);
        // The item set and its label are set together or not at all; one alone would leave the
        // form showing a label that does not fit its set.
        EXPECT_EQ(r.ITEM_SET.has_value(), r.TEXT5.has_value());
        EXPECT_LE(static_cast<size_t>(r.answerToggles), lines.size());
        // Counts the rounds that reached a destination, an answer or a requirements block with a
        // valid item set.
        if (r.YUBINEDIT || r.EDIT8 || r.ITEM_SET)
            ++roundsThatSetAField;
    }
    // The texts must reach the blocks, or the checks above see nothing.
    EXPECT_GT(roundsThatSetAField, 100);
}

TEST(SetteiBadInput, LongLinesAreTakenWhole) {
    // One byte per character in CP932 but two in the full-width form, which is why 30000 bytes
    // become 60000 below.
    const std::string kana(30000, '\xB1'); // ｱ
    const std::string big(30000, 'x');
    // The answer marker ends the destination after one address line, so J1EDIT stays unset. The
    // last line ends the text on a lone lead byte, which must be kept without reading a second
    // byte.
    SetteiResult r = analyseEntry(text({sj("【応】"), kana, big, sj("●答"), big + "\x81"}));
    ASSERT_TRUE(r.YUBINEDIT);
    EXPECT_EQ(r.YUBINEDIT->size(), 60000u);
    EXPECT_EQ(r.YUBINEDIT->substr(0, 2), sj("ア"));
    EXPECT_EQ(r.JUSYOEDIT, big);
    EXPECT_FALSE(r.J1EDIT);
    EXPECT_EQ(r.EDIT8, big + "\x81");
}

// 32000 bytes of marker lines: each family's run has a result that follows
// from the line numbering alone.
TEST(SetteiBadInput, TextOfMarkerLinesOnly) {
    // Puts the break between the lines and not after the last, so the text ends directly on a
    // marker.
    auto repeated = [](const std::string& marker, size_t lines) {
        std::string s;
        for (size_t i = 0; i < lines; ++i)
            s += (i ? "\r\n" : "") + marker;
        return s;
    };
    const size_t n = 32000 / 6; // 4 bytes of marker and 2 of break per line
    // Each answer marker is followed by an opener line, so only the last
    // one, reading past the end, sets the answer (to the empty text).
    EXPECT_TRUE(analyseEntry(repeated(sj("【答"), n)) == SetteiResult{.EDIT8 = ""});
    // Each requirements code is a marker line: its bytes select nothing.
    EXPECT_TRUE(analyseEntry(repeated(sj("■全"), n)) == SetteiResult{});
    // A destination marker takes the next marker line as its postal code and
    // ends at the one after; the last block reaches past the end.
    for (size_t lines : {n, n + 1}) {
        SetteiResult r = analyseEntry(repeated(sj("●応"), lines));
        EXPECT_EQ(r.YUBINEDIT, lines % 2 == 0 ? sj("●応") : "");
        EXPECT_EQ(r.J3EDIT, "");
    }
    // All twelve in turn.
    std::string mixed;
    // The four openers with each of the three families, so that every kind of block is followed by
    // others.
    const char* all[] = {"【答", "［答", "●答", "■答", "【応", "［応", "●応", "■応", "【全", "［全", "●全", "■全"};
    for (size_t i = 0; mixed.size() < 32000; ++i)
        mixed += sj(all[i % 12]) + "\r\n";
    // Each line has 6 bytes, so the loop stops at 32004. Cutting to 32000 takes off the last break
    // and one character, and the text ends on an opener alone.
    mixed.resize(32000);
    SetteiResult r = analyseEntry(mixed);
    // The line after each requirements marker is another marker without any digit, so nothing is
    // asked for and there is nothing to tell the user.
    EXPECT_FALSE(r.message);
}

} // namespace
} // namespace penko
