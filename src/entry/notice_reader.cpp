#include "entry/notice_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/settei.h"

namespace penko {

namespace {

// A byte of A to Z or a to z: std::isalpha follows the desktop's locale,
// where a CP932 byte may count as a letter.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

using Words = std::vector<std::string>;

Words words(std::initializer_list<const char*> utf8) {
    Words out;
    for (const char* w : utf8)
        out.push_back(sj(w));
    return out;
}

// The reader's vocabulary, converted once.
struct Vocabulary {
    std::string fullBlank = sj("　"), postalMark = sj("〒"), fullStop = sj("。"), fullColon = sj("："), star = sj("☆"),
                rice = sj("※"), number = sj("番号");
    std::string destMarker = sj("【応募先】"), answerMarker = sj("【答え】"), codeMarker = sj("【全】");
    std::string neutralOpen = sj("「"), neutralClose = sj("」"), neutralBullet = sj("◆");
    // The analysis's block openers and family characters.
    std::array<std::string, 4> openers{sj("【"), sj("［"), sj("●"), sj("■")};
    std::array<std::string, 3> families{sj("答"), sj("応"), sj("全")};
    // Bracket pairs a notice writes its headings in, and bullets before them.
    std::vector<std::pair<std::string, std::string>> brackets{
        {sj("【"), sj("】")}, {sj("［"), sj("］")}, {"[", "]"},           {sj("《"), sj("》")}, {sj("〈"), sj("〉")},
        {sj("『"), sj("』")}, {sj("「"), sj("」")}, {sj("＜"), sj("＞")}, {sj("〔"), sj("〕")}, {"<", ">"}};
    Words bullets = words({"●", "■", "◆", "◇", "○", "◎", "□", "★", "☆", "▼", "▽", "▲", "△", "・", "♪", "＊", "*"});
    Words separators = words({"：", ":", "　", " ", "\t"});
    // Every dash a notice puts in a code; "?" is one that CP932 lacks ("–").
    Words dashes = words({"－", "‐", "ー", "―", "-", "ｰ", "?"});
    std::string codeWord = sj("郵便番号");
    std::string middleDot = sj("・"), openParen = sj("（"), closeParen = sj("）"), asciiOpenParen = "(",
                asciiCloseParen = ")", kakari = sj("係"), saki = sj("先"), wo = sj("を"), no = sj("の"),
                boshuu = sj("募集");

    Words destHeads = words({"応募先", "宛先", "あて先", "宛て先", "送り先", "送付先", "郵送先", "おくり先", "提出先",
                             "投稿先", "投票先", "応募・", "応募／", "応募/"});
    Words inquiry = words({"問い合わせ", "問合せ", "問合わせ", "問い合せ", "受付時間", "フリーダイヤル", "お客様相談"});
    // A telephone's words mark a contact only beside a number: "電話番号"
    // in the list of what to write is no inquiry.
    Words phone = words({"電話", "TEL", "ＴＥＬ", "Tel", "FAX", "ＦＡＸ"});
    // Words that make a line a contact's, never a destination's.
    Words contact = words({"問い合わせ", "問合せ", "問合わせ", "電話", "受付時間", "TEL", "ＴＥＬ", "Tel",
                           "フリーダイヤル", "FAX", "ＦＡＸ"});
    Words sendVerbs = words({"応募", "お送り", "送って", "郵送", "ご送付", "はがきで", "ハガキで", "葉書で", "投票先"});
    // Entries by post: an inquiry's address is then the only place to send to.
    Words byPost = words({"はがき", "ハガキ", "葉書", "郵送", "封書"});
    // What follows an organiser on its line but is no part of it.
    Words contactTail = words({"電話", "TEL", "ＴＥＬ", "Tel", "FAX", "ＦＡＸ", "Fax", "E-Mail", "E-mail", "e-mail",
                               "Ｅメール", "Eメール", "メール", "http", "www", "ＵＲＬ", "URL", "（?", "?"});
    Words organiserTail = words({"へ", "まで", "あて", "に郵送", "にお送り", "宛てに"});
    // The verb after an organiser in a sentence ("…県広報課に郵送してください").
    Words sendTails = words({"に郵送", "にお送り", "へお送り", "までお送り", "へ郵送", "まで郵送", "へご応募",
                             "までご応募", "に送", "へ送", "まで送", "あてに", "宛てに", "あてお"});
    Words sectionWords =
        words({"締切", "締め切り", "〆切", "しめきり", "期間", "消印", "必着", "応募方法", "賞品", "発表"});
    Words postOffice = words({"郵便局", "私書箱", "局留", "局止"});
    Words answerHeads = words({"答え", "答", "こたえ", "クイズの答え", "正解", "解答", "クイズの解答", "クイズの正解"});
    Words answerLetters = words({"A", "Ａ"});
    Words answerLetterStops = words({".", "．", ":", "："});
    Words codeHeads = words({"全"});

    Words prefectures =
        words({"北海道", "青森県", "岩手県", "宮城県",   "秋田県", "山形県",   "福島県", "茨城県", "栃木県", "群馬県",
               "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",   "石川県", "福井県", "山梨県", "長野県",
               "岐阜県", "静岡県", "愛知県", "三重県",   "滋賀県", "京都府",   "大阪府", "兵庫県", "奈良県", "和歌山県",
               "鳥取県", "島根県", "岡山県", "広島県",   "山口県", "徳島県",   "香川県", "愛媛県", "高知県", "福岡県",
               "佐賀県", "長崎県", "熊本県", "大分県",   "宮崎県", "鹿児島県", "沖縄県"});
    Words municipal = words({"市", "区", "郡", "町", "村"});
    Words addressMarks = words({"丁目", "番地", "番", "号", "ビル", "階", "Ｆ", "館", "タワー", "棟", "号室"});
    Words buildings = words({"ビル", "階", "Ｆ", "号館", "タワー", "棟", "号室", "マンション", "ハイツ", "プラザ"});
    Words organisers =
        words({"株式会社", "（株）", "㈱",     "有限会社", "会社",   "協会",   "組合",     "財団", "法人", "事務局",
               "事務所",   "委員会", "編集部", "本部",     "支社",   "支店",   "センター", "部",   "課",   "室",
               "局",       "社",     "店",     "館",       "係",     "宛",     "御中",     "房",   "放送", "新聞",
               "出版",     "大学",   "役場",   "役所",     "協議会", "研究所", "工場",     "商会", "商店"});
    Words terminals = words({"係", "宛", "宛て", "行", "御中", "事務局"});
    Words dates = words({"年", "月", "日"});
    Words noAddress = words({"http", "www", "@", "＠", "：", "締切", "締め切り", "〆切", "期間", "消印", "必着"});

    // The requirements code.
    Words work = words({"作品", "川柳", "俳句", "短歌", "標語", "エッセイ", "エッセー", "イラスト", "感想文", "作文",
                        "似顔絵", "願いごと", "願い事", "エピソード", "字以内", "字程度", "字まで"});
    Words question = words({"問題", "クイズ", "Q.", "Ｑ．", "Q．", "Ｑ.", "Q:", "Ｑ：", "Q：", "Ｑ:", "質問",
                            "クロスワード", "パズル", "投票", "まちがい探し", "間違い探し", "なぞなぞ", "答え"});
    Words questionNot = words({"お答え", "アンケートに答え"});
    Words prize = words({"希望賞品", "希望商品", "希望の賞品", "希望する賞品", "希望コース", "コース名", "賞品名",
                         "賞品番号", "コース番号", "希望番号", "の番号", "ご希望の", "希望する", "希望の品",
                         "プレゼント番号", "賞の別", "コースの別", "ほしいもの", "欲しいもの"});
    Words prizeNot = words({"ご希望の方", "電話の番号", "郵便の番号"});
    Words comments = words({"感想", "意見", "メッセージ", "コメント", "ひとこと", "一言", "印象", "理由"});
    Words commentsNot = words({"感想文"});
    // A sentence that refuses what it names asks for none of it.
    Words refusals = words({"ません", "不要", "ご遠慮", "できない"});
    Words asking = words({"書", "記入", "明記", "記載", "添え", "必須"});
    // Particulars, each with its spellings; the last ones no item set holds.
    struct Particular {
        Words spellings;
        bool held;
    };
    std::vector<Particular> particulars{
        {words({"住所"}), true},
        {words({"氏名", "名前"}), true},
        {words({"年齢", "年令"}), true},
        {words({"職業", "職種"}), true},
        {words({"電話", "TEL", "ＴＥＬ", "Tel"}), true},
        {words({"性別"}), true},
        {words({"国籍"}), true},
        {words({"メールアドレス", "Eメール", "Ｅメール", "E-mail", "e-mail", "Ｅ-mail"}), false},
        {words({"ペンネーム"}), false},
        {words({"ニックネーム"}), false},
        {words({"生年月日"}), false},
        {words({"学年"}), false},
        {words({"学校名"}), false},
        {words({"会員番号"}), false},
    };

    // The check's notes.
    std::string noDestination = sj("宛先は見つかりませんでした。");
    std::string ambiguous = sj("宛先の候補がいくつもあり、どれとも決められませんでした。");
    std::string rejectedA = sj("〒"), rejectedB = sj(" の宛先は郵便番号辞書と合わないため、印を付けませんでした。");
    std::string noAnswer = sj("答えは見つかりませんでした。");
    std::string fromInquiry = sj("宛先は問い合わせ先の住所から取りました。応募先が別にないか確かめてください。");
    std::string unknownA = sj("〒"), unknownB = sj(" は郵便番号辞書にない番号です。番号と住所を確かめてください。");
    std::string disagreesA = sj("〒"),
                disagreesB = sj(" の地域は郵便番号辞書と合いません。番号と住所を確かめてください。");
    std::string noOrganiser = sj("宛先の団体名・係は見つかりませんでした。");
    std::string noStreet = sj("宛先に番地がありません。番号だけで届く宛先か確かめてください。");
    std::string noItems = sj("記入事項（住所・氏名など）は見つかりませんでした。");
    std::string unheldA = sj("「"), unheldB = sj("」は記入事項の組にありません。葉書に手で書き添えてください。");
    std::string alreadyMarked = sj("この文章にはすでに印が付いています。");
};

const Vocabulary& vocab() {
    static const Vocabulary v;
    return v;
}

// Character boundaries: a byte offset reached by walking from the start.
bool atBoundary(std::string_view s, size_t pos) {
    size_t i = 0;
    while (i < pos)
        i += charLength(s, i);
    return i == pos;
}

// Finds needle at a character boundary, so a trail byte and the next lead
// byte are never read as a character.
// from must be a character boundary: the walk starts there.
size_t findText(std::string_view s, std::string_view needle, size_t from = 0) {
    size_t boundary = from; // walks forward only, so a long line costs one pass
    for (size_t p = s.find(needle, from); p != std::string_view::npos; p = s.find(needle, boundary)) {
        while (boundary < p)
            boundary += charLength(s, boundary);
        if (boundary == p)
            return p;
    }
    return std::string_view::npos;
}
bool contains(std::string_view s, std::string_view needle) { return findText(s, needle) != std::string_view::npos; }
bool containsAny(std::string_view s, const Words& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& w) { return contains(s, w); });
}
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix &&
           atBoundary(s, s.size() - suffix.size());
}
const std::string* startsWithAny(std::string_view s, const Words& list) {
    for (const std::string& w : list)
        if (startsWith(s, w))
            return &w;
    return nullptr;
}
bool equalsAny(std::string_view s, const Words& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& w) { return s == w; });
}

// A blank: half-width space, tab or full-width space; its length at i, or 0.
size_t blankAt(std::string_view s, size_t i) {
    if (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        return 1;
    if (i + 1 < s.size() && s[i] == '\x81' && s[i + 1] == '\x40')
        return 2;
    return 0;
}

std::string_view trimBlanks(std::string_view s) {
    size_t b = 0;
    while (size_t n = blankAt(s, b))
        b += n;
    s.remove_prefix(b);
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        else if (endsWith(s, vocab().fullBlank))
            s.remove_suffix(2);
        else
            return s;
    }
}

// A digit in either width at i: its value and length, or -1.
int digitAt(std::string_view s, size_t i, size_t& len) {
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        len = 1;
        return s[i] - '0';
    }
    if (i + 1 < s.size() && s[i] == '\x82' && static_cast<unsigned char>(s[i + 1]) >= 0x4F &&
        static_cast<unsigned char>(s[i + 1]) <= 0x58) {
        len = 2;
        return static_cast<unsigned char>(s[i + 1]) - 0x4F;
    }
    len = 0;
    return -1;
}
bool hasDigit(std::string_view s) {
    for (size_t i = 0; i < s.size(); i += charLength(s, i)) {
        size_t len;
        if (digitAt(s, i, len) >= 0)
            return true;
    }
    return false;
}
size_t dashAt(std::string_view s, size_t i) {
    for (const std::string& d : vocab().dashes)
        if (s.substr(i, d.size()) == d)
            return d.size();
    return 0;
}

bool isOpenerLine(std::string_view line) {
    return startsWithAny(line, Words(vocab().openers.begin(), vocab().openers.end()));
}

// The family of a marker line as the analysis sees it: 0 answer, 1
// destination, 2 requirements, -1 none.
int markerFamily(std::string_view line) {
    const Vocabulary& v = vocab();
    if (line.size() < 4)
        return -1;
    bool opener = false;
    for (const std::string& o : v.openers)
        opener = opener || startsWith(line, o);
    if (!opener)
        return -1;
    for (int f = 0; f < 3; ++f)
        if (line.substr(2, 2) == v.families[static_cast<size_t>(f)])
            return f;
    return -1;
}

// A postal code in a line: 〒 or not, either width, with or without a dash.
struct CodeHit {
    size_t start = 0, end = 0; // the bytes of the code, its 〒 included
    std::string digits;        // seven single-byte digits
};

std::optional<CodeHit> findPostalCode(std::string_view line) {
    const Vocabulary& v = vocab();
    if (!hasDigit(line))
        return std::nullopt;
    size_t back = std::string_view::npos; // where the character before i starts
    for (size_t i = 0; i < line.size(); back = i, i += charLength(line, i)) {
        size_t p = i;
        bool mark = false;
        for (const std::string* m : {&v.postalMark, &v.codeWord})
            if (line.substr(p, m->size()) == *m) {
                mark = true;
                p += m->size();
                for (;;) {
                    if (size_t n = blankAt(line, p))
                        p += n;
                    else if (line.substr(p, v.fullColon.size()) == v.fullColon)
                        p += v.fullColon.size();
                    else if (p < line.size() && line[p] == ':')
                        ++p;
                    else
                        break;
                }
                break;
            }
        // Not the tail of a longer number (a telephone number's middle).
        if (!mark && back != std::string_view::npos) {
            size_t len;
            if (digitAt(line, back, len) >= 0 || dashAt(line, back) > 0 || isAsciiLetter(line[back]))
                continue;
        }
        std::string digits;
        bool dashed = false;
        size_t q = p;
        for (int k = 0; k < 7; ++k) {
            if (k == 3)
                if (size_t n = dashAt(line, q)) {
                    dashed = true;
                    q += n;
                }
            size_t len;
            const int d = digitAt(line, q, len);
            if (d < 0)
                break;
            digits += static_cast<char>('0' + d);
            q += len;
        }
        if (digits.size() != 7)
            continue;
        size_t len;
        if (digitAt(line, q, len) >= 0 || dashAt(line, q) > 0)
            continue;
        // Seven bare digits are a code only when they stand alone.
        if (!mark && !dashed && !(trimBlanks(line.substr(0, i)).empty() && trimBlanks(line.substr(q)).empty()))
            continue;
        return CodeHit{i, q, digits};
    }
    return std::nullopt;
}

// A notice's heading: a word in brackets or after a bullet, then its value.
struct Heading {
    std::string_view word; // the heading's word, without brackets or bullet
    std::string_view rest; // what follows it on the line, blanks and colon dropped
    bool marked = false;   // in brackets or after a bullet
};

Heading readHeading(std::string_view line) {
    const Vocabulary& v = vocab();
    std::string_view s = trimBlanks(line);
    Heading h;
    for (const auto& [open, close] : v.brackets) {
        if (!startsWith(s, open))
            continue;
        const size_t c = findText(s, close, open.size());
        if (c == std::string_view::npos)
            break;
        h.word = trimBlanks(s.substr(open.size(), c - open.size()));
        h.rest = s.substr(c + close.size());
        h.marked = true;
        break;
    }
    if (!h.marked) {
        if (const std::string* b = startsWithAny(s, v.bullets)) {
            s.remove_prefix(b->size());
            h.marked = true;
        }
        s = trimBlanks(s);
        size_t cut = s.size();
        for (size_t i = 0; i < s.size(); i += charLength(s, i))
            if (blankAt(s, i) || s.substr(i, v.fullColon.size()) == v.fullColon || s[i] == ':') {
                cut = i;
                break;
            }
        h.word = s.substr(0, cut);
        h.rest = s.substr(cut);
    }
    h.rest = trimBlanks(h.rest);
    if (startsWith(h.rest, v.fullColon))
        h.rest.remove_prefix(v.fullColon.size());
    else if (startsWith(h.rest, ":"))
        h.rest.remove_prefix(1);
    h.rest = trimBlanks(h.rest);
    return h;
}

std::string squeezed(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = blankAt(s, i)) {
            i += n;
            continue;
        }
        const size_t n = charLength(s, i);
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

// "応募先", "あ て 先", "応募先・問い合わせ先": a destination's heading,
// an inquiry's too or not.
bool isDestinationHeading(const Heading& h) {
    return h.word.size() <= 32 && containsAny(squeezed(h.word), vocab().destHeads);
}

// An answer heading: 答え, 正解, ... alone or before "：", or "A." and the
// answer. The answer is on the line (value) or, when empty, on the next one.
std::optional<std::string_view> answerHeading(std::string_view line) {
    const Vocabulary& v = vocab();
    // Its words first: reading a heading costs more.
    if (!containsAny(line, v.answerHeads) && !containsAny(line, v.answerLetters))
        return std::nullopt;
    const Heading h = readHeading(line);
    if (equalsAny(h.word, v.answerHeads)) {
        // The word must end there: "正解者の中から" reads no heading.
        return h.rest;
    }
    std::string_view s = trimBlanks(line);
    if (const std::string* b = startsWithAny(s, v.bullets))
        s = trimBlanks(s.substr(b->size()));
    if (const std::string* a = startsWithAny(s, v.answerLetters)) {
        std::string_view after = s.substr(a->size());
        if (const std::string* stop = startsWithAny(after, v.answerLetterStops))
            return trimBlanks(after.substr(stop->size()));
    }
    return std::nullopt;
}

// A telephone or fax number: its word, then the number ("電話 03-…",
// "TEL：0120-…"), unlike "電話番号" in a list of what to write.
bool hasPhoneNumber(std::string_view s) {
    const Vocabulary& v = vocab();
    const std::string& number = v.number;
    for (const std::string& w : v.phone)
        for (size_t p = findText(s, w); p != std::string_view::npos; p = findText(s, w, p + w.size())) {
            size_t q = p + w.size();
            if (s.substr(q, number.size()) == number)
                q += number.size();
            for (;;) {
                if (size_t b = blankAt(s, q))
                    q += b;
                else if (s.substr(q, v.fullColon.size()) == v.fullColon)
                    q += v.fullColon.size();
                else if (q < s.size() && (s[q] == ':' || s[q] == '.'))
                    ++q;
                else
                    break;
            }
            size_t len;
            if (digitAt(s, q, len) >= 0)
                return true;
        }
    return false;
}

bool isAddressStart(std::string_view s) {
    const Vocabulary& v = vocab();
    if (startsWithAny(s, v.prefectures))
        return true;
    // A city or ward early in the line, and a number after it.
    std::string_view head = leftChars(s, 8);
    return containsAny(head, v.municipal) && (hasDigit(s) || containsAny(s, v.addressMarks));
}

bool isDateLine(std::string_view s) {
    return hasDigit(s) && std::all_of(vocab().dates.begin(), vocab().dates.end(),
                                      [&](const std::string& w) { return contains(s, w); });
}

// A line that may stand in a destination after its address: a building, a
// company, a department, an organiser's 係.
bool isDestinationLine(std::string_view s) {
    const Vocabulary& v = vocab();
    if (s.empty() || s.size() > 64 || contains(s, v.fullStop) || isOpenerLine(s) || startsWith(s, v.rice))
        return false;
    if (!containsAny(s, v.organisers) && !containsAny(s, v.buildings))
        return false;
    if (findPostalCode(s) || isDateLine(s) || containsAny(s, v.noAddress) || containsAny(s, v.contact))
        return false;
    // The heading's word first: reading a heading costs more.
    return !answerHeading(s) && !(contains(s, v.saki) && isDestinationHeading(readHeading(s)));
}

bool isTerminal(std::string_view s) {
    return std::any_of(vocab().terminals.begin(), vocab().terminals.end(),
                       [&](const std::string& t) { return endsWith(s, t); });
}

struct Line {
    std::string_view text;
    bool blank;
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        std::string_view l = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.push_back({l, trimBlanks(l).empty()});
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

// The separators between the pieces of a destination written on one line.
size_t separatorAt(std::string_view s, size_t i) {
    // Every separator but "=" is a blank or a double-byte character led by 0x81.
    if (i >= s.size() || (s[i] != '\x81' && s[i] != ' ' && s[i] != '\t' && s[i] != '='))
        return 0;
    if (size_t n = blankAt(s, i))
        return n;
    static const Words seps = words({"、", "，", "＝", "="});
    for (const std::string& w : seps)
        if (s.substr(i, w.size()) == w)
            return w.size();
    return 0;
}
size_t skipSeparators(std::string_view s, size_t i) {
    while (size_t n = separatorAt(s, i))
        i += n;
    return i;
}
size_t pieceEnd(std::string_view s, size_t i) {
    while (i < s.size() && !separatorAt(s, i))
        i += charLength(s, i);
    return i;
}

bool isBulletAt(std::string_view s, size_t i) {
    // Every bullet is a double-byte character led by 0x81.
    if (i >= s.size() || s[i] != '\x81')
        return false;
    for (const std::string& b : vocab().bullets)
        if (b != vocab().middleDot && b != "*" && s.substr(i, b.size()) == b)
            return true;
    return false;
}

// The last section of a flattened line: after its last sentence or bullet.
std::string_view lastSection(std::string_view s) {
    size_t from = 0;
    for (size_t i = 0; i < s.size(); i += charLength(s, i)) {
        if (s.substr(i, vocab().fullStop.size()) == vocab().fullStop)
            from = i + vocab().fullStop.size();
        else if (isBulletAt(s, i))
            from = i;
    }
    return s.substr(from);
}

// A telephone number standing alone: "☎088-800-0000" (its mark lost in
// CP932), "088-800-0000".
bool isBareNumber(std::string_view s) {
    s = trimBlanks(s);
    if (startsWith(s, "?"))
        s.remove_prefix(1);
    size_t len;
    if (digitAt(s, 0, len) != 0)
        return false;
    int digits = 0, dashes = 0;
    for (size_t i = 0; i < s.size();) {
        if (digitAt(s, i, len) >= 0) {
            ++digits;
            i += len;
        } else if (size_t n = dashAt(s, i)) {
            ++dashes;
            i += n;
        } else {
            return false;
        }
    }
    return digits >= 9 && dashes >= 1;
}

// Where a piece whose organiser is glued on ("…無音42-1鶴岡市観光物産課")
// ends its address: after its last number, when what follows is an
// organiser's name and no building.
size_t gluedAddressEnd(std::string_view piece) {
    const Vocabulary& v = vocab();
    size_t end = std::string_view::npos;
    bool digit = false;
    for (size_t i = 0; i < piece.size();) {
        size_t len;
        if (digitAt(piece, i, len) >= 0) {
            digit = true;
            i += len;
            end = i;
        } else if (size_t n = digit ? dashAt(piece, i) : 0) {
            i += n;
        } else {
            digit = false;
            i += charLength(piece, i);
        }
    }
    if (end == std::string_view::npos)
        return piece.size();
    static const Words suffixes = words({"丁目", "番地", "号室", "号", "番", "階", "Ｆ", "F"});
    if (const std::string* s = startsWithAny(piece.substr(end), suffixes))
        end += s->size();
    const std::string_view rest = piece.substr(end);
    if (rest.empty() || containsAny(rest, v.buildings) || !containsAny(rest, v.organisers))
        return piece.size();
    return end;
}

// An organiser without what follows it on its line: a telephone, a mail
// address, "まで" or "へ", the next section of a flattened notice. used is
// set to where the text left over starts.
std::string_view cleanOrganiser(std::string_view s, size_t* used = nullptr) {
    const Vocabulary& v = vocab();
    size_t cut = s.size();
    auto cutAt = [&](size_t p) { cut = std::min(cut, p); };
    cutAt(findText(s, v.fullStop));
    for (const std::string& w : v.contactTail)
        cutAt(findText(s, w));
    for (const std::string& w : v.sendTails)
        cutAt(findText(s, w));
    for (size_t i = 0; i < s.size(); i += charLength(s, i)) {
        size_t len;
        if (s[i] == '?' && digitAt(s, i + 1, len) >= 0)
            cutAt(i);
        if (i > 0 && isBulletAt(s, i) && blankAt(s, i - 1))
            cutAt(i);
    }
    for (size_t i = 0; i < cut; i = skipSeparators(s, pieceEnd(s, i))) {
        const std::string_view piece = s.substr(i, pieceEnd(s, i) - i);
        if (i > 0 && (contains(piece, v.fullColon) || contains(piece, ":") || startsWithAny(piece, v.sectionWords) ||
                      isDateLine(piece))) {
            cutAt(i);
            break;
        }
    }
    std::string_view o = trimBlanks(s.substr(0, cut));
    // Nothing of an organiser follows its 係.
    static const Words ends = words({"係", "御中", "事務局", "宛"});
    size_t last = std::string_view::npos;
    for (const std::string& e : ends)
        for (size_t p = findText(o, e); p != std::string_view::npos; p = findText(o, e, p + e.size()))
            if (last == std::string_view::npos || p + e.size() > last)
                last = p + e.size();
    if (last != std::string_view::npos && last < o.size()) {
        cut = std::min(cut, static_cast<size_t>(o.data() + last - s.data()));
        o = o.substr(0, last);
    }
    for (bool again = true; again;) {
        again = false;
        o = trimBlanks(o);
        for (const std::string& t : v.organiserTail)
            if (o.size() > t.size() && endsWith(o, t)) {
                o.remove_suffix(t.size());
                again = true;
            }
        for (const std::string* open : {&v.openParen, &v.asciiOpenParen})
            if (endsWith(o, *open)) {
                o.remove_suffix(open->size());
                again = true;
            }
    }
    if (used)
        *used = cut;
    return o;
}

bool isPostOfficePiece(std::string_view piece) { return containsAny(piece, vocab().postOffice); }

struct Candidate {
    size_t first = 0, last = 0; // the lines it occupies, code line to organiser line
    size_t headLine = SIZE_MAX; // a line above consumed with it: a pure heading or the organiser's
    std::string_view before;    // what precedes the code on its line
    std::string_view kept;      // of it, what stays in the text: all but an organiser taken from it
    std::string_view tail;      // what follows the destination on its last line
    std::string code;
    std::vector<std::string> lines;
    bool street = true; // lines[0] is a street address or a post-office box
    int score = 0;
    int dictionary = 1; // 2 the dictionary confirms it, 1 it cannot tell, 0 it disagrees
};

// The organiser written before the code: after a heading ("応募先：…",
// "あて先は、…係＝〒…"), or a line of its own.
std::string_view organiserBefore(std::string_view s, bool needHeading) {
    const Vocabulary& v = vocab();
    s = trimBlanks(s);
    size_t after = std::string_view::npos;
    for (const Words* list : {&v.destHeads, &v.inquiry})
        for (const std::string& w : *list)
            for (size_t p = findText(s, w); p != std::string_view::npos; p = findText(s, w, p + w.size()))
                if (after == std::string_view::npos || p + w.size() > after)
                    after = p + w.size();
    if (after == std::string_view::npos) {
        if (needHeading)
            return {};
    } else {
        s = s.substr(after);
    }
    static const Words leads = words({"先", "は", "：", ":", "、", "＝", "=", "　", " "});
    for (const std::string* l = startsWithAny(s, leads); l; l = startsWithAny(s, leads))
        s.remove_prefix(l->size());
    static const Words trails = words({"＝", "=", "、", "：", ":"});
    for (bool again = true; again;) {
        again = false;
        s = trimBlanks(s);
        for (const std::string& t : trails)
            if (endsWith(s, t)) {
                s.remove_suffix(t.size());
                again = true;
            }
    }
    s = cleanOrganiser(s);
    if (!isDestinationLine(s) || !containsAny(s, v.organisers) || containsAny(s, v.sendVerbs))
        return {};
    return s;
}

// The destination around a code: the address after it (on its line or the
// next), then buildings and organisers up to the first organiser's 係, or
// the organiser written before the code. At most four lines.
std::optional<Candidate> readCandidate(const std::vector<Line>& lines, size_t at, const CodeHit& hit) {
    const Vocabulary& v = vocab();
    Candidate c;
    c.first = at;
    c.code = hit.digits;
    const std::string_view line = lines[at].text;
    c.before = c.kept = trimBlanks(line.substr(0, hit.start));
    std::string_view rest = line.substr(skipSeparators(line, hit.end));
    // "（住所不要）" after a business's code.
    for (const std::string* open : {&v.openParen, &v.asciiOpenParen})
        if (startsWith(rest, *open)) {
            const std::string& close = open == &v.openParen ? v.closeParen : v.asciiCloseParen;
            const size_t c = findText(rest, close, open->size());
            if (c != std::string_view::npos && c <= 24)
                rest = rest.substr(skipSeparators(rest, c + close.size()));
        }
    size_t next = at + 1;
    if (trimBlanks(rest).empty()) {
        if (next >= lines.size())
            return std::nullopt;
        rest = trimBlanks(lines[next].text);
        ++next;
    }
    c.last = next - 1;
    if (isOpenerLine(rest))
        return std::nullopt;
    // The address: its first piece starts like one, the next ones carry
    // numbers, buildings or a post-office box.
    size_t addressEnd = 0;
    // An address ends with its sentence ("…係＝〒460-0008名古屋市…2-1。").
    const std::string_view scope = rest.substr(0, std::min(rest.size(), findText(rest, v.fullStop)));
    const size_t firstEnd = pieceEnd(scope, 0);
    const bool office = isPostOfficePiece(scope.substr(0, firstEnd));
    if (isAddressStart(scope) || office) {
        size_t lastStart = 0;
        for (size_t i = 0; i < scope.size(); i = skipSeparators(scope, i)) {
            const size_t e = pieceEnd(scope, i);
            const std::string_view piece = scope.substr(i, e - i);
            if (i > 0 && (isTerminal(piece) || containsAny(piece, v.contactTail) || contains(piece, v.fullStop) ||
                          !(hasDigit(piece) || containsAny(piece, v.buildings) ||
                            containsAny(leftChars(piece, 4), v.addressMarks) || (office && isPostOfficePiece(piece)))))
                break;
            lastStart = i;
            addressEnd = e;
            i = e;
        }
        addressEnd = lastStart + gluedAddressEnd(rest.substr(lastStart, addressEnd - lastStart));
        // A street without a number ("…市Ｆビレッジ") but not an office's
        // name ("神奈川県環境農政局").
        const std::string_view street = rest.substr(0, addressEnd);
        c.street = office || hasDigit(street) || !containsAny(street, v.organisers);
    } else {
        c.street = false;
    }
    if (!c.street)
        addressEnd = 0;
    std::string_view address = trimBlanks(rest.substr(0, addressEnd));
    // A sentence that names a code is no destination, nor is a line that
    // holds another code or reads as another block's heading.
    if (contains(address, v.fullStop) || findPostalCode(address) || answerHeading(address) ||
        containsAny(address, v.inquiry))
        return std::nullopt;
    // On a line of its own, as proposed, it must still read as an address.
    if (c.street && !isAddressStart(address) && !isPostOfficePiece(address))
        return std::nullopt;
    if (c.street)
        c.lines.emplace_back(address);
    const std::string_view afterAddress = rest.substr(skipSeparators(rest, addressEnd));
    size_t used = 0;
    const std::string_view organiser = cleanOrganiser(afterAddress, &used);
    bool ended = false;
    // Taken as a line below the address would be: read again, it reads the same.
    if (!organiser.empty() && isDestinationLine(organiser) && containsAny(organiser, v.organisers)) {
        c.lines.emplace_back(organiser);
        ended = isTerminal(organiser) || used < afterAddress.size();
        c.tail = trimBlanks(afterAddress.substr(used));
    } else if (!c.street) {
        return std::nullopt;
    } else {
        c.tail = trimBlanks(afterAddress);
        if (startsWith(c.tail, v.fullStop))
            c.tail = trimBlanks(c.tail.substr(v.fullStop.size()));
        ended = !c.tail.empty();
    }
    while (!ended && c.lines.size() < 4 && next < lines.size()) {
        const std::string_view raw = trimBlanks(lines[next].text);
        size_t lineUsed = 0;
        const std::string_view l = cleanOrganiser(raw, &lineUsed);
        if (l.empty() || !isDestinationLine(l) || (contains(raw, v.fullStop) && !isTerminal(l)))
            break;
        // "係へ" under an organiser that wrapped: one line on the card.
        if (startsWith(l, v.kakari) && l.size() <= 8 && c.lines.size() > (c.street ? 1u : 0u))
            c.lines.back() += std::string(l);
        else
            c.lines.emplace_back(l);
        c.last = next++;
        ended = isTerminal(l) || lineUsed < raw.size();
        c.tail = trimBlanks(raw.substr(lineUsed));
    }
    // No organiser after the address: the one written before the code.
    if (c.street && c.lines.size() == 1) {
        if (const std::string_view o = organiserBefore(c.before, false); !o.empty()) {
            c.lines.emplace_back(o);
            c.kept = trimBlanks(c.before.substr(0, static_cast<size_t>(o.data() - c.before.data())));
        } else if (c.before.empty()) {
            for (size_t k = 1; k <= 2 && at >= k; ++k) {
                const std::string_view above = trimBlanks(lines[at - k].text);
                if (lines[at - k].blank || findPostalCode(above))
                    break;
                // "（郵送）" between the organiser and its code.
                if (startsWith(above, v.openParen) && endsWith(above, v.closeParen) && above.size() <= 16)
                    continue;
                std::string_view o = organiserBefore(above, true);
                // A line of its own: a 係, or under the destination's heading.
                const bool headed = at > k && isDestinationHeading(readHeading(lines[at - k - 1].text));
                if (o.empty() && isDestinationLine(cleanOrganiser(above)) &&
                    (isTerminal(cleanOrganiser(above)) || headed))
                    o = cleanOrganiser(above);
                if (!o.empty()) {
                    c.lines.emplace_back(o);
                    c.headLine = at - k;
                }
                break;
            }
        }
    }
    return c;
}

// Entry address beats inquiry address: the heading above it, the words
// before the code, and the line just after it decide.
void scoreCandidate(Candidate& c, const std::vector<Line>& lines) {
    const Vocabulary& v = vocab();
    // A heading's letters may be spaced out ("応 募 先").
    auto judge = [&](std::string_view text, bool heading) {
        const std::string s = squeezed(text);
        if (containsAny(s, v.destHeads))
            c.score += 2;
        else if (containsAny(s, v.inquiry) || hasPhoneNumber(s))
            c.score -= 2;
        else if (heading && containsAny(s, v.sendVerbs))
            c.score += 1;
    };
    judge(lastSection(c.before), true);
    for (size_t k = 1; k <= 3 && c.first >= k; ++k) {
        const Line& l = lines[c.first - k];
        if (l.blank)
            break;
        judge(l.text, true);
        if (k == 1 && c.before.empty() && c.headLine == SIZE_MAX && isDestinationHeading(readHeading(l.text)) &&
            readHeading(l.text).rest.empty())
            c.headLine = c.first - 1;
    }
    // A telephone or opening hours right below: the inquiry's contact. A new
    // heading there ("■お問い合わせ") starts a section of its own.
    if (c.last + 1 < lines.size() &&
        ((hasPhoneNumber(lines[c.last + 1].text) && !readHeading(lines[c.last + 1].text).marked) ||
         isBareNumber(lines[c.last + 1].text)))
        c.score -= 2;
}

// One of the words stands in s other than as part of one of the longer
// words that mean something else ("ご希望の" in "ご希望の方", "感想" in "感想文").
bool containsWordBut(std::string_view s, const Words& list, const Words& unlike) {
    for (const std::string& w : list)
        for (size_t p = findText(s, w); p != std::string_view::npos; p = findText(s, w, p + w.size())) {
            const bool inside = std::any_of(unlike.begin(), unlike.end(), [&](const std::string& u) {
                for (size_t q = findText(s, u); q != std::string_view::npos; q = findText(s, u, q + u.size()))
                    if (q <= p && p + w.size() <= q + u.size())
                        return true;
                return false;
            });
            if (!inside)
                return true;
        }
    return false;
}

// A line's sentences, each with its 。 (a flattened notice is one line).
std::vector<std::string_view> sentences(std::string_view s) {
    std::vector<std::string_view> out;
    const std::string& stop = vocab().fullStop;
    for (size_t from = 0; from < s.size();) {
        const size_t p = findText(s, stop, from);
        const size_t end = p == std::string_view::npos ? s.size() : p + stop.size();
        out.push_back(s.substr(from, end - from));
        from = end;
    }
    return out;
}

bool commentIsTheWork(std::string_view s) {
    const Vocabulary& v = vocab();
    for (const std::string& w : v.comments)
        for (size_t p = findText(s, w); p != std::string_view::npos; p = findText(s, w, p + w.size())) {
            std::string_view after = s.substr(p + w.size());
            for (const std::string* particle : {&v.wo, &v.no})
                if (startsWith(after, *particle))
                    after.remove_prefix(particle->size());
            if (startsWith(after, v.boshuu))
                return true;
        }
    return false;
}

// The requirements code from the notice's prose.
struct CodeReading {
    char kind = '0', prize = '0', items = '0', comments = '0';
    std::vector<std::string> unheld;
};

CodeReading readCode(const std::vector<Line>& lines, bool answerFound) {
    const Vocabulary& v = vocab();
    CodeReading r;
    bool work = false, quiz = answerFound;
    std::array<bool, 7> held{};
    for (const Line& line : lines) {
        const std::string_view s = line.text;
        if (line.blank)
            continue;
        work = work || containsAny(s, v.work);
        quiz = quiz || containsWordBut(s, v.question, v.questionNot);
        // "Ａ賞・Ｂ賞 の別": the words may be spaced.
        if (containsWordBut(squeezed(s), v.prize, v.prizeNot))
            r.prize = '2';
        for (std::string_view sentence : sentences(s)) {
            if (!containsWordBut(sentence, v.comments, v.commentsNot) || containsAny(sentence, v.refusals))
                continue;
            // "応援メッセージ募集": the message is the work itself.
            if (commentIsTheWork(sentence))
                work = true;
            else
                r.comments = '2';
        }
        // Particulars count where the notice asks for them: a list of two or
        // more, or one with a word of writing.
        std::vector<size_t> named;
        for (size_t p = 0; p < v.particulars.size(); ++p)
            if (containsAny(s, v.particulars[p].spellings))
                named.push_back(p);
        if (named.size() >= 2 || (named.size() == 1 && containsAny(s, v.asking))) {
            for (size_t p : named) {
                if (v.particulars[p].held) {
                    held[p] = true;
                    continue;
                }
                for (const std::string& w : v.particulars[p].spellings)
                    if (contains(s, w) && std::find(r.unheld.begin(), r.unheld.end(), w) == r.unheld.end()) {
                        r.unheld.push_back(w);
                        break;
                    }
            }
        }
    }
    r.kind = work ? '2' : quiz ? '1' : '0';
    // The smallest set holding every particular asked for: 5 holds address,
    // name and telephone; 4 adds age; 1 occupation; 2 sex; 3 nationality.
    const bool any = std::any_of(held.begin(), held.end(), [](bool b) { return b; });
    if (any)
        r.items = held[6] ? '3' : held[5] ? '2' : held[3] ? '1' : held[2] ? '4' : '5';
    return r;
}

// A heading that begins like a mark but means something else, made plain.
std::string neutralise(std::string_view line) {
    const Vocabulary& v = vocab();
    for (const auto& [open, close] : v.brackets) {
        if (!startsWith(line, open))
            continue;
        std::string out = v.neutralOpen;
        const size_t c = findText(line, close, open.size());
        if (c == std::string_view::npos) {
            out.append(line.substr(open.size()));
        } else {
            out.append(line.substr(open.size(), c - open.size()));
            out += v.neutralClose;
            out.append(line.substr(c + close.size()));
        }
        return out;
    }
    // After a bullet: a short heading goes into the plain brackets, a
    // sentence keeps a bullet that is no mark.
    const Heading h = readHeading(line);
    if (h.word.size() <= 16 && h.word.data() == line.data() + 2)
        return v.neutralOpen + std::string(h.word) + v.neutralClose + std::string(line.substr(2 + h.word.size()));
    return v.neutralBullet + std::string(line.substr(2));
}

// The longest answer line taken: longer lines are sentences.
constexpr size_t kMaxAnswerBytes = 64;

bool isCodeLine(std::string_view s) {
    if (s.size() < 4 || s.size() > 8)
        return false;
    return std::all_of(s.begin(), s.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

std::string codeText(const std::string& code7, const std::string& a, const std::string& b) {
    return a + code7.substr(0, 3) + "-" + code7.substr(3) + b;
}

// The address belongs to areas of another region (the first two digits
// differ): the code is not the address's, a typo on one side. A code of the
// same region may be newer than the dictionary or its ward renamed.
bool otherRegion(const PostalCheck& postal, const std::string& code7, const std::string& address) {
    const std::vector<std::string> codes = postal.codesOfAddress(address);
    return !codes.empty() && std::none_of(codes.begin(), codes.end(),
                                          [&](const std::string& c) { return c.compare(0, 2, code7, 0, 2) == 0; });
}

bool isPostalLine(std::string_view s) {
    const auto hit = findPostalCode(s);
    return hit && trimBlanks(s.substr(0, hit->start)).empty() && trimBlanks(s.substr(hit->end)).empty();
}

// The blocks the analysis itself reads from a text and that work: a postal
// code with an address under it, a short answer, a requirements code.
struct WorkingBlocks {
    bool destination = false, answer = false, requirements = false;
    bool any() const { return destination || answer || requirements; }
};

WorkingBlocks workingBlocks(std::string_view text) {
    const Vocabulary& v = vocab();
    const SetteiResult r = analyseEntry(text);
    WorkingBlocks w;
    w.destination = r.YUBINEDIT && isPostalLine(*r.YUBINEDIT) && r.JUSYOEDIT && !trimBlanks(*r.JUSYOEDIT).empty();
    // A value, not "■答え方" and a sentence.
    w.answer = r.EDIT8 && !trimBlanks(*r.EDIT8).empty() && r.EDIT8->size() <= kMaxAnswerBytes &&
               !contains(*r.EDIT8, v.fullStop);
    // A code of four digits under its marker, not "■全員プレゼント" and prose.
    const std::vector<Line> lines = splitLines(text);
    for (size_t i = 0; i + 1 < lines.size() && !w.requirements; ++i)
        w.requirements = markerFamily(lines[i].text) == 2 && isCodeLine(trimBlanks(lines[i + 1].text));
    return w;
}

} // namespace

bool PostalCheck::fitsLines(std::string_view code7, const std::vector<std::string>& lines) const {
    std::string joined;
    for (const std::string& l : lines)
        joined += l;
    if (addressFits(code7, joined))
        return true;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return namesBusiness(code7, l); });
}

std::vector<std::string> PostalCheck::codesOfAddress(std::string_view) const { return {}; }

bool postalConfirms(const PostalCheck* postal, std::string_view code7, const std::vector<std::string>& lines) {
    return !postal || (postal->knowsCode(code7) && postal->fitsLines(code7, lines));
}

const std::string& alreadyMarkedMessage() { return vocab().alreadyMarked; }

bool hasWorkingMarks(std::string_view text, const PostalCheck* postal) {
    return proposeMarks(text, postal).alreadyMarked;
}

NoticeProposal proposeMarks(std::string_view text, const PostalCheck* postal) {
    const Vocabulary& v = vocab();
    NoticeProposal out;
    // The notice read as it will stand in the proposal: a heading that
    // begins like a mark made plain, so that the proposal read again reads
    // the same.
    const std::vector<Line> raw = splitLines(text);
    std::vector<std::string> plain;
    plain.reserve(raw.size());
    for (const Line& l : raw)
        plain.push_back(markerFamily(l.text) >= 0 ? neutralise(l.text) : std::string(l.text));
    std::vector<Line> lines;
    lines.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        lines.push_back({plain[i], raw[i].blank});
    const size_t n = lines.size();

    // The destination: every code that starts an address, then the one the
    // dictionary accepts and the headings favour.
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < n; ++i) {
        if (lines[i].blank)
            continue;
        const auto hit = findPostalCode(lines[i].text);
        if (!hit)
            continue;
        if (auto c = readCandidate(lines, i, *hit)) {
            scoreCandidate(*c, lines);
            // The dictionary is evidence: it confirms, or it knows the code
            // and disagrees. Only a code of another region than its address
            // is dropped; a code it does not know says nothing.
            if (postal && postal->knowsCode(c->code)) {
                if (postal->fitsLines(c->code, c->lines)) {
                    c->dictionary = 2;
                } else if (c->street && otherRegion(*postal, c->code, c->lines[0])) {
                    out.notes.push_back(codeText(c->code, v.rejectedA, v.rejectedB));
                    continue;
                } else {
                    c->dictionary = 0;
                }
            }
            candidates.push_back(std::move(*c));
            i = candidates.back().last;
        }
    }
    const Candidate* dest = nullptr;
    bool fromInquiry = false;
    {
        int best = -1;
        bool tie = false;
        for (const Candidate& c : candidates) {
            if (!dest || c.score > best || (c.score == best && c.dictionary > dest->dictionary)) {
                best = c.score;
                dest = &c;
                tie = false;
            } else if (c.score == best && c.dictionary == dest->dictionary) {
                tie = true;
            }
        }
        // Entries by post and no other address than the inquiry's: that
        // address is where they go.
        const bool onePlace =
            !candidates.empty() && std::all_of(candidates.begin(), candidates.end(),
                                               [&](const Candidate& c) { return c.code == candidates[0].code; });
        if (best < 0 && onePlace &&
            std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return containsAny(l.text, v.byPost); })) {
            fromInquiry = true;
        } else if (best < 0) {
            dest = nullptr;
            out.notes.push_back(v.noDestination);
        } else if (tie && best == 0) {
            dest = nullptr;
            out.notes.push_back(v.ambiguous);
        }
    }
    if (dest) {
        if (fromInquiry)
            out.notes.push_back(v.fromInquiry);
        if (postal && dest->dictionary == 1)
            out.notes.push_back(codeText(dest->code, v.unknownA, v.unknownB));
        if (dest->dictionary == 0)
            out.notes.push_back(codeText(dest->code, v.disagreesA, v.disagreesB));
        if (dest->lines.size() == (dest->street ? 1u : 0u))
            out.notes.push_back(v.noOrganiser);
        if (!dest->street && dest->dictionary != 2)
            out.notes.push_back(v.noStreet);
    }

    // The text as it will stand: the destination one block, and what stood
    // before its code and after it on their lines lines of their own. The answer and the code are read from these
    // lines, so that the proposal read again reads the same.
    struct Piece {
        std::string text;
        bool blank = false, destination = false;
    };
    auto plainPiece = [&](std::string_view s) { return markerFamily(s) >= 0 ? neutralise(s) : std::string(s); };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < n; ++i) {
        if (dest && i == dest->headLine)
            continue;
        if (dest && i == dest->first) {
            // What preceded the code follows the block: on a line of its own
            // before it, it would join the line above.
            pieces.push_back({{}, false, true});
            if (!dest->kept.empty() &&
                !(isDestinationHeading(readHeading(dest->kept)) && readHeading(dest->kept).rest.empty()))
                pieces.push_back({plainPiece(dest->kept)});
            if (!dest->tail.empty() && !equalsAny(dest->tail, v.organiserTail))
                pieces.push_back({plainPiece(dest->tail)});
            i = dest->last;
            continue;
        }
        pieces.push_back({std::string(lines[i].text), lines[i].blank});
    }
    const size_t m = pieces.size();

    constexpr size_t kNone = SIZE_MAX;
    // The requirements code: a 全 heading with its code kept as it is,
    // otherwise read from the prose.
    size_t codeAt = kNone;
    std::string code;
    for (size_t i = 0; i + 1 < m; ++i) {
        if (pieces[i].destination || pieces[i + 1].destination)
            continue;
        const Heading h = readHeading(pieces[i].text);
        if (equalsAny(h.word, v.codeHeads) && h.rest.empty() && isCodeLine(trimBlanks(pieces[i + 1].text))) {
            codeAt = i;
            code = std::string(trimBlanks(pieces[i + 1].text));
            break;
        }
    }
    // The answer: only from a heading line.
    size_t answerAt = kNone, answerValueLine = kNone;
    std::string answer;
    for (size_t i = 0; i < m && answerAt == kNone; ++i) {
        if (pieces[i].destination)
            continue;
        const auto value = answerHeading(pieces[i].text);
        if (!value)
            continue;
        if (!value->empty()) {
            answer = std::string(*value);
            answerAt = i;
        } else if (i + 1 < m && !pieces[i + 1].blank && !pieces[i + 1].destination && i + 1 != codeAt) {
            // The value as it will stand: a mark-like line made plain.
            const std::string_view next = trimBlanks(pieces[i + 1].text);
            answer = markerFamily(next) >= 0 ? neutralise(next) : std::string(next);
            answerAt = i;
            answerValueLine = i + 1;
        }
        // An answer is a word or a short phrase: a sentence is prose, and a
        // value the analysis would skip as a marker cannot be proposed.
        if (answerAt != kNone &&
            (answer.size() > kMaxAnswerBytes || isOpenerLine(answer) || contains(answer, v.fullStop)))
            answerAt = answerValueLine = kNone;
    }

    const CodeReading reading = readCode(lines, answerAt != kNone);
    if (codeAt == kNone)
        code = {reading.kind, reading.prize, reading.items, reading.comments};
    // A work is written on the card itself: no answer to miss.
    if (answerAt == kNone && code[0] != '2')
        out.notes.push_back(v.noAnswer);
    for (const std::string& w : reading.unheld)
        out.notes.push_back(v.unheldA + w + v.unheldB);
    out.unheldParticulars = reading.unheld;
    const bool codeSays = code.find_first_not_of('0') != std::string::npos;

    // The marked text: the notice's lines in order, the found pieces turned
    // into blocks where they stood, the code right after the destination so
    // that its marker also ends the destination's lines.
    std::vector<std::string> outLines;
    auto emit = [&](std::string line, std::optional<NoticeField> field) {
        if (field)
            out.marked.push_back({outLines.size(), *field});
        outLines.push_back(std::move(line));
    };
    auto emitCode = [&] {
        emit(v.codeMarker, NoticeField::Requirements);
        emit(code, NoticeField::Requirements);
        out.code = code;
    };
    const bool codeAfterDest = dest != nullptr;
    for (size_t i = 0; i < m; ++i) {
        const std::string_view l = pieces[i].text;
        if (pieces[i].destination) {
            emit(v.destMarker, NoticeField::Destination);
            emit(dest->code.substr(0, 3) + "-" + dest->code.substr(3), NoticeField::Destination);
            for (const std::string& d : dest->lines)
                emit(d, NoticeField::Destination);
            out.postalCode = dest->code;
            out.destination = dest->lines;
            emitCode();
            continue;
        }
        if (i == answerAt) {
            emit(v.answerMarker, NoticeField::Answer);
            emit(answer, NoticeField::Answer);
            out.answer = answer;
            if (answerValueLine != kNone)
                i = answerValueLine;
            continue;
        }
        if (i == codeAt) {
            if (!codeAfterDest)
                emitCode();
            ++i;
            continue;
        }
        emit(markerFamily(l) >= 0 ? neutralise(l) : std::string(l), {});
    }
    if (!codeAfterDest && codeAt == kNone && codeSays)
        emitCode();

    for (size_t i = 0; i < outLines.size(); ++i) {
        if (i)
            out.text += CRLF;
        out.text += outLines[i];
    }

    // The text's own marks already give the analysis all the proposal would.
    const WorkingBlocks own = workingBlocks(text);
    const bool addsRequirements =
        code[1] == '2' || code[2] != '0' || code[3] == '2' || code[0] == '2' || (code[0] == '1' && !own.answer);
    if (own.any() && (!dest || own.destination) && (answerAt == kNone || own.answer) &&
        (!addsRequirements || own.requirements)) {
        NoticeProposal marked;
        marked.alreadyMarked = true;
        marked.text = std::string(text);
        marked.notes.push_back(v.alreadyMarked);
        return marked;
    }
    if (code[2] == '0')
        out.notes.push_back(v.noItems);
    return out;
}

} // namespace penko
