// The notice reader never crashes, never proposes a code the dictionary
// doubts without a note saying so, and never changes a text whose marks
// already work: the analysis of a proposal reads exactly the destination
// proposed (or none at all), a proposal proposed again keeps a destination, and
// working blocks of every kind put after any text leave that text unchanged.
//
// Inputs are raw bytes, except that one starting with byte 01 spells a text
// from pieces of notices (headings, codes, addresses, organisers, breaks).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/notice_reader.h"
#include "entry/settei.h"
#include "fuzz_support.h"

namespace {

using penko::sj;

// Knows two codes, each with one area, and a business code.
class Table : public penko::PostalCheck {
public:
    bool knowsCode(std::string_view c) const override { return c == "1000001" || c == "5300001" || c == "1008799"; }
    bool addressFits(std::string_view c, std::string_view a) const override {
        const std::string area = c == "1000001" ? m_tokyo : c == "5300001" ? m_osaka : std::string();
        return !area.empty() && a.substr(0, area.size()) == area;
    }
    bool namesBusiness(std::string_view c, std::string_view line) const override {
        return c == "1008799" && line.find(m_box) != std::string_view::npos;
    }

private:
    std::string m_tokyo = sj("東京都千代田区千代田"), m_osaka = sj("大阪府大阪市北区梅田"),
                m_box = sj("東京中央郵便局");
};

const std::vector<std::string>& pieces() {
    static const std::vector<std::string> p = [] {
        std::vector<std::string> out;
        for (const char* s : {"\r\n",
                              "\r\n",
                              "\r\n",
                              "\n",
                              "　",
                              " ",
                              "：",
                              "〒",
                              "100-0001",
                              "１００－０００１",
                              "1000001",
                              "530-0001",
                              "100-8799",
                              "150-0099",
                              "03-1234-5678",
                              "応募先",
                              "宛先",
                              "あて先",
                              "送り先",
                              "お問い合わせ",
                              "電話 ",
                              "受付時間",
                              "答え",
                              "正解",
                              "A.",
                              "Ａ：",
                              "クイズの答え",
                              "全",
                              "1212",
                              "0240",
                              "【",
                              "】",
                              "［",
                              "］",
                              "●",
                              "■",
                              "◆",
                              "「",
                              "」",
                              "応募方法",
                              "応募期間",
                              "全員プレゼント",
                              "応募券",
                              "東京都千代田区千代田１－１",
                              "大阪府大阪市北区梅田１",
                              "東京都港区芝公園２",
                              "見本ビル５階",
                              "見本株式会社",
                              "販売部",
                              "プレゼント係",
                              "事務局",
                              "御中",
                              "東京中央郵便局私書箱",
                              "。",
                              "住所・氏名・年齢・電話番号",
                              "ご希望の賞品",
                              "ご感想",
                              "メールアドレス",
                              "川柳",
                              "問題",
                              "締切　2026年3月31日必着",
                              "☆",
                              "==="})
            out.push_back(sj(s));
        return out;
    }();
    return p;
}

std::string spell(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 1; i < size; ++i)
        text += pieces()[data[i] % pieces().size()];
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace penko;
    static const Table table;
    const std::string text =
        size > 0 && data[0] == 1 ? spell(data, size) : std::string(reinterpret_cast<const char*>(data), size);
    const NoticeProposal p = proposeMarks(text, &table);
    // A text already marked is left as it stands.
    if (p.alreadyMarked) {
        FUZZ_EXPECT(p.text == text);
        return 0;
    }
    // What the analysis reads is what was proposed, and the dictionary took it.
    const SetteiResult r = analyseEntry(p.text);
    if (p.postalCode.empty()) {
        FUZZ_EXPECT(!r.YUBINEDIT);
    } else {
        // A code the dictionary does not know, or knows and finds off, is
        // named for the check.
        if (!postalConfirms(&table, p.postalCode, p.destination)) {
            const std::string code = p.postalCode.substr(0, 3) + "-" + p.postalCode.substr(3);
            FUZZ_EXPECT(std::any_of(p.notes.begin(), p.notes.end(),
                                    [&](const std::string& n) { return n.find(code) != std::string::npos; }));
        }
        FUZZ_EXPECT(r.YUBINEDIT == toFullWidth(p.postalCode.substr(0, 3) + "-" + p.postalCode.substr(3)));
        const std::optional<std::string>* fields[] = {&r.JUSYOEDIT, &r.J1EDIT, &r.J2EDIT, &r.J3EDIT};
        for (size_t i = 0; i < 4; ++i)
            FUZZ_EXPECT(i < p.destination.size() ? *fields[i] == p.destination[i] : !*fields[i]);
    }
    if (p.answer)
        FUZZ_EXPECT(r.EDIT8 == p.answer);
    // Proposing again never loses the destination proposed. (That it changes
    // nothing at all holds for notices as written, which the corpus tests
    // check; spliced texts with several equal candidates may pick another.)
    if (!p.marked.empty() && !p.postalCode.empty()) {
        const NoticeProposal again = proposeMarks(p.text, &table);
        FUZZ_EXPECT(again.alreadyMarked || !again.postalCode.empty());
    }
    // Working blocks of every kind after it, the last the analysis reads:
    // the whole text stays as it is.
    const std::string marked =
        text +
        sj("\r\n\r\n【応募先】\r\n100-0001\r\n東京都千代田区千代田１－１\r\n【答え】\r\nチョコ\r\n【全】\r\n1212\r\n");
    const NoticeProposal kept = proposeMarks(marked, &table);
    FUZZ_EXPECT(kept.alreadyMarked && kept.text == marked);
    return 0;
}
