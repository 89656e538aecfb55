/*
 * Supplies the notice reader's tests with a fixed list of notices, the fields to be read from
 * each, and a small postal dictionary. A notice's text goes through notice() to become what the
 * reader takes, and corpusPostal() answers questions about codes and addresses. The table's areas
 * and business names are converted to CP932 as it is built, so they compare byte for byte with
 * text from notice(), while the expected lines and answers stay UTF-8 and need the same conversion
 * before a comparison. List and table are built on first use and then shared unchanged.
 */
#pragma once
// Notices written for the notice reader's tests, in the styles they come in
// (web campaign pages, magazine present corners, leaflets), each with the
// form fields a careful entrant would fill from it. Texts are readable UTF-8
// with LF; notice() turns one into Shift-JIS with CR LF. The postal codes
// and places are made up; the table dictionary below knows them.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/codec.h"
#include "entry/notice_reader.h"

namespace penko::test {

// The list fills this by position, so the order of the members matters: swapping two neighbours of
// one type, such as items and kind or prize and comment, would still compile and quietly change
// what is expected.
struct CorpusNotice {
    const char* name;
    // Line ends must be a bare LF here, because notice() puts a CR before each LF and would turn
    // CR LF into CR CR LF.
    const char* text;
    // Expected: the code's seven digits ("" for no destination), the address
    // and organiser lines, the answer (nullptr for none), the item set ('0'
    // for none asked), the kind (0 neither, 1 answer, 2 work), prize, comment.
    const char* code;
    std::vector<const char*> lines;
    // Given where the notice itself carries an answer, as 答え：パンダくん does. The quiz about もちもちパン
    // only asks, so it has nullptr here and still kind '1'; the kind cannot be derived from this
    // member.
    const char* answer;
    // The set may hold more than the notice asks: 住所・氏名・年齢・性別・電話番号 gives '2', though that set has
    // the occupation too. Address, name and telephone alone give '5', with the age '4', with age
    // and occupation '1', and a nationality needs '3'.
    char items;
    // '2' goes with notices that call for photographs, an essay, a drawing or verse, '1' with
    // quizzes, whether or not an answer is written in them.
    char kind;
    // prize is true where the entrant has to name a wish, as with ご希望の賞品の番号, and not merely where
    // something is given away: the goods for fifty people have false. comment is true where
    // opinions, impressions or a message are asked for.
    bool prize, comment;
};

// CP932 with CR LF, as the text reaches MEDIT.
inline std::string notice(std::string_view utf8) {
    // The line ends are changed while the text is still UTF-8, where the bytes of a multi-byte
    // character are all 0x80 or above, so an LF byte met in this scan is a real line end.
    std::string crlf;
    for (char c : utf8) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The result is in the encoding that TablePostal's byte comparisons expect.
    return codec::fromUtf8(crlf);
}

// The dictionary as a table: a code's areas (an address fits when it begins
// with one) and, for a business code, the business's name.
class TablePostal : public PostalCheck {
public:
    // Both members hold CP932, since they are compared as bytes with text in that encoding.
    struct Entry {
        // With an empty list addressFits() is false for every address, which leaves the business
        // name as the only way to confirm the code.
        std::vector<std::string> areas;
        // Empty means that namesBusiness() confirms no line for this code.
        std::string business;
    };
    // The keys have to be the seven bare digits, without 〒 or a dash, because the lookups use the
    // code as it comes and normalise nothing.
    explicit TablePostal(std::map<std::string, Entry> table) : m_table(std::move(table)) {}
    // The map has plain std::string keys, so the view is copied into one for the lookup; the
    // methods below that take a code do the same.
    bool knowsCode(std::string_view code7) const override { return m_table.count(std::string(code7)) > 0; }
    // Compares the start of the address byte for byte, without folding widths or spaces.
    // 大阪府大阪市北区梅田1-1-1 fits 5300001, whose area is 大阪府大阪市北区梅田, and what follows the area is not
    // looked at. An unknown code fits nothing.
    bool addressFits(std::string_view code7, std::string_view address) const override {
        auto it = m_table.find(std::string(code7));
        if (it == m_table.end())
            return false;
        // An address shorter than the area needs no test of its own: substr from 0 returns what
        // there is, and the shorter piece compares unequal.
        for (const std::string& a : it->second.areas)
            if (address.substr(0, a.size()) == a)
                return true;
        return false;
    }
    // The name may stand anywhere in the line: 東京中央郵便局 is found in 東京中央郵便局私書箱第１０号, which confirms
    // 1008799.
    bool namesBusiness(std::string_view code7, std::string_view line) const override {
        auto it = m_table.find(std::string(code7));
        // An empty name has to be ruled out before the search, because find() of an empty string
        // succeeds at position 0, and a listed code without a business would then match every
        // line.
        return it != m_table.end() && !it->second.business.empty() &&
               line.find(it->second.business) != std::string_view::npos;
    }
    // The reverse lookup, from an address to the codes whose area it begins with. The result is
    // empty when nothing fits and can hold several: an address in 東京都見本区例示町 gives 1000099 and then
    // 1500099, which share that area.
    std::vector<std::string> codesOfAddress(std::string_view address) const override {
        std::vector<std::string> codes;
        // The map runs in ascending key order, so the codes come out sorted whatever order the
        // table was filled in. Empty areas are passed over, as every address begins with the empty
        // string.
        for (const auto& [code, entry] : m_table)
            for (const std::string& a : entry.areas)
                if (!a.empty() && address.substr(0, a.size()) == a) {
                    codes.push_back(code);
                    // One fitting area is enough; without the break a code with two overlapping
                    // areas would be listed twice.
                    break;
                }
        return codes;
    }

private:
    // Filled by the constructor and only read afterwards, which lets one instance serve many
    // tests.
    std::map<std::string, Entry> m_table;
};

inline const TablePostal& corpusPostal() {
    // A static inside an inline function exists once in the program, however many sources include
    // this header. The lambda runs on the first call, and the reference returned stays good until
    // the program's statics are destroyed.
    static const TablePostal postal([] {
        std::map<std::string, TablePostal::Entry> t;
        // Takes UTF-8 literals and converts them, so a row stays readable in the source and is
        // still stored as CP932. Leaving out the business stores an empty name.
        auto add = [&](const char* code, std::initializer_list<const char*> areas, const char* business = "") {
            TablePostal::Entry e;
            for (const char* a : areas)
                e.areas.push_back(codec::fromUtf8(a));
            e.business = codec::fromUtf8(business);
            // Assignment replaces, so a code given twice ends with its last row and not with both
            // merged. Several areas for one code belong in one call. The two rows of 1500002 say
            // the same, so their order does not matter.
            t[code] = e;
        };
        add("1500099", {"東京都見本区例示町"});
        add("1000099", {"東京都見本区例示町"});
        add("5300099", {"大阪府見本市例示区"});
        add("4600099", {"愛知県見本市例示区"});
        add("9000099", {"沖縄県模擬郡例示町"});
        add("0600099", {"北海道見本市例示区"});
        add("8120099", {"福岡県見本市例示区"});
        // The samples' real codes (examples/).
        add("1500001", {"東京都渋谷区神宮前"});
        // The notice with the rejected code uses this one with an address in 大阪府: the code is
        // known but the area does not fit. 東京都渋谷区渋谷２－２１－１ in the ticket notice does fit.
        add("1500002", {"東京都渋谷区渋谷"});
        add("1000005", {"東京都千代田区丸の内"});
        add("5300005", {"大阪府大阪市北区中之島"});
        add("4600008", {"愛知県名古屋市中区栄"});
        add("9010401", {"沖縄県島尻郡八重瀬町"});
        add("8120011", {"福岡県福岡市博多区博多駅前"});
        add("1050011", {"東京都港区芝公園"});
        add("5300001", {"大阪府大阪市北区梅田"});
        // Both addresses of the leaflet, 飯田橋２－３－４ and ２－３－５, fit this row, so the dictionary
        // cannot tell the inquiry address from the entry address and the headings have to.
        add("1020072", {"東京都千代田区飯田橋"});
        // Can be confirmed either way: the area fits 東京都新宿区見本町１－１, and the name occurs in
        // 見本テレビ「夜のドラマ」ＣＤ係.
        add("1608484", {"東京都新宿区"}, "見本テレビ");
        // Without an area, 東京都千代田区丸の内２－７－２ does not fit; the code is confirmed only by the post
        // office's name in the line below the address.
        add("1008799", {}, "東京中央郵便局");
        add("2200012", {"神奈川県横浜市西区みなとみらい"});
        add("4500002", {"愛知県名古屋市中村区名駅"});
        add("6008216", {"京都府京都市下京区"});
        add("7300011", {"広島県広島市中区基町"});
        add("9800021", {"宮城県仙台市青葉区中央"});
        add("0600001", {"北海道札幌市中央区北一条西"});
        add("8100001", {"福岡県福岡市中央区天神"});
        add("3300063", {"埼玉県さいたま市浦和区高砂"});
        add("2600013", {"千葉県千葉市中央区中央"});
        add("1710021", {"東京都豊島区西池袋"});
        add("1130033", {"東京都文京区本郷"});
        add("5410041", {"大阪府大阪市中央区北浜"});
        add("6500001", {"兵庫県神戸市中央区加納町"});
        add("9200961", {"石川県金沢市香林坊"});
        add("3800836", {"長野県長野市南県町"});
        // Known and fitting, although its notice expects no destination: the refusal has to come
        // from the inquiry heading and not from a code the table lacks.
        add("9000015", {"沖縄県那覇市久茂地"});
        // Both addresses of the 見本協会 notice fit here, so the dictionary settles nothing and no
        // destination is expected. The book shop's single address under あて先 is accepted through
        // the same row.
        add("1040061", {"東京都中央区銀座"});
        add("1500002", {"東京都渋谷区渋谷"});
        add("8600806", {"熊本県熊本市中央区花畑町"});
        add("7600019", {"香川県高松市サンポート"});
        // The area stops at the city, so 栃木県宇都宮市見本町１－８ fits without its district being listed.
        add("3208501", {"栃木県宇都宮市"}, "見本新聞社");
        return t;
    }());
    return postal;
}

// Many notices limit one another, so a change that helps one shape can show up as a failure in its
// counterpart. 答え：パンダくん gives an answer, while 正解は次号で発表します must give none. The inquiry address
// stands once before and once after the entry address, so taking the first or the last address
// fails on one of them. Two addresses without a heading give no destination, yet a single one
// without a heading is taken, as in the nationality notice.
inline const std::vector<CorpusNotice>& noticeCorpus() {
    // A new notice with a destination also needs a row in corpusPostal(). For a code missing there
    // knowsCode(), addressFits() and namesBusiness() all return false, so the dictionary cannot
    // confirm it.
    static const std::vector<CorpusNotice> corpus = {
        {"web page, heading and one-line destination in brackets",
         "【見本放送】朝の番組オリジナルグッズプレゼント\n"
         "番組をご覧の皆さまに、オリジナルグッズを抽選で５０名様にプレゼント！\n"
         "【応募方法】はがきに住所・氏名・年齢・電話番号、番組へのご感想を書いてご応募ください。\n"
         "【応募先】〒530-0001 大阪府大阪市北区梅田1-1-1 見本放送「朝の番組」プレゼント係\n"
         "【締切】2026年4月30日（木）必着\n",
         "5300001",
         {"大阪府大阪市北区梅田1-1-1", "見本放送「朝の番組」プレゼント係"},
         nullptr,
         '4',
         '0',
         false,
         true},
        {"magazine present corner, destination on one line with a building",
         "◆読者プレゼント◆\n"
         "今月は人気作家のサイン本を３名様に。ご希望の賞品名、住所、氏名、年齢、職業、電話番号、\n"
         "本誌へのご意見をお書きのうえ、下記までお送りください。\n"
         "〒105-0011　東京都港区芝公園１－２－３　見本ビル５階　見本出版「月刊見本」読者プレゼント係\n"
         "締め切りは2026年6月10日（消印有効）です。\n",
         "1050011",
         {"東京都港区芝公園１－２－３　見本ビル５階", "見本出版「月刊見本」読者プレゼント係"},
         nullptr,
         '1',
         '0',
         true,
         true},
        {"leaflet, inquiry address before the entry address",
         "見本商店街　夏の大抽選会\n"
         "お問い合わせ\n"
         "〒102-0072　東京都千代田区飯田橋２－３－４\n"
         "見本商店街振興組合　電話 03-1234-5678\n"
         "\n"
         "応募のあて先\n"
         "〒102-0072　東京都千代田区飯田橋２－３－５\n"
         "見本商店街振興組合　夏の大抽選会係\n"
         "官製はがきに住所・氏名・電話番号をご記入ください。\n",
         "1020072",
         {"東京都千代田区飯田橋２－３－５", "見本商店街振興組合　夏の大抽選会係"},
         nullptr,
         '5',
         '0',
         false,
         false},
        {"leaflet, inquiry address after the entry address",
         "見本鉄道「駅スタンプラリー」\n"
         "スタンプを５個集めた台紙を、下記の宛先までお送りください。\n"
         "■宛先\n"
         "〒450-0002\n"
         "愛知県名古屋市中村区名駅４－５－６\n"
         "見本鉄道株式会社　営業部\n"
         "スタンプラリー係\n"
         "■お問い合わせ\n"
         "〒450-0002　愛知県名古屋市中村区名駅４－５－７\n"
         "見本鉄道お客様センター\n"
         "電話 052-000-0000（受付時間 9:00～17:00）\n",
         "4500002",
         {"愛知県名古屋市中村区名駅４－５－６", "見本鉄道株式会社　営業部", "スタンプラリー係"},
         nullptr,
         '0',
         '0',
         false,
         false},
        {"prize chosen by number, sample-like shop notice",
         "見本百貨店　創業祭プレゼント\n"
         "はがきに、住所・氏名・年齢・電話番号と、ご希望の賞品の番号をお書きください。\n"
         "１．商品券　２．お食事券　３．タオルセット\n"
         "応募先\n"
         "〒220-0012　神奈川県横浜市西区みなとみらい２－２－１\n"
         "見本百貨店　営業推進部　創業祭係\n"
         "締切　2026年10月31日（土）当日消印有効\n",
         "2200012",
         {"神奈川県横浜市西区みなとみらい２－２－１", "見本百貨店　営業推進部　創業祭係"},
         nullptr,
         '4',
         '0',
         true,
         false},
        {"prize chosen by name, a course",
         "見本旅行社　ペア旅行プレゼント\n"
         "Ａコース（北海道）・Ｂコース（沖縄）からご希望のコース名をお書きのうえ、\n"
         "住所・氏名・年齢・性別・電話番号を明記してご応募ください。\n"
         "送り先：〒600-8216 京都府京都市下京区東塩小路町１ 見本旅行社 ペア旅行プレゼント係\n",
         "6008216",
         {"京都府京都市下京区東塩小路町１", "見本旅行社 ペア旅行プレゼント係"},
         nullptr,
         '2',
         '0',
         true,
         false},
        {"no postal mark, code alone on its line",
         "見本食品　クイズキャンペーン\n"
         "問題：見本食品の看板商品「もちもちパン」の発売は何年？\n"
         "正解者の中から抽選で１００名様にパンの詰め合わせ。\n"
         "応募先\n"
         "730-0011\n"
         "広島県広島市中区基町１－１\n"
         "見本食品株式会社\n"
         "クイズキャンペーン係\n"
         "住所・氏名・電話番号をお書きください。\n",
         "7300011",
         {"広島県広島市中区基町１－１", "見本食品株式会社", "クイズキャンペーン係"},
         nullptr,
         '5',
         '1',
         false,
         false},
        {"full-width code with a full-width dash",
         "【仙台見本まつり】写真コンテスト\n"
         "まつりの写真作品を募集します。\n"
         "〒９８０－００２１　宮城県仙台市青葉区中央１－２－３\n"
         "仙台見本まつり実行委員会　写真コンテスト係\n"
         "住所・氏名・年齢・電話番号を作品の裏にお書きください。\n",
         "9800021",
         {"宮城県仙台市青葉区中央１－２－３", "仙台見本まつり実行委員会　写真コンテスト係"},
         nullptr,
         '4',
         '2',
         false,
         false},
        {"code without its dash after the postal mark",
         "札幌見本ラジオ　リスナープレゼント\n"
         "番組へのメッセージを添えてご応募ください。\n"
         "あて先　〒0600001　北海道札幌市中央区北一条西２丁目\n"
         "札幌見本ラジオ　リスナープレゼント係\n",
         "0600001",
         {"北海道札幌市中央区北一条西２丁目", "札幌見本ラジオ　リスナープレゼント係"},
         nullptr,
         '0',
         '0',
         false,
         true},
        {"answer heading with a colon, the entrant's own copy",
         "見本製パン　春のパンまつりクイズ\n"
         "問題：見本製パンのマスコットの名前は？\n"
         "答え：パンダくん\n"
         "応募先：〒810-0001　福岡県福岡市中央区天神１－１－１　見本製パン　パンまつりクイズ係\n"
         "住所・氏名・年齢・職業・電話番号をご記入ください。\n",
         "8100001",
         {"福岡県福岡市中央区天神１－１－１", "見本製パン　パンまつりクイズ係"},
         "パンダくん",
         '1',
         '1',
         false,
         false},
        {"answer heading alone, answer on the next line",
         "見本ガス　省エネクイズ\n"
         "Ｑ．ガスの炎の色で、きちんと燃えているときの色は？\n"
         "答え\n"
         "青\n"
         "応募先\n"
         "〒330-0063\n"
         "埼玉県さいたま市浦和区高砂３－１－４\n"
         "見本ガス株式会社　広報室\n"
         "省エネクイズ係\n",
         "3300063",
         {"埼玉県さいたま市浦和区高砂３－１－４", "見本ガス株式会社　広報室", "省エネクイズ係"},
         "青",
         '0',
         '1',
         false,
         false},
        {"quiz answer heading in brackets with the answer after it",
         "見本銀行　ちばの歴史クイズ\n"
         "クイズに答えて、地元の特産品を当てよう！\n"
         "【クイズの答え】落花生\n"
         "【応募先】\n"
         "〒260-0013　千葉県千葉市中央区中央２－５－１\n"
         "見本銀行　地域振興部　歴史クイズ係\n"
         "【応募方法】官製はがきに答え・住所・氏名・電話番号を書いてご応募ください。\n",
         "2600013",
         {"千葉県千葉市中央区中央２－５－１", "見本銀行　地域振興部　歴史クイズ係"},
         "落花生",
         '5',
         '1',
         false,
         false},
        {"sentence about the winners is no answer heading",
         "見本文具　ペンの日クイズ\n"
         "クイズ：見本文具の創業者の名前は？\n"
         "正解者の中から抽選で３０名様に高級ボールペンをプレゼント。\n"
         "正解は次号で発表します。\n"
         "〒171-0021　東京都豊島区西池袋１－１－１\n"
         "見本文具株式会社　ペンの日係\n",
         "1710021",
         {"東京都豊島区西池袋１－１－１", "見本文具株式会社　ペンの日係"},
         nullptr,
         '0',
         '1',
         false,
         false},
        {"A. style answer",
         "見本大学　オープンキャンパスクイズ\n"
         "Q. 見本大学のキャンパスがある町は？\n"
         "A. 本郷\n"
         "応募先　〒113-0033　東京都文京区本郷７－３－１　見本大学　広報課　クイズ係\n",
         "1130033",
         {"東京都文京区本郷７－３－１", "見本大学　広報課　クイズ係"},
         "本郷",
         '0',
         '1',
         false,
         false},
        {"senryu contest with a pen name nobody's set holds",
         "第１０回　見本証券　サラリーマン川柳\n"
         "働く毎日を五・七・五で。作品に住所・氏名・年齢・電話番号・ペンネームを添えてお送りください。\n"
         "【送り先】\n"
         "〒541-0041\n"
         "大阪府大阪市中央区北浜１－８－１６\n"
         "見本証券株式会社\n"
         "川柳コンテスト事務局\n"
         "【応募期間】2026年1月10日～2月28日（当日消印有効）\n",
         "5410041",
         {"大阪府大阪市中央区北浜１－８－１６", "見本証券株式会社", "川柳コンテスト事務局"},
         nullptr,
         '4',
         '2',
         false,
         false},
        {"web campaign asking for an e-mail address",
         "見本コーヒー　新作ブレンドモニター募集\n"
         "・応募資格：20歳以上の方\n"
         "・はがきに郵便番号、住所、氏名、年齢、メールアドレス、電話番号、ご感想をご記入ください。\n"
         "・あて先\n"
         "〒650-0001　兵庫県神戸市中央区加納町６－５－１\n"
         "見本コーヒー株式会社　モニター募集係\n",
         "6500001",
         {"兵庫県神戸市中央区加納町６－５－１", "見本コーヒー株式会社　モニター募集係"},
         nullptr,
         '4',
         '0',
         false,
         true},
        {"heading that begins like the destination mark but is the method",
         "■応募方法\n"
         "はがきに住所・氏名・性別・年齢・職業・電話番号を書いて下記へ。\n"
         "■応募先\n"
         "〒920-0961 石川県金沢市香林坊１－２－３ 見本観光協会 御中\n"
         "■全員プレゼント\n"
         "応募者全員に記念ステッカーを差し上げます。\n",
         "9200961",
         {"石川県金沢市香林坊１－２－３", "見本観光協会 御中"},
         nullptr,
         '2',
         '0',
         false,
         false},
        {"proof of purchase bullet and a 宛 organiser",
         "見本乳業　ヨーグルトキャンペーン\n"
         "●応募券３枚をはがきに貼ってご応募ください。\n"
         "●全国の見本乳業製品取扱店で実施\n"
         "〒380-0836\n"
         "長野県長野市南県町１０００\n"
         "見本乳業株式会社　キャンペーン事務局宛\n"
         "住所・氏名・電話番号をご記入ください。\n",
         "3800836",
         {"長野県長野市南県町１０００", "見本乳業株式会社　キャンペーン事務局宛"},
         nullptr,
         '5',
         '0',
         false,
         false},
        {"post-office box code confirmed by the business name",
         "見本通信販売　カタログ読者アンケート\n"
         "アンケートにお答えのうえ、ご意見・ご要望をお寄せください。\n"
         "〒100-8799\n"
         "東京都千代田区丸の内２－７－２\n"
         "東京中央郵便局私書箱第１０号\n"
         "見本通信販売　アンケート係\n",
         "1008799",
         {"東京都千代田区丸の内２－７－２", "東京中央郵便局私書箱第１０号", "見本通信販売　アンケート係"},
         nullptr,
         '0',
         '0',
         false,
         true},
        {"business code of a broadcaster",
         "見本テレビ　ドラマ主題歌ＣＤプレゼント\n"
         "番組の感想を添えて、住所・氏名・年齢・電話番号をお書きください。\n"
         "〒160-8484　東京都新宿区見本町１－１\n"
         "見本テレビ「夜のドラマ」ＣＤ係\n",
         "1608484",
         {"東京都新宿区見本町１－１", "見本テレビ「夜のドラマ」ＣＤ係"},
         nullptr,
         '4',
         '0',
         false,
         true},
        {"a code the dictionary rejects is not proposed",
         "見本新報　読者の声\n"
         "〒150-0002　大阪府大阪市北区梅田３－３－３\n"
         "見本新報　読者の声係\n"
         "ご意見をお寄せください。\n",
         "",
         {},
         nullptr,
         '0',
         '0',
         false,
         true},
        {"two addresses and no heading to choose between them",
         "見本協会　会報\n"
         "〒104-0061　東京都中央区銀座１－１－１　見本協会　本部\n"
         "〒104-0061　東京都中央区銀座２－２－２　見本協会　銀座支部\n",
         "",
         {},
         nullptr,
         '0',
         '0',
         false,
         false},
        {"only an inquiry address",
         "見本水族館　年間パスポートのご案内\n"
         "お問い合わせ：〒900-0015　沖縄県那覇市久茂地１－１－１　見本水族館　事務所\n"
         "電話 098-000-0000\n",
         "",
         {},
         nullptr,
         '0',
         '0',
         false,
         false},
        {"photo essay with a deadline line below the destination",
         "見本市観光課　まちの写真エッセイ募集\n"
         "まちの風景を写した写真に、２００字のエッセイを添えて。\n"
         "応募先\n"
         "〒860-0806　熊本県熊本市中央区花畑町４－１\n"
         "熊本見本市役所　観光課　写真エッセイ係\n"
         "締切　2026年11月30日（月）必着\n"
         "住所・氏名・年齢・電話番号を明記してください。\n",
         "8600806",
         {"熊本県熊本市中央区花畑町４－１", "熊本見本市役所　観光課　写真エッセイ係"},
         nullptr,
         '4',
         '2',
         false,
         false},
        {"nationality asked: the largest set",
         "見本国際交流協会　留学生スピーチ大会観覧募集\n"
         "住所・氏名・年齢・職業・性別・国籍・電話番号をご記入のうえ、はがきでお申し込みください。\n"
         "〒760-0019　香川県高松市サンポート２－１\n"
         "見本国際交流協会　観覧係\n",
         "7600019",
         {"香川県高松市サンポート２－１", "見本国際交流協会　観覧係"},
         nullptr,
         '3',
         '0',
         false,
         false},
        {"newspaper with a business code and the company named",
         "見本新聞　読者プレゼント\n"
         "【応募方法】はがきに住所、氏名、年齢、電話番号、希望商品、紙面へのご意見をお書きください。\n"
         "【あて先】〒320-8501 栃木県宇都宮市見本町１－８ 見本新聞社 読者プレゼント係\n",
         "3208501",
         {"栃木県宇都宮市見本町１－８", "見本新聞社 読者プレゼント係"},
         nullptr,
         '4',
         '0',
         true,
         true},
        {"a destination whose organiser line is a department only",
         "見本ホール　ペア招待券\n"
         "ご希望の公演名、住所、氏名、電話番号をお書きのうえ、はがきでご応募ください。\n"
         "〒150-0002\n"
         "東京都渋谷区渋谷２－２１－１\n"
         "見本ホール　営業部\n"
         "\n"
         "当選者の発表は発送をもってかえさせていただきます。\n",
         "1500002",
         {"東京都渋谷区渋谷２－２１－１", "見本ホール　営業部"},
         nullptr,
         '5',
         '0',
         true,
         false},
        {"answer heading A with a full-width colon and a question mark",
         "見本書店　読書クイズ\n"
         "Ｑ：「走れメロス」の作者は？\n"
         "Ａ：太宰治\n"
         "■あて先\n"
         "〒104-0061　東京都中央区銀座４－５－６　見本書店　読書クイズ係\n",
         "1040061",
         {"東京都中央区銀座４－５－６", "見本書店　読書クイズ係"},
         "太宰治",
         '0',
         '1',
         false,
         false},
        {"illustration contest with a nickname and the address in two lines",
         "見本動物園　似顔絵コンテスト\n"
         "動物のイラストを描いて送ってね。ニックネームと住所・氏名・年齢も書いてね。\n"
         "【応募先】\n"
         "〒460-0099　愛知県見本市例示区動物園通り１\n"
         "見本動物園管理事務所\n"
         "似顔絵コンテスト係\n",
         "4600099",
         {"愛知県見本市例示区動物園通り１", "見本動物園管理事務所", "似顔絵コンテスト係"},
         nullptr,
         '4',
         '2',
         false,
         false},
        {"question and comment in one notice, answer in brackets of the answer family",
         "見本酒造　利き酒クイズ\n"
         "問題　見本酒造の代表銘柄は？\n"
         "［答え］見本正宗\n"
         "［応募先］\n"
         "〒530-0099　大阪府見本市例示区試作町１－１\n"
         "見本酒造　利き酒クイズ係\n"
         "［応募期間］2026年8月1日～8月31日\n"
         "ひとことメッセージもどうぞ。住所・氏名・年齢・電話番号もお忘れなく。\n",
         "5300099",
         {"大阪府見本市例示区試作町１－１", "見本酒造　利き酒クイズ係"},
         "見本正宗",
         '4',
         '1',
         false,
         true},
        {"a notice without any destination",
         "見本スーパー　レシート抽選会\n"
         "お買い上げレシートを店頭の応募箱に入れてください。\n"
         "抽選で１０名様に商品券をプレゼント。\n",
         "",
         {},
         nullptr,
         '0',
         '0',
         false,
         false},
        {"destination in a bullet heading with a colon and the code on the next line",
         "見本牧場　ソフトクリーム無料券プレゼント\n"
         "◇宛先：\n"
         "〒900-0099\n"
         "沖縄県模擬郡例示町字見本５５\n"
         "見本牧場　無料券係\n"
         "◇住所・氏名・電話番号をお書きください。\n",
         "9000099",
         {"沖縄県模擬郡例示町字見本５５", "見本牧場　無料券係"},
         nullptr,
         '5',
         '0',
         false,
         false},
        {"a fax number and the destination after a blank line",
         "見本ラジオ　夏休みリクエスト\n"
         "リクエスト曲とメッセージを書いて送ってください。\n"
         "ＦＡＸ 03-0000-1111\n"
         "\n"
         "〒105-0011　東京都港区芝公園３－３－３\n"
         "見本ラジオ　リクエスト係\n",
         "1050011",
         {"東京都港区芝公園３－３－３", "見本ラジオ　リクエスト係"},
         nullptr,
         '0',
         '0',
         false,
         true},
    };
    return corpus;
}

} // namespace penko::test
