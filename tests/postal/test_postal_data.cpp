/*
 * Checks the postal code path from raw source bytes to the answers a form gets: decoding, row
 * parsing, normalising, index queries, and the import and caching around them. Reader tests push
 * small texts through sinks that record each row as a string. Dictionary tests build an index from
 * a temporary folder and ask it about single codes. The table of real addresses runs against the
 * installed Debian dictionary and is skipped where that is absent. Zip archives are put together
 * byte by byte in memory, so that a header can disagree with its data.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/codec.h"
#include "postal/postal_form.h"
#include "postal/postal_text.h"
#include "postal_fixture.h"

namespace penko {
namespace {

using namespace postal;

// --- Real codes, against Debian's skkdic-extra ------------------------------

struct RealRow {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char* what;
    const char* code;
    // Four entries at most: the test copies them into an array of four field pointers by position,
    // and a fifth would run past its end.
    std::vector<const char*> lines; // JUSYOEDIT, J1EDIT, ...
    const char* reason;             // nullptr: fits; "" any reason
};

// Carries the parameter and no state. The table's tests run under the name Debian/RealCodes, so
// the plain TEST below with the same suite name is a separate suite.
class RealCodes : public ::testing::TestWithParam<RealRow> {};

// Fills the form's code and address lines from one row, asks for the reasons against it, and
// compares their number and, where the row gives it, their text.
TEST_P(RealCodes, AreCheckedAgainstTheirAreasAndBusinesses) {
    const auto dictionary = test::debianDictionary();
    if (!dictionary)
        GTEST_SKIP() << "skkdic-extra is not installed (/usr/share/skk/SKK-JISYO.zipcode)";
    const RealRow& r = GetParam();
    OrganiserFields f;
    f.YUBINEDIT = sj(r.code);
    // The row's first line goes to JUSYOEDIT, the next to J1EDIT and so on. Lines a row leaves out
    // keep their initial value in the form.
    std::string* fields[] = {&f.JUSYOEDIT, &f.J1EDIT, &f.J2EDIT, &f.J3EDIT};
    for (size_t i = 0; i < r.lines.size(); ++i)
        *fields[i] = sj(r.lines[i]);
    // The raw pointer is good for this call because the pointer object that index() returns lives
    // until the whole expression ends. Don't store the raw pointer apart from its owner.
    const auto reasons = postalReasons(dictionary->index().get(), dictionary->date(), f);
    if (!r.reason) {
        // The message is evaluated only when the expectation fails, that is when there is a
        // reason, so front() is never called on an empty list.
        EXPECT_TRUE(reasons.empty()) << codec::toUtf8(reasons.front());
        return;
    }
    // An assertion, not an expectation, since front() below needs an element. It also pins that a
    // misfit is told once and not once for each address line.
    ASSERT_EQ(reasons.size(), 1u);
    // Tests the first character: an empty reason in the row accepts whatever text came back, while
    // a written one must match to the letter, line breaks included.
    if (*r.reason) {
        EXPECT_EQ(codec::toUtf8(reasons.front()), r.reason);
    }
}

// Neighbouring rows mostly differ in one thing, which shows the rule at work: 100-7015 takes ＪＰタワー
// with １５階 but not the tower alone, while 100-7090 takes the tower alone and refuses １５階. Add rows
// in such pairs, one that fits and one that doesn't. The rows with a full text name the
// dictionary's month, May 2022, so they hold for a dictionary of that date.
INSTANTIATE_TEST_SUITE_P(
    Debian, RealCodes,
    ::testing::ValuesIn(std::vector<RealRow>{
        {"chiyoda", "１００－０００１", {"東京都千代田区千代田１－１"}, nullptr},
        {"chiyoda_in_osaka",
         "１００－０００１",
         {"大阪府大阪市北区梅田１－１"},
         "郵便番号 100-0001 は「東京都千代田区千代田」の番号です（郵便番号辞書 "
         "2022年5月）。住所「大阪府大阪市北区梅田１－１」と合いません。\r\n"
         "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込む…」"
         "で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。"},
        {"two_cities_need_the_city", "498-0000", {"西対海地２５１"}, ""},
        {"nagoya_is_neither", "498-0000", {"愛知県名古屋市中区三の丸"}, ""},
        {"nakaya_as_area", "９２０－０３８１", {"石川県金沢市中屋１丁目"}, nullptr},
        {"hokuryo_by_its_address", "９２０－０３８１", {"金沢市古府三丁目１２番地"}, nullptr},
        {"hokuryo_by_its_name", "９２０－０３８１", {"私書箱１２", "北菱電興（株）", "総務部"}, nullptr},
        {"kanazawa_elsewhere", "９２０－０３８１", {"石川県金沢市広坂１－１－１"}, ""},
        {"central_post_office", "1008994", {"東京都千代田区丸の内2-7-2"}, nullptr},
        {"central_post_office_elsewhere", "1008994", {"東京都千代田区大手町１－１"}, ""},
        {"kita10jo_in_digits", "００１－００１０", {"北海道札幌市北区北１０条西２丁目"}, nullptr},
        {"kita10jo_one_city_may_go", "００１－００１０", {"北１０条西２丁目"}, nullptr},
        {"kita10jo_ward_alone", "０６０－０８１０", {"北区北十条西２丁目"}, nullptr},
        {"yawatahama_whole_city", "７９６－００８８", {"愛媛県八幡浜市１２３４"}, nullptr},
        {"yawatahama_not_matsuyama", "７９６－００８８", {"愛媛県松山市一番町"}, ""},
        {"unknown",
         "９９９－９９９９",
         {"どこか"},
         "郵便番号 999-9999 "
         "は郵便番号辞書（2022年5月）にありません。新しい番号や事業所の番号は辞書にないことがあります。"
         "\r\n"
         "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込む…」"
         "で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。"},
        {"two_digits", "１２", {"東京都千代田区千代田"}, "郵便番号が 7 桁ではありません（「１２」）。"},
        {"empty_asks_nothing", "", {"東京都千代田区千代田"}, nullptr},
        // A building's floor codes: the base town, then the building and its floor anywhere after it.
        {"floor_code", "100-7015", {"東京都千代田区丸の内２－７－２ ＪＰタワー１５階"}, nullptr},
        {"floor_code_building_below", "100-7015", {"東京都千代田区丸の内２－７－２", "ＪＰタワー　15F"}, nullptr},
        {"floor_code_another_floor", "100-7014", {"東京都千代田区丸の内２－７－２ ＪＰタワー１５階"}, ""},
        {"floor_code_without_the_building", "100-7015", {"東京都千代田区丸の内２－７－２"}, ""},
        {"floor_code_without_the_floor", "100-7015", {"東京都千代田区丸の内２－７－２ＪＰタワー"}, ""},
        {"building_code_floor_unwritten", "100-7090", {"東京都千代田区丸の内２－７－２ＪＰタワー"}, nullptr},
        {"building_code_basement", "100-7090", {"東京都千代田区丸の内２－７－２ＪＰタワー地下１階"}, nullptr},
        {"building_code_for_a_floor", "100-7090", {"東京都千代田区丸の内２－７－２ＪＰタワー１５階"}, ""},
        {"town_code_for_the_building", "100-0005", {"東京都千代田区丸の内２－７－２ ＪＰタワー１５階"}, ""},
        {"town_code_elsewhere_in_the_town", "100-0005", {"東京都千代田区丸の内１－１－１"}, nullptr},
        // A whole city's or ward's code, only where no listed town begins the address.
        {"ward_code_for_a_listed_town", "１００－００００", {"東京都千代田区永田町１－７－１"}, ""},
        {"ward_code_for_an_unlisted_town", "１００－００００", {"東京都千代田区どこでもない町１"}, nullptr},
        {"town_code_for_a_listed_place", "498-0000", {"三重県桑名郡木曽岬町大字西対海地２５１"}, ""},
        {"representative_not_another", "１００－００００", {"東京都港区芝公園４－２－８"}, ""},
        // The longest town wins.
        {"takasu", "781-8104", {"高知県高知市高須２丁目"}, nullptr},
        {"takasu_for_takasu_honmachi", "781-8104", {"高知県高知市高須本町１－１"}, ""},
        {"takasu_honmachi", "781-8102", {"高知県高知市高須本町１－１"}, nullptr},
        // Kyoto: one town name under several codes of a ward, told apart by the street.
        {"kyoto_street", "６０４－８００６", {"京都市中京区河原町通御池下る下丸屋町３９０"}, nullptr},
        {"kyoto_street_agaru_in_katakana", "６０４－８００６", {"京都市中京区木屋町通姉小路上ル下丸屋町"}, nullptr},
        {"kyoto_another_street", "６０４－８００６", {"京都市中京区小川通夷川下る下丸屋町"}, ""},
        {"kyoto_without_street", "６０４－８００６", {"京都市中京区下丸屋町３９０"}, nullptr},
        {"kyoto_without_street_other_code", "６０４－００８４", {"京都市中京区下丸屋町３９０"}, nullptr},
        // A business by its name alone, whatever the kind of company.
        {"business_name_without_kind", "９２０－０３８１", {"金沢市", "北菱電興"}, nullptr},
        {"business_short_name_in_a_line", "003-8502", {"札幌市どこか", "大丸百貨店友の会"}, ""},
        {"business_short_name_alone", "003-8502", {"札幌市どこか", "大丸（株）"}, nullptr},
        // ノ, の and 之 between kanji; Sapporo's shorthand.
        {"no_written_in_katakana", "679-4163", {"兵庫県たつの市龍野町福ノ神１２"}, nullptr},
        {"sapporo_shorthand", "065-0013", {"札幌市東区北13東12-3-24"}, nullptr},
        {"sapporo_jo_and_chome", "065-0013", {"北海道札幌市東区北１３条東１２丁目３－２４"}, nullptr},
        // Towns with their block numbers.
        {"kosuge_low_numbers", "409-0142", {"山梨県北都留郡小菅村１２３"}, nullptr},
        {"kosuge_high_numbers", "409-0211", {"山梨県北都留郡小菅村７００"}, nullptr},
        {"kosuge_high_code_low_number", "409-0211", {"山梨県北都留郡小菅村１２３"}, ""},
        {"kosuge_village_code", "409-0200", {"山梨県北都留郡小菅村１２３"}, ""},
        {"shimomasuda_minamihara", "989-2401", {"宮城県名取市下増田南原"}, nullptr},
        // Renamed after the dictionary: Hamamatsu's wards of 2024.
        {"hamamatsu_new_ward", "430-0933", {"静岡県浜松市中央区鍛冶町１００－１"}, nullptr},
        {"hamamatsu_new_ward_alone", "430-0933", {"中央区鍛冶町１００－１"}, nullptr},
        {"hamamatsu_old_ward", "430-0933", {"静岡県浜松市中区鍛冶町１００－１"}, nullptr},
        {"hamamatsu_mikatahara", "433-8112", {"静岡県浜松市中央区初生町１"}, nullptr},
        {"hamamatsu_kita_to_hamana", "431-1304", {"静岡県浜松市浜名区細江町中川１"}, nullptr},
        {"hamamatsu_mikatahara_not_hamana",
         "433-8112",
         {"静岡県浜松市浜名区初生町１"},
         "郵便番号 433-8112 は「静岡県浜松市北区初生町」の番号です（郵便番号辞書 "
         "2022年5月）。住所「静岡県浜松市浜名区初生町"
         "１」の「浜松市浜名区」は2024年1月からの名前で、住所が郵便番号辞書（2022年5月）より新しい可能性があります。"
         "\r\n"
         "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込む…」"
         "で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。"},
    }),
    [](const auto& info) { return std::string(info.param.what); });

// Goes the other way from the table above, from an address to its codes, then from a code to the
// addresses and names offered for it.
TEST(RealCodes, AddressesGiveTheirCodesLongestFirst) {
    const auto dictionary = test::debianDictionary();
    if (!dictionary)
        GTEST_SKIP() << "skkdic-extra is not installed";
    const auto index = dictionary->index();
    struct Row {
        const char* address;
        // Plain numbers without leading zeros: 001-0010 is 10010. Written as 0010010 it would be
        // an octal literal, 4104. The comparison is by order too, so the codes must stand in the
        // order the index gives them.
        std::vector<uint32_t> codes;
    } rows[] = {
        {"大阪府大阪市北区梅田１－１", {5300001}},
        {"北海道札幌市北区北十条西２丁目", {10010, 600810}},
        {"札幌市北区北１０条西", {10010, 600810}},
        {"東京都千代田区どこでもない町", {1000000}}, // the ward's own code
        {"三重県桑名郡木曽岬町西対海地", {4980807}},
        {"三重県桑名郡木曽岬町どこでもない", {4980000}},
        {"石川県金沢市中屋２丁目", {9200381}},
        {"ウソ県どこか", {}},
        // A building and its floor written after the town give the floor's code.
        {"東京都千代田区丸の内２－７－２ ＪＰタワー１５階", {1007015}},
        {"東京都千代田区丸の内２－７－２ＪＰタワー", {1007090}},
        {"東京都千代田区丸の内２－７－２", {1000005}},
        // Kyoto: the street picks among the codes of one town name, or all are named.
        {"京都市中京区河原町通御池下る下丸屋町", {6048006}},
        {"京都市中京区小川通夷川上ル下丸屋町", {6040084}},
        {"京都市中京区下丸屋町", {6040084, 6048006}},
        // The block number picks the code of a town read with its numbers.
        {"山梨県北都留郡小菅村７００", {4090211}},
        // A ward renamed after the dictionary, by its new name.
        {"静岡県浜松市中央区鍛冶町１００－１", {4300933}},
        {"浜松市浜名区細江町中川", {4311304}},
    };
    // An address whose prefecture doesn't exist must give an empty list, which the ウソ県 row checks;
    // it is a normal answer and not an error.
    for (const Row& r : rows) {
        std::vector<uint32_t> got;
        for (const Place& p : index->areasForAddress(r.address))
            got.push_back(p.code);
        EXPECT_EQ(got, r.codes) << r.address;
    }
    // 920-0381 is both a town's code and a business's own, so it yields two choices, the area
    // first and the business after it.
    const auto choices = addressChoices(*index, 9200381);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(codec::toUtf8(choices[0].address), "石川県金沢市中屋");
    EXPECT_TRUE(choices[1].business);
    EXPECT_EQ(codec::toUtf8(choices[1].name), "北菱電興　株式会社");
    // The business lies in 古府, not in the town 中屋 that shares its code, so the address offered
    // must come from the business's entry and not from the area's.
    EXPECT_EQ(codec::toUtf8(choices[1].address), "石川県金沢市古府３丁目１２");
    // The fill writes a renamed ward's new name.
    EXPECT_EQ(codec::toUtf8(addressChoices(*index, 4300933).at(0).address), "静岡県浜松市中央区鍛冶町");
    // The label joins the hyphenated code and the full address. The prefecture is filled in
    // although the question left it out, and the ward stands under its new name.
    EXPECT_EQ(codec::toUtf8(codesForAddress(*index, sj("浜松市中央区鍛冶町")).at(0).label),
              "430-0933 静岡県浜松市中央区鍛冶町");
    // The business's minus sign (U+2212 in the file) enters the form as CP932's －.
    EXPECT_EQ(codec::toUtf8(addressChoices(*index, 1008994).at(0).address), "東京都千代田区丸の内２丁目７－２");
    // The same questions in CP932, as a reader of notices asks them.
    EXPECT_TRUE(addressFitsCode(*index, 9200381, {sj("石川県金沢市古府３丁目１２")}));
    // The prefecture and city are right here and the town is not: a matching city is not enough
    // when the code belongs to a town.
    EXPECT_FALSE(addressFitsCode(*index, 9200381, {sj("石川県金沢市広坂１丁目")}));
    // The dictionary writes the name with a space and 株式会社, the question with （株）. They match
    // because the kind of company and the spacing don't count.
    EXPECT_TRUE(nameIsBusinessOf(*index, 9200381, sj("北菱電興（株）")));
    EXPECT_FALSE(nameIsBusinessOf(*index, 9200381, sj("南菱電興（株）")));
    // The name is a real business, but not one of this code: the question is about the pair, not
    // about the name alone.
    EXPECT_FALSE(nameIsBusinessOf(*index, 1000001, sj("北菱電興（株）")));
    const auto codes = codesForAddress(*index, sj("大阪府大阪市北区梅田１－１"));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].code, 5300001u);
    const DictionaryInfo info = dictionary->info();
    // The inner parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
    // comma in {2022, 5} would split the macro's arguments.
    EXPECT_EQ(info.date, (YearMonth{2022, 5}));
    // A lower bound, so that the exact number of codes in the package doesn't matter while a
    // reading that stops early still fails.
    EXPECT_GT(info.codeCount, 140000u);
    EXPECT_TRUE(info.problems.empty());
}

// --- The normalising -------------------------------------------------------

TEST(Normalising, TheSamePlaceWrittenTwoWaysComparesEqual) {
    // Each pair is judged by comparing the two normalised forms with each other, never with a
    // fixed text, so the inner form may change as long as equal places stay equal.
    struct Pair {
        const char *a, *b;
        // The false rows matter as much as the true ones: they catch a normalising that goes too
        // far, such as one that turns the long sound in ケーキ into a hyphen or treats 千代 as 千代田.
        bool same;
    } pairs[] = {
        {"北十条西", "北１０条西", true},
        {"北十条西", "北10条西", true},
        {"二丁目", "2丁目", true},
        {"二十九条", "２９条", true},
        {"百二十三番地", "123番地", true},
        {"一〇五", "105", true},
        {"丸の内２－７－２", "丸の内2-7-2", true},
        {"丸の内２−７‐２", "丸の内２ー７ー２", true}, // minus, hyphen, long sound between digits
        {"ケーキ", "ケ-キ", false},                   // a long sound elsewhere stays
        {"霞ヶ関", "霞が関", true},
        {"霞ケ関", "霞ガ関", true},
        {"大字西対海地", "西対海地", true},
        {"字中島", "中島", true},
        {"東京都 千代田区　千代田", "東京都千代田区千代田", true},
        {"ＡＢＣビル", "abcビル", true},
        {"ｶﾞｰﾃﾞﾝ", "ガーデン", true},
        {"北十条西", "北十一条西", false},
        {"千代田", "千代", false},
    };
    // Numerals are read both by place value and digit by digit: 百二十三 is 100 + 20 + 3 = 123, while
    // 一〇五 is the digits 1, 0, 5.
    for (const Pair& p : pairs)
        EXPECT_EQ(normaliseAddress(p.a) == normaliseAddress(p.b), p.same) << p.a << " / " << p.b;
    // The single character ㈱ and the four characters 株式会社 count as one thing after the name; the
    // next line checks the same for （有） and 有限会社 before it.
    EXPECT_EQ(normaliseName("北菱電興㈱"), normaliseName("北菱電興株式会社"));
    EXPECT_EQ(normaliseName("（有）ペンコ"), normaliseName("有限会社ペンコ"));
}

// A postal mark is taken in front of the digits but not behind them, and a hyphen after the third
// digit but not before the first. Digits that are too few or too many give no code, as does a
// letter among them.
TEST(Normalising, SevenDigitsInAnyForm) {
    struct Row {
        const char* text;
        // No value stands for text that is not a code, which keeps it apart from a code that is a
        // small number because of its leading zeros.
        std::optional<uint32_t> code;
    } rows[] = {
        {"１０５－００１１", 1050011}, {"〒１０５－００１１", 1050011}, {"105-0011", 1050011},
        {"１０５００１１", 1050011},   {" 105 0011 ", 1050011},         {"〒105ー0011", 1050011},
        {"１２", std::nullopt},        {"12345678", std::nullopt},      {"105-001a", std::nullopt},
        {"-1050011", std::nullopt},    {"1050011〒", std::nullopt},     {"", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(sevenDigits(sj(r.text)), r.code) << r.text;
    // Both the digits and the hyphen come out full width, as the form's code field is written in
    // the table of real codes.
    EXPECT_EQ(codec::toUtf8(fullWidthCode(5300001)), "５３０－０００１");
    // The number is padded to seven digits before it is split: 10010 becomes 0010010 and then
    // 001-0010.
    EXPECT_EQ(codeText(10010), "001-0010");
}

// --- The readers -----------------------------------------------------------

struct Collected {
    // Rows are kept as one string each, with the parts joined by a bar, so that a failed
    // comparison shows them readably. An empty part leaves two bars together or one at the end,
    // and codes lose their leading zeros.
    std::vector<std::string> areas, businesses;
    std::vector<Problem> problems;
    // The sink holds a pointer to this object, so the object must stay where it is until the
    // reader has finished. The parts are joined into a new string, so nothing kept depends on the
    // reader's text.
    AreaSink areaSink() {
        return [this](const AreaRow& r) {
            areas.push_back(std::to_string(r.code) + "|" + std::string(r.pref) + "|" + std::string(r.city) + "|" +
                            std::string(r.town));
        };
    }
    // Works as areaSink does and has the same condition on lifetime, but records the name and the
    // address.
    BusinessSink businessSink() {
        return [this](const BusinessRow& r) {
            businesses.push_back(std::to_string(r.code) + "|" + std::string(r.name) + "|" + std::string(r.address));
        };
    }
};

// Good and bad lines are mixed in one text, to show that a bad line is reported and the reading
// goes on after it.
TEST(Readers, SkkLinesAndTheLinesThatFitNoFormat) {
    Collected c;
    const auto date = readSkk(";; Time-stamp: <04 May 2022>\n"
                              "4980000 /愛知県弥富市/三重県桑名郡木曽岬町/\n"
                              "1008994 /東京中央郵便局 @ 東京都千代田区丸の内２丁目７−２/\r\n"
                              "100001 /東京都千代田区/\n"      // six digits
                              "1000001 東京都千代田区千代田\n" // no slashes
                              "1000002 /千代田/\n"             // no prefecture
                              "1000003 /東京都千代田区//\n"    // an empty candidate
                              "\n"
                              "1000004 /東京都千代田区", // cut short
                              "z", c.areaSink(), c.businessSink(), c.problems);
    EXPECT_EQ(date, (YearMonth{2022, 5}));
    // Two candidates on one line give two rows with the same code. Only the prefecture is split
    // off: the city part stays empty and the rest goes whole into the last part.
    EXPECT_EQ(c.areas, (std::vector<std::string>{"4980000|愛知県||弥富市", "4980000|三重県||桑名郡木曽岬町"}));
    // The name and the address are parted at the @ and its spaces. The line ends in CR LF, and the
    // CR must not count as damage.
    EXPECT_EQ(c.businesses, std::vector<std::string>{"1008994|東京中央郵便局|東京都千代田区丸の内２丁目７−２"});
    std::vector<size_t> lines;
    for (const Problem& p : c.problems) {
        EXPECT_EQ(p.file, "z");
        lines.push_back(p.line);
    }
    EXPECT_EQ(lines, (std::vector<size_t>{4, 5, 6, 7, 9}));
}

TEST(Readers, KenAllJoinsSplitRowsAndDropsWhatIsNoPlace) {
    const std::string rows =
        "01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"北海道\",\"札幌市中央区\","
        "\"以下に掲載がない場合\",0,0,0,0,0,0\n"
        "01101,\"064  \",\"0640941\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｱｻﾋｶﾞｵｶ\",\"北海道\",\"札幌市中央区\",\"旭ケ丘\",0,"
        "0,1,0,0,0\n"
        "01224,\"06612\",\"0661281\",\"ﾎｯｶｲﾄﾞｳ\",\"ﾁﾄｾｼ\",\"ｼｺﾂｺ\",\"北海道\",\"千歳市\",\"支笏湖温泉（ホテル、旅館、"
        "\",0,0,0,0,0,0\n"
        "01224,\"06612\",\"0661281\",\"ﾎｯｶｲﾄﾞｳ\",\"ﾁﾄｾｼ\",\"ｼｺﾂｺ\",\"北海道\",\"千歳市\",\"売店を含む）\",0,0,0,0,0,0\n"
        "13101,\"100  "
        "\",\"1006090\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ｶｽﾐｶﾞｾｷ\",\"東京都\",\"千代田区\",\"霞が関霞が関ビル（地階・階層不明"
        "）\",0,0,0,0,0,0\n"
        "13101,\"100  "
        "\",\"1000005\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\",\"丸の内（次のビルを除く）\",0,"
        "0,1,0,0,0\n"
        "13101,\"100  \",\"1007015\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁｼﾞｪｲﾋﾟｰﾀﾜｰ\",\"東京都\",\"千代田区\","
        "\"丸の内ＪＰタワー（１５階）\",0,0,0,0,0,0\n"
        "38204,\"796  "
        "\",\"7960088\",\"ｴﾋﾒｹﾝ\",\"ﾔﾜﾀﾊﾏｼ\",\"ﾔﾜﾀﾊﾏｼﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ\",\"愛媛県\",\"八幡浜市\","
        "\"八幡浜市の次に番地がくる場合\","
        "0,0,0,0,0,0\n"
        "13362,\"10003\",\"1000301\",\"ﾄｳｷｮｳﾄ\",\"ﾄｼﾏﾑﾗ\",\"ﾄｼﾏﾑﾗｲﾁｴﾝ\",\"東京都\",\"利島村\",\"利島村一円\",0,0,0,0,0,"
        "0\n"
        "13101,\"100  \",\"100001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\n"
        "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田,0,0,0,0,0,0\n";
    // The rows are passed as UTF-8, the form the reader works on; decoding from CP932 is a step of
    // its own and takes no part here.
    Collected c;
    readKenAll(rows, "KEN_ALL.CSV", c.areaSink(), c.problems);
    // What happens to a bracket depends on its content: a floor such as （１５階） is kept without its
    // brackets, while a list of buildings or a note on exclusions is dropped. Phrases that name no
    // town, such as 以下に掲載がない場合 or 利島村一円, leave the town empty, so the code stands for the whole
    // city or village.
    EXPECT_EQ(c.areas, (std::vector<std::string>{
                           "600000|北海道|札幌市中央区|", "640941|北海道|札幌市中央区|旭ケ丘",
                           "661281|北海道|千歳市|支笏湖温泉", "1006090|東京都|千代田区|霞が関霞が関ビル",
                           "1000005|東京都|千代田区|丸の内", "1007015|東京都|千代田区|丸の内ＪＰタワー１５階",
                           "7960088|愛媛県|八幡浜市|", "1000301|東京都|利島村|"}));
    ASSERT_EQ(c.problems.size(), 2u);
    // Line numbers are those of the file and not of the joined entries, so the two lines joined
    // earlier still count as two.
    EXPECT_EQ(c.problems[0].line, 10u); // a code of six digits
    EXPECT_EQ(c.problems[1].line, 11u); // a quote left open
    EXPECT_EQ(c.problems[1].file, "KEN_ALL.CSV");
}

// The address is put together from four columns: prefecture, city, town and the rest. The code
// comes from the eighth column, and the post office's name near the end must not be taken for the
// business's.
TEST(Readers, JigyosyoAndQuotedFields) {
    Collected c;
    readJigyosyo("13101,\"ﾄｳｷﾖｳﾁﾕｳｵｳﾕｳﾋﾞﾝｷﾖｸ\",\"東京中央郵便局\",\"東京都\",\"千代田区\",\"丸の内\",\"２丁目７－２\","
                 "\"1008994\",\"100  \",\"銀座\",0,0,0\r\n"
                 "17201,\"ﾎｸﾘﾖｳ\",\"北菱電興　株式会社 \"\"本社\"\"\",\"石川県\",\"金沢市\",\"古府\",\"３丁目１２\","
                 "\"9200381\",\"920  \",\"金沢港\",0,0,0\r\n"
                 "17201,\"x\",\"\",\"石川県\",\"金沢市\",\"古府\",\"\",\"9200381\",\"920  \",\"x\",0,0,0\r\n",
                 "JIGYOSYO.CSV", c.businessSink(), c.problems);
    // A doubled quote inside a quoted field stands for one quote character, so \"\"本社\"\" in the
    // row comes out as "本社" within the name.
    EXPECT_EQ(c.businesses,
              (std::vector<std::string>{"1008994|東京中央郵便局|東京都千代田区丸の内２丁目７－２",
                                        "9200381|北菱電興　株式会社 \"本社\"|石川県金沢市古府３丁目１２"}));
    ASSERT_EQ(c.problems.size(), 1u);
    EXPECT_EQ(c.problems[0].line, 3u); // no name
    // Each comma parts two fields, so the two at the end give two empty ones, five fields in all.
    // The comma inside quotes parts nothing.
    EXPECT_EQ(csvFields("a,\"b,c\",\"d\"\"e\",,"), (std::vector<std::string>{"a", "b,c", "d\"e", "", ""}));
    // An open quote gives no result at all, rather than the fields read so far.
    EXPECT_FALSE(csvFields("a,\"b"));
}

// Decoding goes line by line, so that bytes that don't belong to the encoding cost their own line
// and not the rest of the file.
TEST(Readers, ALineOfAnotherEncodingIsLeftOutAndNamed) {
    std::vector<Problem> problems;
    // Four lines: good, undecodable, good, and a lone first byte of a two-byte character with no
    // line break after it.
    const std::string bytes = test::encodeAs("EUC-JISX0213", "1000001 /東京都千代田区千代田/\n") +
                              "1000002 /\x82\xa0\xff/\n" +
                              test::encodeAs("EUC-JISX0213", "1000003 /東京都千代田区/\n") + "\xa4";
    const std::string utf8 = decodeLines(bytes, "EUC-JISX0213", "f", problems);
    EXPECT_EQ(utf8, "1000001 /東京都千代田区千代田/\n1000003 /東京都千代田区/\n");
    ASSERT_EQ(problems.size(), 2u);
    // The numbers refer to the original bytes: the dropped line still counts, although the decoded
    // text has just two lines.
    EXPECT_EQ(problems[0].line, 2u);
    EXPECT_EQ(problems[1].line, 4u); // the file ends inside a character
}

// --- The dictionary: its sources, the import ---------------------------------

// A zip archive of one file, stored or deflated, as Japan Post ships them.
// declared: the size the headers give, when it is to differ from the content's.
std::string zipOf(const std::string& name, const std::string& content, bool deflated,
                  std::optional<uint32_t> declared = std::nullopt) {
    // For a stored entry these stay the content's own bytes, so the two sizes in the header are
    // equal unless a declared size says otherwise.
    std::string data = content;
    if (deflated) {
        z_stream z{};
        // The negative window size asks zlib for a raw deflate stream without its own header and
        // checksum, which is the form a zip entry holds.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the largest size the output can take, so the single call with
        // Z_FINISH completes and needs no loop. The string is cut to the bytes really written
        // afterwards.
        data.assign(deflateBound(&z, content.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        z.avail_in = static_cast<uInt>(content.size());
        z.next_out = reinterpret_cast<Bytef*>(data.data());
        z.avail_out = static_cast<uInt>(data.size());
        deflate(&z, Z_FINISH);
        data.resize(z.total_out);
        deflateEnd(&z);
    }
    // Appends the lowest n bytes of v, lowest first, as zip fields are stored: 0x04034b50 in four
    // bytes becomes 50 4b 03 04, which begins with the letters PK.
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Taken over the uncompressed content, as the format asks, and it stays right even when the
    // declared size is not. A refusal in those cases is therefore about size and not about the
    // checksum.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
    // Method 8 is deflate and 0 is stored. The date packs the years since 1980, the month and the
    // day: 44, 5 and 31, so 31 May 2024. The import test relies on this month.
    const uint16_t method = deflated ? 8 : 0, time = 0, date = ((2024 - 1980) << 9) | (5 << 5) | 31;
    std::string zip;
    // Writes the fields that the local header and the central directory entry share, in the same
    // order, and adds those that only the central one has.
    auto header = [&](std::string& s, bool central) {
        le(s, central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            le(s, 20, 2);
        le(s, 20, 2), le(s, 0, 2), le(s, method, 2), le(s, time, 2), le(s, date, 2), le(s, crc, 4);
        // The compressed size is always the true one, so a reader can still find the end of the
        // data. The size after it may be the declared one, and it appears in both headers alike.
        le(s, static_cast<uint32_t>(data.size()), 4),
            le(s, declared.value_or(static_cast<uint32_t>(content.size())), 4);
        le(s, static_cast<uint32_t>(name.size()), 2), le(s, 0, 2);
        // Comment length, disk number, two sets of attributes and the offset of the local header.
        // The offset is 0 because the only entry begins the archive.
        if (central)
            le(s, 0, 2), le(s, 0, 2), le(s, 0, 2), le(s, 0, 4), le(s, 0, 4);
        s += name;
    };
    header(zip, false);
    zip += data;
    // Taken after the data and before the directory is appended, since the end record must say
    // where the directory starts.
    const uint32_t centralAt = static_cast<uint32_t>(zip.size());
    std::string central;
    header(central, true);
    zip += central;
    // The end record: both disk numbers are 0, and the archive holds one entry, given once for
    // this disk and once in total. A comment length of 0 closes it.
    le(zip, 0x06054b50, 4), le(zip, 0, 2), le(zip, 0, 2), le(zip, 1, 2), le(zip, 1, 2);
    le(zip, static_cast<uint32_t>(central.size()), 4), le(zip, centralAt, 4), le(zip, 0, 2);
    return zip;
}

// One whole row with its line break, so that another row can be appended directly. The bracket
// after 梅田 is there to be dropped by the reader.
const char* kKenAllRow = "27127,\"530  \",\"5300001\",\"ｵｵｻｶﾌ\",\"ｵｵｻｶｼｷﾀｸ\",\"ｳﾒﾀﾞ\",\"大阪府\",\"大阪市北区\","
                         "\"梅田（次のビルを除く）\",0,0,1,0,0,0\r\n";

// Follows one dictionary object through several imports, so each step starts from the data folder
// the one before it left.
TEST(Dictionary, ImportsJapanPostsFilesAndPrefersTheNewerData) {
    const test::SkkFolder skk;
    auto dictionary = skk.dictionary();
    // Builds the index before the import, so the checks below show that an index already in use
    // gives way to a new one.
    EXPECT_FALSE(dictionary->index()->hasCode(5300002));
    // KEN_ALL.CSV inside its zip file, dated May 2024 by the archive.
    skk.folder.write("ken_all.zip", zipOf("KEN_ALL.CSV",
                                          test::encodeAs("CP932", std::string(kKenAllRow) +
                                                                      "27127,\"530  \",\"5300002\",\"ｵｵｻｶﾌ\","
                                                                      "\"ｵｵｻｶｼｷﾀｸ\",\"ｿﾈｻﾞｷｼﾝﾁ\",\"大阪府\","
                                                                      "\"大阪市北区\",\"曾根崎新地\",0,0,1,0,0,0\r\n"),
                                          true));
    const auto held = dictionary->index();
    const auto result = dictionary->importFile(skk.folder / "ken_all.zip");
    EXPECT_TRUE(result.ok) << result.message;
    // The archive is unpacked: the data folder gets the CSV under its own name and not the zip
    // file.
    EXPECT_TRUE(std::filesystem::exists(skk.folder / "data/KEN_ALL.CSV"));
    EXPECT_TRUE(held->hasCode(1000001)) << "a holder keeps the index it had";
    const auto index = dictionary->index();
    EXPECT_TRUE(index->hasCode(5300002));
    // Areas come from one source as a whole and are not merged: 1000001 is in the SKK file but not
    // in the import, so it disappears. Businesses are chosen separately, and no import has touched
    // them.
    EXPECT_FALSE(index->hasCode(1000001)) << "the newer areas replace the older";
    EXPECT_TRUE(index->hasCode(9200381)) << "the businesses still come from the SKK file";
    const DictionaryInfo info = dictionary->info();
    ASSERT_EQ(info.sources.size(), 2u);
    EXPECT_EQ(info.sources[0].what, "日本郵便 KEN_ALL.CSV");
    EXPECT_EQ(info.sources[0].date, (YearMonth{2024, 5}));
    EXPECT_EQ(info.sources[0].codes, 2u);
    EXPECT_EQ(info.date, (YearMonth{2024, 5}));

    // An older import loses to the SKK file of 2022.
    skk.folder.write("utf_all.csv", kKenAllRow);
    // A bare CSV has no date from an archive, so the test makes it old by setting its modification
    // time.
    std::filesystem::last_write_time(skk.folder / "utf_all.csv",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 6));
    // The first import, dated 2024, would otherwise still be the newest source and hide the result
    // of the second.
    std::filesystem::remove(skk.folder / "data/KEN_ALL.CSV");
    // Success means that the file was accepted, not that its data is now in use: the next line
    // finds the areas of the SKK file again.
    EXPECT_TRUE(dictionary->importFile(skk.folder / "utf_all.csv").ok);
    EXPECT_TRUE(dictionary->index()->hasCode(1000001));

    // What is not Japan Post's data is refused and changes nothing.
    skk.folder.write("JIGYOSYO.CSV", "a,b,c\n");
    // The name is a known one, but the content has no usable row. The message must name the file,
    // and nothing may be left in the data folder.
    const auto refused = dictionary->importFile(skk.folder / "JIGYOSYO.CSV");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("JIGYOSYO.CSV"), std::string::npos) << refused.message;
    EXPECT_FALSE(std::filesystem::exists(skk.folder / "data/JIGYOSYO.CSV"));
    // A well-formed archive is refused as well when it has no entry with a known name.
    skk.folder.write("other.zip", zipOf("readme.txt", "x", false));
    EXPECT_FALSE(dictionary->importFile(skk.folder / "other.zip").ok);
}

TEST(Readers, AZipEntryIsInflatedNoFurtherThanItsCap) {
    const std::string row = test::encodeAs("CP932", kKenAllRow);
    constexpr size_t cap = 1u << 20;
    // More than the cap once inflated, 1048576 + 4096 = 1052672 bytes, yet tiny when deflated
    // because it is one repeated character.
    const std::string zeros(cap + 4096, '0');
    struct Case {
        const char* what;
        std::string zip;
        bool read;
    } cases[] = {
        {"a stored entry at its size", zipOf("KEN_ALL.CSV", row, false), true},
        {"a deflated entry at its size", zipOf("KEN_ALL.CSV", row, true), true},
        {"an entry of exactly the cap", zipOf("KEN_ALL.CSV", zeros.substr(0, cap), true), true},
        {"a header that declares more than the cap", zipOf("KEN_ALL.CSV", row, true, cap + 1), false},
        {"a header that declares more than the data", zipOf("KEN_ALL.CSV", row, true, 1u << 30), false},
        {"data beyond its declared size (a bomb)", zipOf("KEN_ALL.CSV", zeros, true, 1000), false},
        {"data beyond the cap, declared at the cap", zipOf("KEN_ALL.CSV", zeros, true, cap), false},
        {"a stored entry that declares another size", zipOf("KEN_ALL.CSV", row, false, 5), false},
    };
    // Both limits are tried: the size the header declares and the size the data really reaches.
    // Neither replaces the other, since either can be wrong on its own.
    for (const Case& c : cases) {
        // The wanted name is in lower case while the archive has KEN_ALL.CSV, so the match must
        // ignore case.
        const auto entry = unzipEntry(c.zip, {"ken_all.csv"}, cap);
        EXPECT_EQ(entry.has_value(), c.read) << c.what;
        if (entry && c.read) {
            // The expected size is picked by the word "cap" in the description, so changing the
            // wording of a readable case can change what is expected of it.
            EXPECT_EQ(entry->content.size(), std::string(c.what).find("cap") != std::string::npos ? cap : row.size())
                << c.what;
        }
    }
}

TEST(Dictionary, AnImportLargerThanItsLimitIsRefusedBeforeItIsRead) {
    const test::SkkFolder skk;
    auto dictionary = skk.dictionary();
    // Sparse: a read of it would take the time and memory of its size.
    std::ofstream(skk.folder / "KEN_ALL.CSV").close();
    // The wide type is needed for the shift: 3 << 30 doesn't fit in a 32-bit int. The result is 3
    // GiB, far above the limit.
    std::filesystem::resize_file(skk.folder / "KEN_ALL.CSV", std::uintmax_t(3) << 30);
    const auto big = dictionary->importFile(skk.folder / "KEN_ALL.CSV");
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.message.find("64 MiB"), std::string::npos) << big.message;
    // A small zip declaring the cap and more.
    skk.folder.write("bomb.zip", zipOf("KEN_ALL.CSV", test::encodeAs("CP932", kKenAllRow), true, (64u << 20) + 1));
    // The archive holds one short row but declares 64 MiB and one byte, 67108865, so the refusal
    // rests on the header's number.
    const auto bomb = dictionary->importFile(skk.folder / "bomb.zip");
    EXPECT_FALSE(bomb.ok);
    EXPECT_NE(bomb.message.find("64 MiB"), std::string::npos) << bomb.message;
    // Checked after both attempts: a refused import must leave no file behind for a later
    // dictionary to read.
    EXPECT_FALSE(std::filesystem::exists(skk.folder / "data/KEN_ALL.CSV"));
}

TEST(Dictionary, TheCacheStandsForTheSourcesAsTheyAre) {
    const test::SkkFolder skk;
    Sources sources = skk.sources();
    // The fixture's sources have no cache folder, so without this line there would be no cache to
    // test.
    sources.cacheDir = skk.folder / "cache";
    {
        // The inner block ends the first dictionary before the file is looked for; checking while
        // it still exists could come before the write is done.
        Dictionary first(sources);
        EXPECT_FALSE(first.info().fromCache);
    }
    ASSERT_TRUE(std::filesystem::exists(skk.folder / "cache/postal-index.bin"));
    Dictionary second(sources);
    const DictionaryInfo info = second.info();
    EXPECT_TRUE(info.fromCache);
    ASSERT_EQ(info.sources.size(), 2u);
    EXPECT_EQ(info.sources[1].what, "Debian skkdic-extra (SKK-JISYO.office.zipcode)");
    EXPECT_TRUE(info.sources[1].business);
    EXPECT_EQ(info.date, (YearMonth{2022, 5}));
    const auto index = second.index();
    // Eleven codes from the areas and one more from the offices: 9200381 is in both files and
    // counts once, as does 4980000 with its two candidates.
    EXPECT_EQ(index->codeCount(), 12u);
    // 古府 has a code of its own, 9200383, so this address fits 9200381 only through the business.
    // It shows that businesses come back from the cache too.
    EXPECT_TRUE(index->fits(9200381, prepareAddress({"金沢市古府３丁目１２"})));
    // One town listed under two codes, 0010010 and 0600810: both must survive the cache.
    EXPECT_EQ(index->areasForAddress("北海道札幌市北区北十条西").size(), 2u);

    // A source that changed size is read again; so is a damaged cache.
    skk.folder.write("skk/SKK-JISYO.zipcode",
                     test::encodeAs("EUC-JISX0213", std::string(test::kSkkAreas) + "1000002 /東京都千代田区/\n"));
    {
        Dictionary third(sources); // its cache is written by the time it is gone
        EXPECT_FALSE(third.info().fromCache);
        EXPECT_TRUE(third.index()->hasCode(1000002));
    }
    std::string cache = skk.folder.read("cache/postal-index.bin");
    // Keeps the three offsets below inside the file and apart from each other.
    ASSERT_GT(cache.size(), 400u);
    for (size_t at : {cache.size() - 9, cache.size() / 2, size_t(200)}) {
        std::string damaged = cache;
        // XOR with a value other than zero changes the byte whatever it was. The file is also cut
        // right after it, so each round has both kinds of damage.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        skk.folder.write("cache/postal-index.bin", damaged.substr(0, at + 1));
        Dictionary fourth(sources);
        EXPECT_FALSE(fourth.info().fromCache) << at;
        EXPECT_TRUE(fourth.index()->hasCode(1000002));
        // (and it writes the cache again, whole, before the next damage)
    }
}

TEST(Dictionary, ARenameAppliesOnlyWhileTheDictionaryIsOlder) {
    // Without a stamp, since each round puts its own in front. The rows stay the same, so the date
    // alone decides the outcome.
    const std::string rows = ";; okuri-nasi entries.\n"
                             "4300000 /静岡県浜松市中区/\n"
                             "4300933 /静岡県浜松市中区鍛冶町/\n";
    struct Row {
        const char* stamp;
        bool fits;
        // January 2024 is the month the new ward names begin, so a dictionary of that month
        // already counts as new enough and its names are left alone.
        const char* filled;
    } rows2[] = {{"04 May 2022", true, "静岡県浜松市中央区鍛冶町"}, {"02 Jan 2024", false, "静岡県浜松市中区鍛冶町"}};
    for (const Row& r : rows2) {
        // The offices file is written but empty, so the areas and their stamp are all the
        // dictionary has to go by.
        test::SkkFolder skk(std::string(";; Time-stamp: <") + r.stamp + ">\n" + rows, "");
        const auto dictionary = skk.dictionary();
        const auto index = dictionary->index();
        ASSERT_TRUE(index) << r.stamp;
        EXPECT_EQ(addressFitsCode(*index, 4300933, {sj("静岡県浜松市中央区鍛冶町１００－１")}), r.fits) << r.stamp;
        // The name the dictionary itself uses fits in both rounds: a rename adds a way to write
        // the address and takes none away.
        EXPECT_TRUE(addressFitsCode(*index, 4300933, {sj("静岡県浜松市中区鍛冶町１００－１")})) << r.stamp;
        EXPECT_EQ(codec::toUtf8(addressChoices(*index, 4300933).at(0).address), r.filled) << r.stamp;
    }
}

TEST(Dictionary, WithoutSourcesThereIsNoIndexAndNoReason) {
    test::TempFolder empty;
    // Neither folder exists under the empty one, and no cache folder is given.
    Dictionary dictionary({empty / "data", empty / "skk", {}});
    // Null, and not an index without codes. Callers must test for it, since an empty index would
    // make each code look unknown.
    EXPECT_EQ(dictionary.index(), nullptr);
    EXPECT_TRUE(dictionary.info().sources.empty());
    // With a dictionary, these two digits are reported as too short. Without one, no check is made
    // at all, not even those that need no lookup.
    EXPECT_TRUE(postalReasons(nullptr, {}, {sj("１２"), "", "", "", ""}).empty());
}

TEST(Dictionary, ADamagedFileIsNamedAndTheRestIsUsed) {
    const test::SkkFolder skk;
    // A line cut in the middle of a character, as a truncated copy ends.
    const std::string whole = test::encodeAs("EUC-JISX0213", test::kSkkAreas);
    skk.folder.write("skk/SKK-JISYO.zipcode", whole + "1000002 /\xc5");
    auto dictionary = skk.dictionary();
    const auto index = dictionary->index();
    EXPECT_TRUE(index->hasCode(1000001));
    const auto problems = dictionary->takeNewProblems();
    ASSERT_EQ(problems.size(), 1u);
    // The problem gives the full path and not just the file's name.
    EXPECT_EQ(problems[0].file, (skk.folder / "skk/SKK-JISYO.zipcode").string());
    EXPECT_EQ(problems[0].line, 15u);
    // Taking the problems empties the list of new ones, while info() goes on showing them, as the
    // last check confirms.
    EXPECT_TRUE(dictionary->takeNewProblems().empty()) << "told once";
    EXPECT_EQ(dictionary->info().problems.size(), 1u);
}

} // namespace
} // namespace penko
