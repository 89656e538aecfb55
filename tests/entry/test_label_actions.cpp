/*
 * Checks the clicks on the main form's labels against a fake platform whose controls, clipboard
 * and dialogs can be set up and read back. The paste labels and the postal code label take the
 * selection in MEDIT by way of the clipboard: the first insert it unchanged at their field's
 * caret, the second widens it and replaces its field. The item-set label asks for a digit and
 * changes ITEM_SET and the text of TEXT5 together. Some tests call the handler directly, others go
 * through runEvent() and so also check that the event's name is known.
 */
#include <gtest/gtest.h>

#include "common/codec.h"
#include "entry/item_set.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"
#include "support/named_rows.h"

namespace penko {
namespace {

using test::FakeControl;
using test::FakePlatform;

class LabelActions : public ::testing::Test {
protected:
    FakePlatform platform;
    test::TempFolder folder;
    // Members are initialised in the order of declaration. The form is built from platform and
    // folder, so both must stand above it, and they also outlive it.
    MainForm form{platform, folder.path()};
    FakeControl& medit = platform.get("MEDIT");

    // Puts text into MEDIT and selects the part `selected`.
    void selectInMedit(const std::string& text, const std::string& selected) {
        medit.setText(text);
        // Selects the first occurrence, so `selected` has to occur in the text.
        medit.select(text.find(selected), selected.size());
    }
};

struct PasteLabelRow {
    const char* procedure;
    const char* field;
};
const PasteLabelRow kPasteLabels[] = {
    {"TEXT8_CLICK", "JUSYOEDIT"}, {"TEXT9_CLICK", "J1EDIT"}, {"TEXT10_CLICK", "J2EDIT"}, {"TEXT11_CLICK", "J3EDIT"},
    {"TEXT4_CLICK", "EDIT8"},     {"TEXT3_CLICK", "EDIT7"},  {"TEXT7_CLICK", "EDIT9"},
};
class PasteLabel : public LabelActions, public ::testing::WithParamInterface<PasteLabelRow> {};

TEST_P(PasteLabel, PastesTheSelectionAtItsFieldsCaret) {
    const auto& [procedure, field] = GetParam();
    const std::string notice = sj("応募先：東京都千代田区\r\n賞品：ペンギン");
    // Spans a line end, which has to arrive in the field unchanged.
    const std::string piece = sj("千代田区\r\n賞品");
    selectInMedit(notice, piece);
    FakeControl& target = platform.get(field);
    target.setText("[]");
    // A caret between the brackets tells an insertion at the caret from one at either end.
    target.setCaret(1);
    ASSERT_TRUE(form.runEvent(procedure));
    EXPECT_EQ(target.text(), "[" + piece + "]");
    // The piece travels over the clipboard and stays there, while MEDIT keeps its text: a copy,
    // not a cut.
    EXPECT_EQ(platform.fakeClipboard().text(), piece);
    EXPECT_EQ(medit.text(), notice);
    // No other field received it.
    for (const auto& other : kPasteLabels) {
        // Compared as a view, by content; two const char* would compare addresses.
        if (std::string_view(other.field) != field) {
            EXPECT_EQ(platform.get(other.field).text(), "") << other.field << " also changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, PasteLabel, ::testing::ValuesIn(kPasteLabels),
                         test::SpelledBy<&PasteLabelRow::procedure>());

TEST_F(LabelActions, TwoClicksPasteTwiceAtTheEnd) {
    selectInMedit(sj("宛先は株式会社ペンコです"), sj("株式会社ペンコ"));
    FakeControl& target = platform.get("JUSYOEDIT");
    target.setText(sj("〒"));
    target.setCaret(target.text().size());
    form.TEXT8_CLICK();
    // Relies on what the first click leaves: the selection in MEDIT still set, and the caret
    // behind the pasted text.
    form.TEXT8_CLICK();
    EXPECT_EQ(target.text(), sj("〒株式会社ペンコ株式会社ペンコ"));
}

TEST_F(LabelActions, PasteReplacesTheFieldsSelection) {
    selectInMedit("abcdef", "cd");
    FakeControl& target = platform.get("EDIT7");
    target.setText("XYZ");
    // Start 1, length 1 selects the Y, which gives way to cd.
    target.select(1, 1);
    form.TEXT3_CLICK();
    EXPECT_EQ(target.text(), "XcdZ");
}

TEST_F(LabelActions, NothingSelectedPastesWhatTheClipboardHeld) {
    medit.setText("abcdef");
    // Without a selection the click leaves the clipboard alone, so the older text is pasted.
    medit.setCaret(2);
    platform.fakeClipboard().setText(sj("前のコピー"));
    FakeControl& target = platform.get("EDIT9");
    target.setText("ab");
    target.setCaret(2);
    form.TEXT7_CLICK();
    EXPECT_EQ(target.text(), "ab" + sj("前のコピー"));
}

TEST_F(LabelActions, NothingSelectedAndNoClipboardTextChangesNothing) {
    medit.setText("abcdef");
    medit.setCaret(0);
    FakeControl& target = platform.get("EDIT8");
    target.setText("keep");
    form.TEXT4_CLICK();
    EXPECT_EQ(target.text(), "keep");
}

TEST_F(LabelActions, PostalCodeArrivesInFullWidthReplacingTheField) {
    FakeControl& yubin = platform.get("YUBINEDIT");
    yubin.setText(sj("９９９－９９９９"));
    // The caret has no say here, unlike with the paste labels: the old content goes entirely.
    yubin.setCaret(4);
    selectInMedit("\xA7 100-0001\r\nTokyo", "100-0001\r\n");
    ASSERT_TRUE(form.runEvent("TEXT1_CLICK"));
    // CR and LF become one ■ each, while the clipboard keeps the bytes as they were selected.
    EXPECT_EQ(yubin.text(), sj("１００－０００１■■"));
    EXPECT_EQ(platform.fakeClipboard().text(), "100-0001\r\n");

    // Double-byte text passes unchanged, half-width kana are widened.
    selectInMedit(sj("〒１２３") + "-\xBB\xDE", sj("〒１２３") + "-\xBB\xDE");
    form.TEXT1_CLICK();
    // 0xBB 0xDE are half-width サ and its voiced mark, two characters that join into the single ザ.
    EXPECT_EQ(yubin.text(), sj("〒１２３－ザ"));
}

TEST_F(LabelActions, PostalCodeWithNothingToTakeEmptiesTheField) {
    FakeControl& yubin = platform.get("YUBINEDIT");
    yubin.setText(sj("１００－０００１"));
    medit.setText("abc");
    medit.setCaret(1);
    form.TEXT1_CLICK();
    EXPECT_EQ(yubin.text(), "");

    // MEDIT still has no selection, so this text is the one taken.
    platform.fakeClipboard().setText("123");
    form.TEXT1_CLICK();
    EXPECT_EQ(yubin.text(), sj("１２３"));
}

// The item-set box.
class ItemSetBox : public LabelActions {
protected:
    void SetUp() override {
        // As the text analysis may leave them: its additions around the list.
        form.ITEM_SET = "3";
        // Differs from the plain label of each set, so a choice that left the additions standing
        // would be noticed.
        form.TEXT5.setText(sj("答え.住所.氏名.年令.職業.電話.性別.国籍.コメント等"));
        form.ANSWER_KIND = "2";
        form.TEXT4.setText(sj("作品"));
    }
};

TEST_F(ItemSetBox, AsksWithItsTitlePromptAndDefault) {
    // Answering with ESC changes no set, so this test looks at the dialog alone.
    platform.fakeDialogs().inputAnswers = {std::string(ESC)};
    form.TEXT6_CLICK();
    const auto& inputs = platform.fakeDialogs().inputs;
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].title, sj("☆記載事項☆　1=標準（住,名,年,職,電）"));
    // Full-width space after the second ☆.
    EXPECT_NE(inputs[0].title.find("\x81\x99\x81\x40"
                                   "1="),
              std::string::npos);
    EXPECT_EQ(inputs[0].prompt, sj("2=+性,3=+性・国籍,4=-職、5=ｰ職・年"));
    // Hyphen-minus before 職, half-width prolonged-sound mark (0xB0) before 職・年.
    EXPECT_NE(inputs[0].prompt.find("4=-\x90\x45"), std::string::npos);
    EXPECT_NE(inputs[0].prompt.find("5=\xB0\x90\x45"), std::string::npos);
    EXPECT_EQ(inputs[0].defaultText, "\x82\x50"); // １
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
}

struct TypedRow {
    std::string typed;
    const char* set; // nullptr: nothing changes
};
class ItemSetAnswer : public ItemSetBox, public ::testing::WithParamInterface<TypedRow> {};

// Accepts exactly one digit from 1 to 5, in half or full width, without trimming: "2 " and "12"
// change nothing. The lone 0x82 is the first byte of a full-width digit (１ is 0x82 0x50) and must
// not pass for one.
TEST_P(ItemSetAnswer, OnlyTheTenDigitsAct) {
    const TypedRow& c = GetParam();
    platform.fakeDialogs().inputAnswers = {c.typed};
    // Taken before the event, or the comparison below would hold whatever happened.
    const std::string text5Before = form.TEXT5.text();
    ASSERT_TRUE(form.runEvent("TEXT6_CLICK"));
    if (c.set) {
        EXPECT_EQ(form.ITEM_SET, c.set);
        EXPECT_EQ(form.TEXT5.text(), itemSetTexts(c.set)->label);
    } else {
        EXPECT_EQ(form.ITEM_SET, "3");
        EXPECT_EQ(form.TEXT5.text(), text5Before);
    }
    EXPECT_EQ(form.ANSWER_KIND, "2");
    EXPECT_EQ(form.TEXT4.text(), sj("作品"));
    EXPECT_TRUE(platform.fakeDialogs().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ItemSetAnswer,
                         ::testing::ValuesIn(std::vector<TypedRow>{
                             {"1", "1"},
                             {"2", "2"},
                             {"3", "3"},
                             {"4", "4"},
                             {"5", "5"},
                             {sj("１"), "1"},
                             {sj("２"), "2"},
                             {sj("３"), "3"},
                             {sj("４"), "4"},
                             {sj("５"), "5"},
                             {"6", nullptr},
                             {"0", nullptr},
                             {"2 ", nullptr},
                             {" 2", nullptr},
                             {sj("２　"), nullptr},
                             {"", nullptr},
                             {std::string(ESC), nullptr},
                             {"12", nullptr},
                             {sj("六"), nullptr},
                             {"\x82", nullptr},
                         }),
                         test::SpelledBy<&TypedRow::typed>());

TEST_F(ItemSetBox, LabelTextsOfTheFiveSets) {
    // Spelled out here, because ItemSetAnswer compares with itemSetTexts() and would not notice a
    // wrong text in that table.
    const char* labels[] = {"住所.氏名.年令.職業.電話", "住所.氏名.年令.職業.電話.性別",
                            "住所.氏名.年令.職業.電話.性別.国籍", "住所.氏名.年令.電話", "住所.氏名.電話"};
    for (int i = 0; i < 5; ++i) {
        // Set i is chosen by the digit i + 1, on one form throughout, so each label also has to
        // replace the one before.
        platform.fakeDialogs().inputAnswers = {std::to_string(i + 1)};
        form.TEXT6_CLICK();
        EXPECT_EQ(form.TEXT5.text(), sj(labels[i]));
    }
}

} // namespace
} // namespace penko
