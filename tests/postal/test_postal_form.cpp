// The postal dictionary on the form: the question before 表印字 and the two
// fills, on the fake platform with a small dictionary of real codes.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "postal_fixture.h"
#include "printing/print_fixture.h"
#include "shell/main_form.h"

namespace penko {
namespace {

using test::PrintOp;

// Each test starts with a code and an address that agree in the test dictionary, so it provokes a
// case by changing just one field. The dialogs and the print operations are recorded by the fake
// platform and pile up through a test; later counts include the earlier steps.
class PostalForm : public ::testing::Test {
protected:
    PostalForm() : form(platform, folder.path()) {
        form.PROFILE_REC = test::taroWithDistinctGaps();
        // Handed over after construction, so a test can replace it later with nullptr or with a
        // dictionary read from a changed file.
        form.setPostalDictionary(skk.dictionary());
        set("YUBINEDIT", "１００－０００１");
        set("JUSYOEDIT", "東京都千代田区千代田１－１");
        set("J1EDIT", "ペンコ株式会社");
        set("J2EDIT", "懸賞係");
        set("J3EDIT", "");
        set("EDIT7", "Ａ賞");
    }
    // The controls hold the form's own encoding, not UTF-8. This converts on the way in and text()
    // converts back, so tests can compare plain UTF-8 literals.
    void set(std::string_view name, const char* utf8) { platform.get(name).setText(sj(utf8)); }
    std::string text(std::string_view name) { return codec::toUtf8(platform.get(name).text()); }
    test::FakeDialogs& dialogs() { return platform.fakeDialogs(); }
    // Looks for a finished document, not just a started one. The recorded operations are not
    // cleared here, so true means that some document has ended since the fixture was built.
    bool printed() const {
        for (const auto& op : platform.printOps)
            if (op.kind == PrintOp::EndDocument)
                return true;
        return false;
    }
    // Every field but those named keeps its text.
    void expectOthersUnchanged(const std::vector<std::string>& changed) {
        // Must repeat the texts the constructor sets; a change in one place has to be made in the
        // other.
        const std::map<std::string, const char*> before = {{"YUBINEDIT", "１００－０００１"},
                                                           {"JUSYOEDIT", "東京都千代田区千代田１－１"},
                                                           {"J1EDIT", "ペンコ株式会社"},
                                                           {"J2EDIT", "懸賞係"},
                                                           {"J3EDIT", ""},
                                                           {"EDIT7", "Ａ賞"}};
        // A name in the list is skipped, not required to differ, so tests also list a field they
        // set themselves.
        for (const auto& [name, utf8] : before)
            if (std::find(changed.begin(), changed.end(), name) == changed.end()) {
                EXPECT_EQ(text(name), utf8) << name;
            }
    }

    // The order matters: members are built from top to bottom, and form takes the platform and the
    // folder's path in its initializer. They also outlive the form, which is destroyed first.
    test::SkkFolder skk;
    test::TempFolder folder;
    test::FakePlatform platform;
    MainForm form;
};

TEST_F(PostalForm, AWrongCodeAsksBeforeTheAddressSideAndNoPrintsNothing) {
    set("JUSYOEDIT", "大阪府大阪市北区梅田１－１");
    dialogs().messageAnswers = {Answer::No};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    const auto& m = dialogs().messages[0];
    EXPECT_EQ(codec::toUtf8(m.caption), "表印字");
    // The field holds full-width １００－０００１, while the message shows the code as 100-0001. The
    // address is quoted as it stands in the field.
    EXPECT_EQ(codec::toUtf8(m.text),
              "郵便番号 100-0001 は「東京都千代田区千代田」の番号です（郵便番号辞書 2022年5月）。"
              "住所「大阪府大阪市北区梅田１－１」と合いません。\r\n"
              "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込"
              "む…」で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。"
              "\r\nこのまま印刷しますか？");
    EXPECT_EQ(m.buttons, Buttons::YesNoDefaultNo);
    // No operation at all is recorded, so the question comes before the printing starts, not in
    // the middle of it.
    EXPECT_TRUE(platform.printOps.empty());

    // Yes prints it anyway.
    dialogs().messageAnswers = {Answer::Yes};
    // Needed only now: the run answered with No ended before it reached the printer.
    platform.printerAnswers = {true};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    EXPECT_TRUE(printed());
}

TEST_F(PostalForm, ARightCodeAndAnEmptyOneAskNothingAndTheMessageSideIsNeverAsked) {
    // One answer for each of the three prints below: a right code, an empty code and the message
    // side.
    platform.printerAnswers = {true, true, true};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    set("YUBINEDIT", "");
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    set("YUBINEDIT", "９９９－９９９９");
    set("EDIT8", "答");
    // 999-9999 is not in the dictionary and would be reported on the address side, so silence here
    // shows that the message side skips the check.
    ASSERT_TRUE(form.runEvent("BUTTON9_ON"));
    // Messages pile up, so this one check covers all three prints.
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(PostalForm, TheReasonsAreListedForTheBatchWithoutAsking) {
    set("YUBINEDIT", "１２");
    // The reasons come back as text and no dialog opens. It is the same sentence that
    // addressFromCode() shows for this code.
    EXPECT_EQ(form.printReasons(CardSide::Address),
              std::vector<std::string>{sj("郵便番号が 7 桁ではありません（「１２」）。")});
    EXPECT_TRUE(form.printReasons(CardSide::Message).empty());
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(PostalForm, WithoutADictionaryTheCheckIsOffWithoutAWord) {
    // A null dictionary is a valid state: printing goes on unchecked, even with a code that no
    // dictionary here knows.
    form.setPostalDictionary(nullptr);
    set("YUBINEDIT", "９９９－９９９９");
    platform.printerAnswers = {true};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    EXPECT_TRUE(dialogs().messages.empty());
    EXPECT_TRUE(printed());
    // The fills say where a dictionary comes from.
    ASSERT_TRUE(form.runAction("fill", [&] { form.addressFromCode(); }));
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_NE(codec::toUtf8(dialogs().messages[0].text).find("skkdic-extra"), std::string::npos);
    EXPECT_NE(codec::toUtf8(dialogs().messages[0].text).find("KEN_ALL.CSV"), std::string::npos);
    // The code is exempt because the test set it; the fill itself wrote nothing.
    expectOthersUnchanged({"YUBINEDIT"});
}

TEST_F(PostalForm, ADamagedDictionaryIsToldOfOnceAndStillChecks) {
    // A malformed entry is added after the good areas, so the reader meets damage only once it has
    // taken in usable lines.
    skk.folder.write("skk/SKK-JISYO.zipcode",
                     test::encodeAs("EUC-JISX0213", std::string(test::kSkkAreas) + "1000002 /x/\n"));
    // The form still holds the dictionary built from the undamaged file, so it must be given a new
    // one after the write.
    form.setPostalDictionary(skk.dictionary());
    set("JUSYOEDIT", "大阪府大阪市北区梅田１－１");
    dialogs().messageAnswers = {Answer::No, Answer::No};
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    ASSERT_TRUE(form.runEvent("BUTTON8_ON"));
    // One notice and two questions make three: the second print brings only its question, not the
    // notice again.
    ASSERT_EQ(dialogs().messages.size(), 3u);
    const std::string notice = codec::toUtf8(dialogs().messages[0].text);
    // The notice gives the full path and the line. The number 15 depends on how many lines
    // kSkkAreas has, so adding an area there moves it.
    EXPECT_NE(notice.find((skk.folder / "skk/SKK-JISYO.zipcode").string() + " 15行目"), std::string::npos) << notice;
    EXPECT_EQ(codec::toUtf8(dialogs().messages[1].caption), "表印字");
    EXPECT_EQ(codec::toUtf8(dialogs().messages[2].caption), "表印字");
}

TEST_F(PostalForm, AddressFromCodePutsTheOneAreaUndoably) {
    set("JUSYOEDIT", "どこか");
    form.addressFromCode();
    EXPECT_TRUE(dialogs().choices.empty());
    // The area replaces the whole field rather than being put in front of the old text; the house
    // number is left for the user.
    EXPECT_EQ(text("JUSYOEDIT"), "東京都千代田区千代田");
    // Exactly one undo entry with the old text, so a single undo brings it back.
    EXPECT_EQ(platform.get("JUSYOEDIT").undoTexts(), std::vector<std::string>{sj("どこか")});
    expectOthersUnchanged({"JUSYOEDIT"});
}

TEST_F(PostalForm, AddressFromCodeListsAreasAndBusinessesAndMayPutTheName) {
    set("YUBINEDIT", "〒920-0381");
    // The answer is a zero-based index and the state of the tick box: 1 picks the second item,
    // here the business, with its name wanted.
    dialogs().choiceAnswers = {{1, true}};
    form.addressFromCode();
    ASSERT_EQ(dialogs().choices.size(), 1u);
    const auto& c = dialogs().choices[0];
    EXPECT_EQ(codec::toUtf8(c.tickCaption), "会社名も入れる");
    ASSERT_EQ(c.items.size(), 2u);
    EXPECT_EQ(codec::toUtf8(c.items[0]), "石川県金沢市中屋");
    // The list shows name and address together, but the pick is split: the address goes to
    // JUSYOEDIT and the name to J1EDIT.
    EXPECT_EQ(codec::toUtf8(c.items[1]), "北菱電興　株式会社（石川県金沢市古府３丁目１２）");
    EXPECT_EQ(text("JUSYOEDIT"), "石川県金沢市古府３丁目１２");
    EXPECT_EQ(text("J1EDIT"), "北菱電興　株式会社");
    EXPECT_EQ(platform.get("J1EDIT").undoTexts(), std::vector<std::string>{sj("ペンコ株式会社")});
    expectOthersUnchanged({"YUBINEDIT", "JUSYOEDIT", "J1EDIT"});

    // The tick box off (as it starts): the name stays; Cancel changes nothing.
    set("J1EDIT", "ペンコ株式会社");
    // One answer for each of the next two calls. The second has no index, which stands for Cancel,
    // and its tick must then have no effect.
    dialogs().choiceAnswers = {{1, false}, {std::nullopt, true}};
    form.addressFromCode();
    EXPECT_EQ(text("J1EDIT"), "ペンコ株式会社");
    set("JUSYOEDIT", "東京都千代田区千代田１－１");
    form.addressFromCode();
    expectOthersUnchanged({"YUBINEDIT"});

    // Two prefectures of one code.
    set("YUBINEDIT", "４９８００００");
    dialogs().choiceAnswers = {{1, false}};
    form.addressFromCode();
    // Neither area has a company name to offer, so the list comes without a tick box.
    EXPECT_TRUE(dialogs().choices.back().tickCaption.empty());
    EXPECT_EQ(text("JUSYOEDIT"), "三重県桑名郡木曽岬町");
}

TEST_F(PostalForm, AddressFromCodeSaysWhatIsWrongWithTheCode) {
    // Two different failures: too few digits, and seven digits that the dictionary lacks. The
    // first is quoted as typed, the second as 999-9999.
    for (const char* code : {"１２", "９９９－９９９９"}) {
        set("YUBINEDIT", code);
        form.addressFromCode();
    }
    ASSERT_EQ(dialogs().messages.size(), 2u);
    EXPECT_EQ(codec::toUtf8(dialogs().messages[0].text), "郵便番号が 7 桁ではありません（「１２」）。");
    EXPECT_EQ(codec::toUtf8(dialogs().messages[1].text),
              "郵便番号 999-9999 "
              "は郵便番号辞書（2022年5月）にありません。新しい番号や事業所の番号は辞書にないことがあります。"
              "\r\n"
              "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込"
              "む…」で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。");
    expectOthersUnchanged({"YUBINEDIT"});
}

TEST_F(PostalForm, CodeFromAddressWritesTheLabelsFormAndListsTies) {
    set("JUSYOEDIT", "大阪府大阪市北区梅田１－１");
    form.codeFromAddress();
    // The code is written with full-width digits and hyphen, the form the field had at the start.
    EXPECT_EQ(text("YUBINEDIT"), "５３０－０００１");
    EXPECT_EQ(platform.get("YUBINEDIT").undoTexts(), std::vector<std::string>{sj("１００－０００１")});

    set("JUSYOEDIT", "北海道札幌市北区北十条西２丁目");
    dialogs().choiceAnswers = {{1, false}};
    form.codeFromAddress();
    ASSERT_EQ(dialogs().choices.size(), 1u);
    // Two codes fit the same area, so the user must choose. Item 1 is 060-0810, which then reaches
    // the field in full-width form.
    EXPECT_EQ(dialogs().choices[0].items, (std::vector<std::string>{sj("001-0010 北海道札幌市北区北十条西"),
                                                                    sj("060-0810 北海道札幌市北区北十条西")}));
    EXPECT_EQ(text("YUBINEDIT"), "０６０－０８１０");

    set("JUSYOEDIT", "東京都千代田区千代田１－１");
    form.codeFromAddress();
    EXPECT_EQ(text("YUBINEDIT"), "１００－０００１");
    expectOthersUnchanged({"YUBINEDIT"});

    set("JUSYOEDIT", "ウソ県どこか");
    form.codeFromAddress();
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(codec::toUtf8(dialogs().messages[0].text),
              "住所「ウソ県どこか」に合う郵便番号は郵便番号辞書（2022年5月）にありません。\r\n"
              "使っている郵便番号辞書は2022年5月のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込"
              "む…」で、日本郵便の utf_all.csv か KEN_ALL.CSV を取り込めます。");
    // An address without a match leaves the code from the step before; it is not cleared.
    EXPECT_EQ(text("YUBINEDIT"), "１００－０００１");
}

} // namespace
} // namespace penko
