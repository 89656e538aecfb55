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

std::string u8(std::string_view s) { return codec::toUtf8(s); }

std::string example(const char* name) {
    return readWholeFile(std::filesystem::path(PENKO_SOURCE_DIR) / "examples" / name);
}

// The fields the form gets when the analysis reads the proposal.
struct FormFields {
    std::string code; // the postal code as YUBINEDIT holds it, empty when unset
    std::vector<std::string> lines;
    std::optional<std::string> answer;
    char items = '0', kind = '0';
    bool prize = false, comment = false;
};

FormFields formFields(const NoticeProposal& p) {
    const SetteiResult r = analyseEntry(p.text);
    FormFields f;
    f.code = r.YUBINEDIT.value_or("");
    for (const auto* field : {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT})
        if (*field)
            f.lines.push_back(**field);
    f.answer = r.EDIT8;
    f.items = r.ITEM_SET ? (*r.ITEM_SET)[0] : '0';
    f.kind = p.code.empty() ? '0' : p.code[0];
    f.prize = r.EDIT7.has_value();
    f.comment = r.EDIT9.has_value();
    return f;
}

FormFields expectedFields(const test::CorpusNotice& n) {
    FormFields f;
    if (*n.code) {
        const std::string c = n.code;
        f.code = toFullWidth(c.substr(0, 3) + "-" + c.substr(3));
    }
    for (const char* l : n.lines)
        f.lines.push_back(codec::fromUtf8(l));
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
    double precision() const { return right + wrong ? double(right) / (right + wrong) : 1.0; }
    double recall() const { return right + missed ? double(right) / (right + missed) : 1.0; }
};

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
    ASSERT_GE(noticeCorpus().size(), 30u);
    const char* names[] = {"postal code", "address lines", "answer", "item set", "kind", "prize flag", "comment flag"};
    Tally t[7];
    std::vector<std::string> misses;
    for (const auto& n : noticeCorpus()) {
        const NoticeProposal p = proposeMarks(notice(n.text), &corpusPostal());
        ASSERT_FALSE(p.alreadyMarked) << n.name;
        const FormFields got = formFields(p), want = expectedFields(n);
        const std::string at = std::string(" in \"") + n.name + "\"";
        count(t[0], !got.code.empty(), !want.code.empty(), got.code, want.code, misses, "postal code" + at);
        count(t[1], !got.lines.empty(), !want.lines.empty(), got.lines, want.lines, misses, "address lines" + at);
        count(t[2], got.answer.has_value(), want.answer.has_value(), got.answer, want.answer, misses, "answer" + at);
        count(t[3], got.items != '0', want.items != '0', got.items, want.items, misses, "item set" + at);
        count(t[4], got.kind != '0', want.kind != '0', got.kind, want.kind, misses, "kind" + at);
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
    EXPECT_EQ(p.code, "0240");
    // The rest of the notice stays as it was, the deadline included.
    EXPECT_NE(p.text.find(sj("締切　2026年12月25日（金）当日消印有効")), std::string::npos);
    EXPECT_EQ(lineCount(p.text), lineCount(example("kenshou.txt")) + 3);
    // The check is told that no answer was found.
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_EQ(u8(p.notes[0]), "答えは見つかりませんでした。");
}

// The full-auto sample's entries with only their marks' brackets taken off
// ("【答え】" becomes "答え") give the marks they had.
TEST(NoticeSamples, FullAutoEntriesWithoutBracketsGiveTheirMarksBack) {
    const std::string file = lfToCrlf(example("zenjidou.txt"));
    const std::string openers[] = {sj("【"), sj("［"), sj("●"), sj("■")};
    const std::string closers[] = {sj("】"), sj("］")};
    const std::string families[] = {sj("答"), sj("応"), sj("全")};
    int entries = 0;
    for (EntryCut cut = stepEntry(file, 1);; cut = stepEntry(file, cut.line, cut.offset)) {
        const std::string& entry = cut.text;
        std::string plain;
        for (size_t n = 1; n <= lineCount(entry); ++n) {
            std::string line(lineAt(entry, n));
            const bool marker = line.size() >= 4 &&
                                std::any_of(std::begin(openers), std::end(openers),
                                            [&](const std::string& o) { return line.compare(0, 2, o) == 0; }) &&
                                std::any_of(std::begin(families), std::end(families),
                                            [&](const std::string& f) { return line.compare(2, 2, f) == 0; });
            if (marker) {
                line.erase(0, 2);
                for (const std::string& c : closers)
                    if (const size_t at = line.find(c); at != std::string::npos)
                        line.erase(at, 2);
            }
            plain += (n > 1 ? "\r\n" : "") + line;
        }
        ASSERT_TRUE(hasWorkingMarks(entry)) << u8(entry);
        const NoticeProposal p = proposeMarks(plain, &corpusPostal());
        ASSERT_FALSE(p.alreadyMarked) << u8(plain);
        const SetteiResult want = analyseEntry(entry), got = analyseEntry(p.text);
        EXPECT_TRUE(got == want) << "entry " << entries << "\n" << u8(p.text);
        EXPECT_EQ(got.JUSYOEDIT, want.JUSYOEDIT);
        EXPECT_EQ(got.J3EDIT, want.J3EDIT);
        ++entries;
        if (cut.end)
            break;
    }
    EXPECT_EQ(entries, 6);
}

struct MarkedCase {
    const char* name;
    const char* text;
    bool marked;
};

// Only marks that work as the analysis's own stop the proposal; headings
// that look like marks but carry prose do not.
TEST(NoticeMarks, TextsWhoseMarksAlreadyWorkAreLeftAlone) {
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
    };
    for (const auto& c : cases) {
        const std::string text = notice(c.text);
        EXPECT_EQ(hasWorkingMarks(text), c.marked) << c.name;
        const NoticeProposal p = proposeMarks(text, nullptr);
        EXPECT_EQ(p.alreadyMarked, c.marked) << c.name;
        if (c.marked) {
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
        if (p.marked.empty())
            continue;
        EXPECT_TRUE(hasWorkingMarks(p.text)) << n.name;
        EXPECT_TRUE(proposeMarks(p.text, &corpusPostal()).alreadyMarked) << n.name;
        for (size_t i = 1; i <= lineCount(p.text); ++i) {
            const std::string line(lineAt(p.text, i));
            const bool own = std::any_of(p.marked.begin(), p.marked.end(),
                                         [&](const NoticeProposal::MarkedLine& m) { return m.line + 1 == i; });
            const std::string mark = line.substr(0, 4);
            const bool markLike = mark == sj("【答") || mark == sj("【応") || mark == sj("【全") ||
                                  mark == sj("［答") || mark == sj("［応") || mark == sj("［全") || mark == sj("●答") ||
                                  mark == sj("●応") || mark == sj("●全") || mark == sj("■答") || mark == sj("■応") ||
                                  mark == sj("■全");
            EXPECT_TRUE(own || !markLike) << n.name << ": " << u8(line);
        }
    }
}

TEST(NoticeMarks, MarkLikeHeadingsAreMadePlain) {
    const NoticeProposal p = proposeMarks(notice(noticeCorpus()[16].text), &corpusPostal());
    EXPECT_NE(u8(p.text).find("「応募方法」"), std::string::npos) << u8(p.text);
    EXPECT_NE(u8(p.text).find("「全員プレゼント」"), std::string::npos) << u8(p.text);
    const NoticeProposal r = proposeMarks(notice(noticeCorpus()[17].text), &corpusPostal());
    EXPECT_NE(u8(r.text).find("◆応募券３枚をはがきに貼ってご応募ください。"), std::string::npos) << u8(r.text);
    const NoticeProposal q = proposeMarks(notice(noticeCorpus()[14].text), &corpusPostal());
    EXPECT_NE(u8(q.text).find("「応募期間」2026年1月10日～2月28日（当日消印有効）"), std::string::npos) << u8(q.text);
}

TEST(NoticeMarks, ParticularsNoSetHoldsAreNamedForTheCheck) {
    const NoticeProposal p = proposeMarks(notice(noticeCorpus()[15].text), &corpusPostal());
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
    EXPECT_EQ(proposeMarks(text, nullptr).postalCode, "1500002");
    const NoticeProposal p = proposeMarks(text, &corpusPostal());
    EXPECT_NE(std::find(p.notes.begin(), p.notes.end(),
                        sj("〒150-0002 の宛先は郵便番号辞書と合わないため、印を付けませんでした。")),
              p.notes.end());
}

TEST(NoticeDestination, EntryAddressWinsOverTheInquiryOnEitherSide) {
    for (size_t i : {2u, 3u}) {
        const auto& n = noticeCorpus()[i];
        const NoticeProposal p = proposeMarks(notice(n.text), nullptr);
        EXPECT_EQ(p.postalCode, n.code) << n.name;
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
    const Date today{2026, 1, 5};
    std::vector<std::string> texts{example("kenshou.txt")};
    for (const auto& n : noticeCorpus())
        texts.push_back(notice(n.text));
    int dated = 0;
    for (const std::string& t : texts) {
        const auto before = readDeadline(t, today);
        dated += before.has_value();
        EXPECT_EQ(readDeadline(proposeMarks(t, &corpusPostal()).text, today), before) << u8(t);
    }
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
    index->addArea({1000001, "東京都", "千代田区", "千代田"});
    index->addArea({5300001, "大阪府", "大阪市北区", "梅田"});
    index->finish();
    const auto check = postalCheckOf(index);
    ASSERT_TRUE(check);
    EXPECT_FALSE(postalCheckOf(nullptr));
    const std::string right = notice("応募先\n〒100-0001　東京都千代田区千代田１－１　見本株式会社　プレゼント係\n");
    const NoticeProposal p = proposeMarks(right, check.get());
    EXPECT_EQ(p.postalCode, "1000001") << u8(p.text);
    EXPECT_EQ(p.destination.size(), 2u);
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
