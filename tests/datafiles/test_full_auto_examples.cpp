// The automatic road end to end: the sample full-auto file loaded and stepped
// through, each entry filling the form by its marked blocks.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/sjis.h"
#include "postal/postal_fixture.h"
#include "postal/postal_form.h"
#include "support/form_fixture.h"

namespace penko {
namespace {

struct Expected {
    const char* zip;
    const char* addr[4];
    const char* answer;
    const char* itemSet;
    const char* answerKind;
    const char* text5;
    const char* prize;   // EDIT7
    const char* remarks; // EDIT9
    const char* message; // closing "記入事項" box, or nullptr for none
};

const Expected kEntries[] = {
    {"１００－０００５",
     {"東京都千代田区丸の内１－２－３", "見本製菓株式会社", "春のおやつクイズ係", ""},
     "チョコレート",
     "1",
     "1",
     "答え.希望賞品.住所.氏名.年令.職業.電話.コメント等",
     "（希望賞品記入）",
     "（コメント等記入）",
     "希望賞品.コメント等を記入してください。"},
    {"５３０－０００５",
     {"大阪府大阪市北区中之島４丁目５番６号", "例示飲料株式会社　お客様相談室", "「わたしの夏」川柳コンテスト事務局",
      ""},
     "",
     "3",
     "2",
     "作品等.希望賞品.住所.氏名.年令.職業.電話.性別.国籍.",
     "（希望賞品記入）",
     "",
     "作品等.希望賞品.を記入してください。"},
    {"４６０－０００８",
     {"愛知県名古屋市中区栄７－８", "試作文具株式会社", "モニター係", ""},
     "（２）日記や手帳",
     "4",
     "1",
     "答え.住所.氏名.年令.電話.コメント等",
     "",
     "（コメント等記入）",
     "コメント等を記入してください。"},
};

class FullRoad : public test::FormTest {};

TEST_F(FullRoad, SampleFileFillsTheFormEntryByEntry) {
    start();
    const std::string path = std::string(PENKO_SOURCE_DIR) + "/examples/zenjidou.txt";
    dialogs().fileAnswers = {path};
    ASSERT_TRUE(form->runEvent("BUTTON10_ON"));
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        SCOPED_TRACE(i + 1);
        if (i > 0) {
            dialogs().messages.clear();
            ASSERT_TRUE(form->runEvent("BUTTON15_ON"));
        }
        const Expected& e = kEntries[i];
        EXPECT_EQ(form->AUTO_MODE, "1");
        EXPECT_EQ(ctl("EDIT10").text(), ctl("MEDIT").text());
        EXPECT_EQ(ctl("YUBINEDIT").text(), sj(e.zip));
        const char* addrFields[] = {"JUSYOEDIT", "J1EDIT", "J2EDIT", "J3EDIT"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ctl(addrFields[k]).text(), sj(e.addr[k])) << addrFields[k];
        EXPECT_EQ(ctl("EDIT8").text(), sj(e.answer));
        EXPECT_EQ(form->ITEM_SET, e.itemSet);
        EXPECT_EQ(form->ANSWER_KIND, e.answerKind);
        EXPECT_EQ(ctl("TEXT4").text(), sj(std::string(e.answerKind) == "2" ? "作品" : "答"));
        EXPECT_EQ(ctl("TEXT5").text(), sj(e.text5));
        EXPECT_EQ(ctl("EDIT7").text(), sj(e.prize));
        EXPECT_EQ(ctl("EDIT9").text(), sj(e.remarks));
        // The samples' codes are real ones and fit their addresses.
        if (const auto dictionary = test::debianDictionary()) {
            const postal::OrganiserFields fields{ctl("YUBINEDIT").text(), ctl("JUSYOEDIT").text(), ctl("J1EDIT").text(),
                                                 ctl("J2EDIT").text(), ctl("J3EDIT").text()};
            EXPECT_EQ(postal::postalReasons(dictionary->index().get(), dictionary->date(), fields),
                      std::vector<std::string>{});
        }
        ASSERT_EQ(dialogs().messages.size(), e.message ? 1u : 0u);
        if (e.message) {
            EXPECT_EQ(dialogs().messages[0].caption, sj("記入事項"));
            EXPECT_EQ(dialogs().messages[0].text, sj(e.message));
            EXPECT_EQ(dialogs().messages[0].icon, Icon::Information);
        }
    }
    // Hand edits are lost at the next entry, and a work entry returns to answer.
    ctl("EDIT7").setText(sj("ノート"));
    ASSERT_TRUE(form->runEvent("BUTTON15_ON"));
    EXPECT_EQ(ctl("EDIT7").text(), sj("（希望賞品記入）")); // the fourth entry asks for a prize again
    EXPECT_EQ(form->ANSWER_KIND, "2");                      // and is a work (code 2252)
    ASSERT_TRUE(form->runEvent("BUTTON15_ON"));
    EXPECT_EQ(form->ANSWER_KIND, "1");
    EXPECT_EQ(ctl("EDIT8").text(), sj("１２"));
    ASSERT_TRUE(form->runEvent("BUTTON15_ON"));
    EXPECT_EQ(form->DATA_END, 1);
    EXPECT_EQ(ctl("EDIT8").text(), sj("２個"));
    EXPECT_EQ(ctl("YUBINEDIT").text(), sj("８１２－００１１"));
    dialogs().messages.clear();
    ASSERT_TRUE(form->runEvent("BUTTON15_ON"));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0].caption, sj("データの終りです"));
    EXPECT_TRUE(dialogs().errors.empty());
}

TEST_F(FullRoad, ManualRoadFromASingleNoticeToTheHistory) {
    start();
    dialogs().fileAnswers = {std::string(PENKO_SOURCE_DIR) + "/examples/kenshou.txt"};
    ASSERT_TRUE(form->runEvent("BUTTON1_ON"));
    const std::string notice = ctl("MEDIT").text();
    ASSERT_FALSE(notice.empty());
    // Lift a piece of the notice into the address field with one click.
    const std::string piece = std::string(lineAt(notice, 2));
    ctl("MEDIT").select(notice.find(piece), piece.size());
    ASSERT_TRUE(form->runEvent("TEXT8_CLICK"));
    EXPECT_EQ(ctl("JUSYOEDIT").text(), piece);
    platform.printerAnswers = {false};
    ASSERT_TRUE(form->runEvent("BUTTON9_ON"));
    const std::string history = folder.read("RIREKI");
    EXPECT_EQ(history, "26/12/18," + piece + ",,\r\n");
    EXPECT_EQ(form->FILE_NAME, "RIREKI");
    // The next file dialog proposes the history file in the program's folder.
    dialogs().fileAnswers = {std::string(ESC)};
    ASSERT_TRUE(form->runEvent("BUTTON1_ON"));
    EXPECT_EQ(dialogs().files.back().proposed, (folder.path() / "RIREKI").string());
}

} // namespace
} // namespace penko
