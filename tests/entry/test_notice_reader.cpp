/*
 * Runs plain contest notices through proposeMarks and checks that the marked text it returns gives
 * the right postal code, address lines, answer and requirements. Many tests follow the whole path:
 * the proposal's text goes on to analyseEntry, and the resulting form fields are compared with
 * what the notice should yield. The corpus tests work over noticeCorpus with corpusPostal as the
 * dictionary, while the case tables pass nullptr or a small dictionary to look at one rule at a
 * time. Literals here are UTF-8 and the reader's text is Shift_JIS, so values are converted before
 * they are compared. Some tests pick corpus notices by position and therefore depend on the corpus
 * order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "common/codec.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "entry/deadline.h"
#include "entry/notice_corpus.h"
#include "entry/notice_reader.h"
#include "entry/settei.h"

namespace penko {
namespace {

using test::corpusPostal;
using test::notice;
using test::noticeCorpus;

// Turns the reader's Shift_JIS text into UTF-8, so it can be compared with the plain literals in
// this source and read in a failure message.
std::string u8(std::string_view s) { return codec::toUtf8(s); }

// The path starts at the source tree's root, so the samples are found whatever directory the test
// binary is started from.
std::string example(const char* name) {
    return readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / name);
}

// The fields the form gets when the analysis reads the proposal.
struct FormFields {
    // Full-width with a hyphen, for example "１５０－０００１", unlike NoticeProposal::postalCode, which
    // holds bare digits such as "1500001".
    std::string code; // the postal code as YUBINEDIT holds it, empty when unset
    // The set address fields in form order, starting with JUSYOEDIT. Unset fields leave no gap, so
    // the list shows the order of the values but not which field held each one.
    std::vector<std::string> lines;
    std::optional<std::string> answer;
    // '0' stands for "none" in both, which is why the tally treats any other character as a
    // proposed or expected value.
    char items = '0', kind = '0';
    bool prize = false, comment = false;
};

// Reads the proposal's text with the analysis instead of trusting the proposal's own members, so a
// value counts only if the marks written around it really work. The kind is the exception: it
// comes from the proposal's code.
FormFields formFields(const NoticeProposal& p) {
    const SetteiResult r = analyseEntry(p.text);
    FormFields f;
    f.code = r.YUBINEDIT.value_or("");
    for (const auto* field : {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT})
        if (*field)
            f.lines.push_back(**field);
    f.answer = r.EDIT8;
    f.items = r.ITEM_SET ? (*r.ITEM_SET)[0] : '0';
    // The first digit of the proposal's code is the kind. An empty code is mapped to '0' first,
    // because there is no character to read.
    f.kind = p.code.empty() ? '0' : p.code[0];
    f.prize = r.EDIT7.has_value();
    f.comment = r.EDIT9.has_value();
    return f;
}

// Brings a corpus entry into the same shape and encoding as formFields, so that the two can be
// compared with plain ==.
FormFields expectedFields(const test::CorpusNotice& n) {
    FormFields f;
    // An empty code string means that no destination is expected, and f.code then stays empty.
    if (*n.code) {
        const std::string c = n.code;
        // The corpus stores bare digits and the form a full-width code: "1500001" is split after
        // the third digit into "150-0001" and widened to "１５０－０００１".
        f.code = toFullWidth(c.substr(0, 3) + "-" + c.substr(3));
    }
    for (const char* l : n.lines)
        f.lines.push_back(codec::fromUtf8(l));
    // A null answer means that none is expected. It must stay an unset optional, since an empty
    // string would count as an expected value.
    if (n.answer)
        f.answer = codec::fromUtf8(n.answer);
    f.items = n.items;
    f.kind = n.kind;
    f.prize = n.prize;
    f.comment = n.comment;
    return f;
}

// One field's tally: a proposed value is right or wrong; an expected value
// that is not proposed right is missed.
struct Tally {
    int right = 0, wrong = 0, missed = 0;
    // With nothing proposed there is nothing wrong, so the ratio is 1.0 and not a division by
    // zero. A field that is never proposed therefore has full precision, and its recall has to
    // show the loss.
    double precision() const { return right + wrong ? double(right) / (right + wrong) : 1.0; }
    // A field that no notice expects scores 1.0. With 9 right and 1 missed the recall is 0.9,
    // which just meets the limit used below.
    double recall() const { return right + missed ? double(right) / (right + missed) : 1.0; }
};

// Adds one notice's outcome for one field. A value proposed where another was expected counts
// twice, as wrong and as missed, but is listed once in misses. A field neither proposed nor
// expected leaves the tally alone, so absent values do not raise the scores.
template <typename T>
void count(Tally& t, bool proposed, bool expected, const T& got, const T& want, std::vector<std::string>& misses,
           const std::string& what) {
    if (proposed && expected && got == want) {
        ++t.right;
        return;
    }
    if (proposed)
        ++t.wrong;
    if (expected)
        ++t.missed;
    if (proposed || expected)
        misses.push_back(what);
}

// Precision and recall per field over the whole corpus; every miss is
// printed with its notice, so a change to the reader shows what it costs.
TEST(NoticeCorpus, PrecisionAndRecallPerField) {
    // Ratios over a handful of notices would say little, so a shrunken corpus stops the test
    // before anything is scored.
    ASSERT_GE(noticeCorpus().size(), 30u);
    // The order here must match the indexes of t in the loop below, since the report and the
    // failure messages pair names[i] with t[i].
    const char* names[] = {"postal code", "address lines", "answer", "item set", "kind", "prize flag", "comment flag"};
    Tally t[7];
    std::vector<std::string> misses;
    for (const auto& n : noticeCorpus()) {
        const NoticeProposal p = proposeMarks(notice(n.text), &corpusPostal());
        // A notice that already counts as marked would come back without a proposal, and its
        // fields would say nothing about the reader.
        ASSERT_FALSE(p.alreadyMarked) << n.name;
        const FormFields got = formFields(p), want = expectedFields(n);
        const std::string at = std::string(" in \"") + n.name + "\"";
        count(t[0], !got.code.empty(), !want.code.empty(), got.code, want.code, misses, "postal code" + at);
        count(t[1], !got.lines.empty(), !want.lines.empty(), got.lines, want.lines, misses, "address lines" + at);
        count(t[2], got.answer.has_value(), want.answer.has_value(), got.answer, want.answer, misses, "answer" + at);
        count(t[3], got.items != '0', want.items != '0', got.items, want.items, misses, "item set" + at);
        count(t[4], got.kind != '0', want.kind != '0', got.kind, want.kind, misses, "kind" + at);
        // For the flags the value is also the "proposed" condition. A flag set on one side only is
        // thus either wrong or missed, never both.
        count(t[5], got.prize, want.prize, got.prize, want.prize, misses, "prize flag" + at);
        count(t[6], got.comment, want.comment, got.comment, want.comment, misses, "comment flag" + at);
    }
    std::ostringstream report;
    report << "notices: " << noticeCorpus().size() << "\n";
    for (int i = 0; i < 7; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "%-14s precision %.3f (%d/%d)  recall %.3f (%d/%d)\n", names[i],
                      t[i].precision(), t[i].right, t[i].right + t[i].wrong, t[i].recall(), t[i].right,
                      t[i].right + t[i].missed);
        report << line;
    }
    for (const std::string& m : misses)
        report << "miss: " << m << "\n";
    // Printed on success too, so the scores can be followed from run to run while they are still
    // above the limits.
    std::printf("%s", report.str().c_str());
    // A wrong destination wastes a card: the destination is never guessed.
    EXPECT_EQ(t[0].wrong, 0) << report.str();
    EXPECT_EQ(t[1].wrong, 0) << report.str();
    EXPECT_EQ(t[2].wrong, 0) << report.str();
    for (int i = 0; i < 7; ++i) {
        EXPECT_GE(t[i].precision(), 0.9) << names[i] << "\n" << report.str();
        EXPECT_GE(t[i].recall(), 0.9) << names[i] << "\n" << report.str();
    }
}

TEST(NoticeSamples, TheSampleNoticeGetsItsDestinationAndCode) {
    // No dictionary is passed, so the destination has to come from the notice's own wording and
    // layout.
    const NoticeProposal p = proposeMarks(example("kenshou.txt"), nullptr);
    ASSERT_FALSE(p.alreadyMarked);
    const SetteiResult r = analyseEntry(p.text);
    EXPECT_EQ(u8(r.YUBINEDIT.value_or("-")), "１５０－０００１");
    EXPECT_EQ(u8(r.JUSYOEDIT.value_or("-")), "東京都渋谷区神宮前２－４－６");
    EXPECT_EQ(u8(r.J1EDIT.value_or("-")), "例示百貨店　販売促進部　「冬の福袋」係");
    EXPECT_FALSE(r.J2EDIT);
    EXPECT_FALSE(r.J3EDIT);
    EXPECT_FALSE(r.EDIT8) << "the notice has no answer";
    EXPECT_EQ(r.ITEM_SET, "4");
    EXPECT_EQ(r.EDIT7, prizePlaceholder());
    EXPECT_FALSE(r.EDIT9);
    // The digits agree with the fields checked above: no kind, '2' for the prize, item set '4' and
    // no comment.
    EXPECT_EQ(p.code, "0240");
    // The rest of the notice stays as it was, the deadline included.
    EXPECT_NE(p.text.find(sj("締切　2026年12月25日（金）当日消印有効")), std::string::npos);
    // Pins the net growth of the text at three lines. A change in how the proposal lays out its
    // marks will show up here first.
    EXPECT_EQ(lineCount(p.text), lineCount(example("kenshou.txt")) + 3);
    // The check is told that no answer was found.
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_EQ(u8(p.notes[0]), "答えは見つかりませんでした。");
}

// The full-auto sample's entries with only their marks' brackets taken off
// ("【答え】" becomes "答え") give the marks they had.
TEST(NoticeSamples, FullAutoEntriesWithoutBracketsGiveTheirMarksBack) {
    // Line ends are made CRLF before cutting, and the stripped entry is joined with CRLF again
    // below, so brackets are the one intended difference between the two texts.
    const std::string file = lfToCrlf(example("zenjidou.txt"));
    // Each opener, closer and family character takes two bytes in Shift_JIS. The byte offsets 0
    // and 2 and the erase lengths of 2 below rely on that.
    const std::string openers[] = {sj("【"), sj("［"), sj("●"), sj("■")};
    const std::string closers[] = {sj("】"), sj("］")};
    const std::string families[] = {sj("答"), sj("応"), sj("全")};
    int entries = 0;
    // Each cut hands its line and offset to the next call. The loop has no condition of its own:
    // the last entry also carries text to check, so cut.end is tested after the body has run.
    for (EntryCut cut = stepEntry(file, 1);; cut = stepEntry(file, cut.line, cut.offset)) {
        const std::string& entry = cut.text;
        std::string plain;
        for (size_t n = 1; n <= lineCount(entry); ++n) {
            std::string line(lineAt(entry, n));
            // A marker line needs an opener and a family character at its very start, which makes
            // four bytes. "【答え】" qualifies, while a line with 答 further along is left as it is.
            const bool marker = line.size() >= 4 &&
                                std::any_of(std::begin(openers), std::end(openers),
                                            [&](const std::string& o) { return line.compare(0, 2, o) == 0; }) &&
                                std::any_of(std::begin(families), std::end(families),
                                            [&](const std::string& f) { return line.compare(2, 2, f) == 0; });
            if (marker) {
                line.erase(0, 2);
                // The closer is searched for, as its distance from the opener varies with the
                // mark's wording. Lines opened with ● or ■ normally have none, and then nothing
                // more is erased.
                for (const std::string& c : closers)
                    if (const size_t at = line.find(c); at != std::string::npos)
                        line.erase(at, 2);
            }
            plain += (n > 1 ? "\r\n" : "") + line;
        }
        // The entry's own marks must work to begin with. Otherwise the analysis of it would be no
        // standard to hold the proposal to.
        ASSERT_TRUE(hasWorkingMarks(entry)) << u8(entry);
        const NoticeProposal p = proposeMarks(plain, &corpusPostal());
        ASSERT_FALSE(p.alreadyMarked) << u8(plain);
        const SetteiResult want = analyseEntry(entry), got = analyseEntry(p.text);
        // Compares the complete results. The two field checks after it repeat part of this so that
        // a difference there is reported by field.
        EXPECT_TRUE(got == want) << "entry " << entries << "\n" << u8(p.text);
        EXPECT_EQ(got.JUSYOEDIT, want.JUSYOEDIT);
        EXPECT_EQ(got.J3EDIT, want.J3EDIT);
        ++entries;
        if (cut.end)
            break;
    }
    // Guards the loop itself: if the cutter merged or split entries, the comparisons above could
    // still pass on the wrong pieces.
    EXPECT_EQ(entries, 6);
}

struct MarkedCase {
    const char* name;
    const char* text;
    // Expected both from hasWorkingMarks and from NoticeProposal::alreadyMarked, which have to
    // agree on every case.
    bool marked;
};

// Only marks that work as the analysis's own stop the proposal; headings
// that look like marks but carry prose do not.
TEST(NoticeMarks, TextsWhoseMarksAlreadyWorkAreLeftAlone) {
    // The true cases have a heading alone on its line and a fitting value beneath it. A value on
    // the heading's own line, a sentence below it or a missing postal line makes a case false. So
    // does a destination block that works while the notice also asks for a 川柳 the proposal still
    // has to mark.
    const MarkedCase cases[] = {
        {"destination block", "【応募先】\n100-0001\n東京都千代田区千代田１－１\n見本係\n", true},
        {"destination with a postal mark", "■応募先\n〒100-0001\n東京都千代田区千代田１－１\n", true},
        {"answer block", "●答え\nチョコレート\n", true},
        {"requirements block", "［全］\n1212\n", true},
        {"method heading and a sentence", "■応募方法\nはがきに住所・氏名を書いて送ってください。\n", false},
        {"destination heading with its value on the line", "【応募先】〒530-0001 大阪府大阪市北区梅田1-1-1 見本係\n",
         false},
        {"answer heading and a sentence", "■答え方\n答えをはがきに書いて送ってください。\n", false},
        {"all-entrants heading", "■全員プレゼント\n応募者全員に差し上げます\n", false},
        {"destination marker without a postal line", "【応募先】\n東京都千代田区千代田１－１\n見本係\n", false},
        {"a working destination, and a work the proposal adds",
         "【応募宛先】\n〒990-0039\n山形市香澄町2丁目3-5\n見本会 "
         "川柳係\n【締切】\n10月31日\nはがきに川柳、住所、氏名を書いて\n",
         false},
        {"a heading of the family before it takes the code line as its own",
         "■応募期間　8月1日～9月30日\n■応募先\n〒231-0023\n横浜市中区山下町28-4\n見本会 川柳係\n", false},
    };
    for (const auto& c : cases) {
        const std::string text = notice(c.text);
        EXPECT_EQ(hasWorkingMarks(text), c.marked) << c.name;
        const NoticeProposal p = proposeMarks(text, nullptr);
        EXPECT_EQ(p.alreadyMarked, c.marked) << c.name;
        if (c.marked) {
            // A marked text must come back byte for byte, with the single note as the only sign
            // that it was looked at.
            EXPECT_EQ(p.text, text) << c.name;
            EXPECT_EQ(p.notes, std::vector<std::string>{alreadyMarkedMessage()});
            EXPECT_EQ(u8(alreadyMarkedMessage()), "この文章にはすでに印が付いています。");
        }
    }
}

// The proposal is itself a text whose marks work: proposing again changes
// nothing. And headings that begin like marks are gone from it.
TEST(NoticeMarks, ProposalsAreMarkedOnceAndKeepOnlyTheirOwnMarks) {
    for (const auto& n : noticeCorpus()) {
        const NoticeProposal p = proposeMarks(notice(n.text), &corpusPostal());
        // Without a proposed mark there is nothing for a second pass to recognise, so such notices
        // are left out.
        if (p.marked.empty())
            continue;
        EXPECT_TRUE(hasWorkingMarks(p.text, &corpusPostal())) << n.name;
        EXPECT_TRUE(proposeMarks(p.text, &corpusPostal()).alreadyMarked) << n.name;
        for (size_t i = 1; i <= lineCount(p.text); ++i) {
            const std::string line(lineAt(p.text, i));
            // MarkedLine::line counts from 0 and lineAt from 1, hence the + 1.
            const bool own = std::any_of(p.marked.begin(), p.marked.end(),
                                         [&](const NoticeProposal::MarkedLine& m) { return m.line + 1 == i; });
            // Four bytes are two Shift_JIS characters, the opener and the family character, for
            // example "【答". On a shorter line substr returns what there is, which then matches
            // none of the marks.
            const std::string mark = line.substr(0, 4);
            const bool markLike = mark == sj("【答") || mark == sj("【応") || mark == sj("【全") ||
                                  mark == sj("［答") || mark == sj("［応") || mark == sj("［全") || mark == sj("●答") ||
                                  mark == sj("●応") || mark == sj("●全") || mark == sj("■答") || mark == sj("■応") ||
                                  mark == sj("■全");
            // Reads as "if it looks like a mark, the proposal put it there". Lines of the
            // proposal's own that do not begin this way are fine too.
            EXPECT_TRUE(own || !markLike) << n.name << ": " << u8(line);
        }
    }
}

TEST(NoticeMarks, MarkLikeHeadingsAreMadePlain) {
    // The notices are chosen by position, so adding one to the corpus ahead of these would make
    // the test look at other texts. Append new notices at the end.
    const NoticeProposal p = proposeMarks(notice(noticeCorpus()[16].text), &corpusPostal());
    EXPECT_NE(u8(p.text).find("「応募方法」"), std::string::npos) << u8(p.text);
    EXPECT_NE(u8(p.text).find("「全員プレゼント」"), std::string::npos) << u8(p.text);
    const NoticeProposal r = proposeMarks(notice(noticeCorpus()[17].text), &corpusPostal());
    // The line keeps its wording but starts with ◆, which is not among the four openers that the
    // test above treats as mark-like.
    EXPECT_NE(u8(r.text).find("◆応募券３枚をはがきに貼ってご応募ください。"), std::string::npos) << u8(r.text);
    const NoticeProposal q = proposeMarks(notice(noticeCorpus()[14].text), &corpusPostal());
    EXPECT_NE(u8(q.text).find("「応募期間」2026年1月10日～2月28日（当日消印有効）"), std::string::npos) << u8(q.text);
}

TEST(NoticeMarks, ParticularsNoSetHoldsAreNamedForTheCheck) {
    const NoticeProposal p = proposeMarks(notice(noticeCorpus()[15].text), &corpusPostal());
    // The particular is reported twice: as a bare name in unheldParticulars, and inside 「」 in the
    // note for the user.
    ASSERT_EQ(p.unheldParticulars.size(), 1u);
    EXPECT_EQ(u8(p.unheldParticulars[0]), "メールアドレス");
    EXPECT_NE(std::find(p.notes.begin(), p.notes.end(),
                        sj("「メールアドレス」は記入事項の組にありません。葉書に手で書き添えてください。")),
              p.notes.end());
}

// The dictionary decides between candidates: without it the first address
// of the rejected notice would be taken; with it nothing is.
TEST(NoticeDestination, TheDictionaryRejectsAndWithoutItNothingIsChecked) {
    const std::string text = notice(noticeCorpus()[20].text);
    EXPECT_TRUE(proposeMarks(text, &corpusPostal()).postalCode.empty());
    // The same notice gives a code as soon as no dictionary is passed, which shows that the empty
    // result above comes from the dictionary and not from a failure to find the address.
    EXPECT_EQ(proposeMarks(text, nullptr).postalCode, "1500002");
    const NoticeProposal p = proposeMarks(text, &corpusPostal());
    EXPECT_NE(std::find(p.notes.begin(), p.notes.end(),
                        sj("〒150-0002 の宛先は郵便番号辞書と合わないため、印を付けませんでした。")),
              p.notes.end());
}

TEST(NoticeDestination, EntryAddressWinsOverTheInquiryOnEitherSide) {
    // With no dictionary to settle it, the choice between the two addresses in these notices rests
    // on the text around them.
    for (size_t i : {2u, 3u}) {
        const auto& n = noticeCorpus()[i];
        const NoticeProposal p = proposeMarks(notice(n.text), nullptr);
        EXPECT_EQ(p.postalCode, n.code) << n.name;
        // Stops before destination[0] is read from an empty list.
        ASSERT_FALSE(p.destination.empty()) << n.name;
        EXPECT_EQ(u8(p.destination[0]), n.lines[0]) << n.name;
    }
}

} // namespace
} // namespace penko

namespace penko {
namespace {

// The deadline stays in the text where the deadline reader finds it.
TEST(NoticeDeadline, TheProposalKeepsTheDeadlineTheNoticeGives) {
    // A fixed date keeps the results independent of the day on which the tests run.
    const Date today{2026, 1, 5};
    std::vector<std::string> texts{example("kenshou.txt")};
    for (const auto& n : noticeCorpus())
        texts.push_back(notice(n.text));
    int dated = 0;
    for (const std::string& t : texts) {
        const auto before = readDeadline(t, today);
        dated += before.has_value();
        // Compares the optionals themselves, so a proposal may neither lose or change a deadline
        // nor make one appear in a notice that had none.
        EXPECT_EQ(readDeadline(proposeMarks(t, &corpusPostal()).text, today), before) << u8(t);
    }
    // Two unset deadlines also compare equal, so without this count the loop could pass with no
    // date ever read.
    EXPECT_GE(dated, 7);
}

} // namespace
} // namespace penko

#include "entry/notice_postal.h"
#include "postal/postal_index.h"
#include "postal/postal_readers.h"

namespace penko {
namespace {

// The reader on the postal dictionary's own index: an area's code with an
// address of its town is proposed; the same code with another town is not.
TEST(NoticeDestination, TheDictionarysIndexConfirmsAndRejects) {
    auto index = std::make_shared<postal::Index>();
    // The codes are integer literals here. One with a leading zero, such as 0611116, would be read
    // by C++ as octal, so leave the zero off when adding an area.
    index->addArea({1000001, "東京都", "千代田区", "千代田"});
    index->addArea({5300001, "大阪府", "大阪市北区", "梅田"});
    // The areas are added first, then the index is finished, and only after that is it wrapped as
    // a check. Keep this order when adding areas.
    index->finish();
    const auto check = postalCheckOf(index);
    ASSERT_TRUE(check);
    // A null index gives a null check, and passing nullptr to proposeMarks means reading without a
    // dictionary.
    EXPECT_FALSE(postalCheckOf(nullptr));
    const std::string right = notice("応募先\n〒100-0001　東京都千代田区千代田１－１　見本株式会社　プレゼント係\n");
    const NoticeProposal p = proposeMarks(right, check.get());
    EXPECT_EQ(p.postalCode, "1000001") << u8(p.text);
    EXPECT_EQ(p.destination.size(), 2u);
    // The address itself is in the index, but under 5300001. It is the pairing with 100-0001 that
    // has to be refused.
    const std::string wrong = notice("応募先\n〒100-0001　大阪府大阪市北区梅田１－１　見本株式会社　プレゼント係\n");
    EXPECT_TRUE(proposeMarks(wrong, check.get()).postalCode.empty());
    // A code the dictionary does not know is kept, and the check says so.
    const std::string unknown = notice("応募先\n〒150-0099　東京都千代田区千代田１－１　見本株式会社　プレゼント係\n");
    const NoticeProposal u = proposeMarks(unknown, check.get());
    EXPECT_EQ(u.postalCode, "1500099");
    EXPECT_NE(std::find(u.notes.begin(), u.notes.end(),
                        sj("〒150-0099 は郵便番号辞書にない番号です。番号と住所を確かめてください。")),
              u.notes.end());
}

} // namespace
} // namespace penko

namespace penko {
namespace {

struct DestinationCase {
    const char* name;
    const char* text;
    const char* code; // "" for none
    // The address comes first and the organiser second, whatever their order in the notice. Where
    // no address is printed the organiser is the first line.
    std::vector<const char*> lines;
};

// Destinations as notices print them, read without a dictionary.
TEST(NoticeDestination, DestinationsAreReadAsNoticesWriteThem) {
    // The codes are printed with many different dashes, with or without 〒, and must come out as
    // seven digits: "〒812‐0011" gives "8120011". What surrounds the organiser must go, such as a
    // closing へ, telephone numbers or a mail address, while an organiser wrapped over two lines is
    // joined: 見本委員会「見本標語」 and 係へ give 見本委員会「見本標語」係.
    const DestinationCase cases[] = {
        {"one line joined by 、, ending in へ",
         "応募先\n〒812‐0011、福岡市博多区博多駅前2-2-2、見本社 クイズ係へ。\n",
         "8120011",
         {"福岡市博多区博多駅前2-2-2", "見本社 クイズ係"}},
        {"a business code and its organiser in a sentence",
         "はがきで〒330-9301県広報課に郵送してください。\n",
         "3309301",
         {"県広報課"}},
        {"organiser before the code after ＝",
         "あて先は、見本新聞読者センター「クイズ」係＝〒460—0008名古屋市中区栄3丁目2-1。\n",
         "4600008",
         {"名古屋市中区栄3丁目2-1", "見本新聞読者センター「クイズ」係"}},
        {"no street address",
         "送り先\n〒980-8570 見本県選挙管理委員会 標語係\n",
         "9808570",
         {"見本県選挙管理委員会 標語係"}},
        {"post office box",
         "送り先：〒920-8799 見本郵便局 局留 見本の会 クイズ係\n",
         "9208799",
         {"見本郵便局 局留", "見本の会 クイズ係"}},
        {"a dash CP932 lacks",
         "応募先\n〒100–0001 東京都千代田区千代田1-1 見本社 係\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 係"}},
        {"minus sign, no mark",
         "応募先\n100−0001 東京都千代田区千代田1-1 見本社 係\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 係"}},
        {"long vowel mark between the digits",
         "応募先\n〒100ー0001 東京都千代田区千代田1-1 見本社 係\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 係"}},
        {"郵便番号 for the mark",
         "▼応募先　郵便番号１００－０００１　東京都千代田区千代田1-1　見本の会「川柳」係\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本の会「川柳」係"}},
        {"organiser above, a note between",
         "■応募先\n見本県広報課\n（郵送）\n〒100-0001 東京都千代田区千代田1-1\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本県広報課"}},
        {"organiser on the heading's line",
         "応募先　見本センター「作文」係\n〒730-0011　広島市中区基町5-44\n",
         "7300011",
         {"広島市中区基町5-44", "見本センター「作文」係"}},
        {"organiser glued to the address's number",
         "あて先　〒999-7643山形県鶴岡市無音42-1見本町役場総務課\n",
         "9997643",
         {"山形県鶴岡市無音42-1", "見本町役場総務課"}},
        {"telephone and fax after the organiser",
         "応募先\n〒100-0001 東京都千代田区千代田1-1 見本社 クイズ係 電話03-0000-0000 FAX03-0000-0001\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 クイズ係"}},
        {"mail address after the organiser",
         "応募先\n〒100-0001\n東京都千代田区千代田1-1\n見本協会 標語係 E-Mail hyougo@example.jp\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本協会 標語係"}},
        {"organiser wrapped, 係へ below",
         "はがきに標語を書いて、\n〒100-0001 東京都千代田区千代田1-1\n見本委員会「見本標語」\n係へ\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本委員会「見本標語」係"}},
        {"flattened with a spaced heading",
         "◎募集　川柳　◎応 募 先　〒100-0001 東京都千代田区千代田1-1 見本社 川柳係　◎締切　5月1日（必着）\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 川柳係"}},
        {"the inquiry's address, entries by post",
         "はがきで応募してください。\n●問合せ先　〒100-0001　東京都千代田区千代田1-1　見本協会　事務局（電話03-0000-"
         "0000）\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本協会　事務局"}},
        {"a business code needing no address",
         "応募先\n〒100-8799（住所不要）見本放送 夏のクイズ係\n",
         "1008799",
         {"見本放送 夏のクイズ係"}},
        {"a street without a number",
         "【応募・問い合わせ先】\n〒061-1116 北海道北広島市Ｆビレッジ 見本球団 クイズ係\n",
         "0611116",
         {"北海道北広島市Ｆビレッジ", "見本球団 クイズ係"}},
        {"the entry address beats a joint heading's inquiry",
         "●お問い合わせ\n〒150-0001 東京都渋谷区神宮前1-1 見本社 お客様係\n電話03-0000-0000\n●応募先・問い合わせ先\n"
         "〒100-0001 東京都千代田区千代田1-1 見本社 プレゼント係\n",
         "1000001",
         {"東京都千代田区千代田1-1", "見本社 プレゼント係"}},
    };
    for (const auto& c : cases) {
        const NoticeProposal p = proposeMarks(notice(c.text), nullptr);
        EXPECT_EQ(p.postalCode, c.code) << c.name << "\n" << u8(p.text);
        std::vector<std::string> want;
        for (const char* l : c.lines)
            want.push_back(codec::fromUtf8(l));
        EXPECT_EQ(p.destination, want) << c.name << "\n" << u8(p.text);
        // The analysis reads the proposal as proposed.
        const SetteiResult r = analyseEntry(p.text);
        // The first destination line lands in JUSYOEDIT even when it is an organiser: for
        // 980-8570, which has no street address, the field holds 見本県選挙管理委員会 標語係.
        EXPECT_EQ(r.JUSYOEDIT, want.empty() ? std::nullopt : std::optional(want[0])) << c.name;
    }
}

// The flattened notice keeps its deadline, and the inquiry's address is
// taken with a note saying so.
TEST(NoticeDestination, WhatIsTakenWithDoubtIsNamedForTheCheck) {
    // Matches a note as a whole, so any change to a message's wording has to be made here too.
    const auto has = [](const NoticeProposal& p, const char* note) {
        return std::find(p.notes.begin(), p.notes.end(), codec::fromUtf8(note)) != p.notes.end();
    };
    const NoticeProposal flat = proposeMarks(
        notice("◎応 募 先　〒100-0001 東京都千代田区千代田1-1 見本社 川柳係　◎締切　5月1日（必着）\n"), nullptr);
    // Here the deadline shares one line with the destination, so taking the address out of that
    // line must not take the deadline with it.
    EXPECT_NE(u8(flat.text).find("締切　5月1日（必着）"), std::string::npos) << u8(flat.text);
    const NoticeProposal inquiry = proposeMarks(
        notice("はがきで応募してください。\n●問合せ先　〒100-0001　東京都千代田区千代田1-1　見本協会　事務局\n"),
        nullptr);
    EXPECT_TRUE(has(inquiry, "宛先は問い合わせ先の住所から取りました。応募先が別にないか確かめてください。"));
    const NoticeProposal bare = proposeMarks(notice("応募先\n〒100-0001 東京都千代田区千代田1-1\n"), nullptr);
    // A code with a street address but no organiser is still taken. The gaps are told in notes
    // instead of causing a refusal.
    EXPECT_EQ(bare.postalCode, "1000001");
    EXPECT_TRUE(has(bare, "宛先の団体名・係は見つかりませんでした。"));
    EXPECT_TRUE(has(bare, "記入事項（住所・氏名など）は見つかりませんでした。"));
    const NoticeProposal none = proposeMarks(notice("見本の会からのお知らせです。\n"), nullptr);
    EXPECT_TRUE(has(none, "宛先は見つかりませんでした。"));
    EXPECT_TRUE(has(none, "答えは見つかりませんでした。"));
}

// The dictionary is evidence: it picks the candidate it confirms, keeps one
// it does not know or that is a little off, and drops only a code of
// another region than its address.
TEST(NoticeDestination, TheDictionaryIsEvidenceNotAVeto) {
    // The three codes lie in Tokyo, Shizuoka and Osaka, which lets the cases below set a near miss
    // in one city against an address in another prefecture.
    const test::TablePostal postal({{"1000001", {{codec::fromUtf8("東京都千代田区千代田")}, ""}},
                                    {"4300933", {{codec::fromUtf8("静岡県浜松市中区鍛冶町")}, ""}},
                                    {"5300001", {{codec::fromUtf8("大阪府大阪市北区梅田")}, ""}}});
    // Joins the notes into one UTF-8 string, so the checks can look for the start of a message and
    // a failure can print them all.
    const auto notes = [](const NoticeProposal& p) {
        std::string s;
        for (const std::string& n : p.notes)
            s += u8(n) + "\n";
        return s;
    };
    const NoticeProposal unknown =
        proposeMarks(notice("応募先\n〒061-1116 北海道北広島市Ｆビレッジ1 見本球団 クイズ係\n"), &postal);
    EXPECT_EQ(unknown.postalCode, "0611116");
    EXPECT_NE(notes(unknown).find("〒061-1116 は郵便番号辞書にない番号です。"), std::string::npos) << notes(unknown);
    const NoticeProposal renamed =
        proposeMarks(notice("応募先\n〒430-0933 静岡県浜松市中央区鍛冶町100 見本社 クイズ係\n"), &postal);
    // Prefecture and city agree and only the ward differs, 中央区 against the table's 中区. That is
    // close enough to keep the code, with a note about the region.
    EXPECT_EQ(renamed.postalCode, "4300933");
    EXPECT_NE(notes(renamed).find("〒430-0933 の地域は郵便番号辞書と合いません。"), std::string::npos)
        << notes(renamed);
    const NoticeProposal typo = proposeMarks(notice("応募先\n〒430-0933 大阪府大阪市北区梅田1-1 見本社 係\n"), &postal);
    // The code belongs to 静岡県 but the address lies in 大阪府, so the destination is dropped and the
    // note names the rejected code.
    EXPECT_EQ(typo.postalCode, "");
    EXPECT_NE(notes(typo).find("〒430-0933 の宛先は郵便番号辞書と合わないため"), std::string::npos) << notes(typo);
    // Two addresses the headings cannot tell apart: the confirmed one.
    const NoticeProposal two = proposeMarks(notice("〒100-0099 東京都千代田区千代田2-2 見本社 係\n\n"
                                                   "〒100-0001 東京都千代田区千代田1-1 見本社 係\n"),
                                            &postal);
    // The first address has 100-0099, which the table lacks. An unknown code is kept when it
    // stands alone, as 061-1116 was above, but gives way to a later candidate that the dictionary
    // confirms.
    EXPECT_EQ(two.postalCode, "1000001");
}

struct RequirementsCase {
    const char* name;
    const char* text;
    // Compared with the first digit of the proposal's code: '1' where an answer is asked for, '2'
    // where a work is, '0' for neither.
    char kind;
    bool prize, comment;
};

TEST(NoticeRequirements, WhatTheNoticeAsksForInItsOwnWords) {
    // Several cases guard against taking a word at face value: 感想 in a refusal sets no comment
    // flag, お答え about a survey makes no quiz, and a メッセージ that is itself the entry counts as the
    // work and not as a comment.
    const RequirementsCase cases[] = {
        {"a course", "はがきにご希望のコース（Ａ・Ｂ）を書いてください。", '0', true, false},
        {"the wanted item by its mark", "希望の品の記号と住所・氏名を書いてください。", '0', true, false},
        {"a present number", "プレゼント番号、住所、氏名を書いてください。", '0', true, false},
        {"prizes A and B, spaced", "Ａ賞・Ｂ賞 の別、住所、氏名を書いてください。", '0', true, false},
        {"the prize wanted by rank", "希望する賞（１等・２等）、住所、氏名を書いてください。", '0', true, false},
        {"a wish is the work", "あなたの願いごとを、はがきに書いて送ってください。", '2', false, false},
        {"a message asked for is the work", "応援メッセージ募集！はがきに住所、氏名を書いてください。", '2', false,
         false},
        {"a refused comment", "エピソードを作文にしてください。作品の感想は受け付けておりません。", '2', false, false},
        {"a crossword's answer", "クロスワードを解いて、答えと住所・氏名を書いてください。", '1', false, false},
        {"a survey answered is no quiz", "アンケートにお答えいただいた方に記念品。ご意見をお書きください。", '0', false,
         true},
        {"an impression asked", "はがきに賞品の番号と、ふくしまの印象を書いてください。", '0', true, true},
    };
    for (const auto& c : cases) {
        const NoticeProposal p = proposeMarks(notice(c.text), nullptr);
        // An empty code means that nothing was found. Four zeros stand in for it, so the digits
        // below can be read by index and compare as "not asked for".
        const std::string code = p.code.empty() ? "0000" : p.code;
        EXPECT_EQ(code[0], c.kind) << c.name;
        // The second digit is the prize and the fourth the comment, with '2' for asked: "0240"
        // means prize yes and comment no. The third digit, the item set, is not checked here.
        EXPECT_EQ(code[1] == '2', c.prize) << c.name;
        EXPECT_EQ(code[3] == '2', c.comment) << c.name;
    }
}

} // namespace
} // namespace penko
