// The real print surface writing PDF files, read back with pdftotext: every
// text where the layout puts it, from the font's own H and W.
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "print_pdf_reader.h"
#include "printing/side_lines.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_surface.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"
#include "support/form_values.h"
#include "support/penko_error.h"

namespace penko {
namespace {

// Positions come in two units: twips from the layout and the font, points from the PDF reader. One
// point is 20 twips, hence the divisions by 20 below.
constexpr double kMm = 72.0 / 25.4; // points per millimetre
// A tenth of a millimetre, about 0.28 pt or 5.7 twips. It takes up rounding on the way into the
// PDF and back, yet is far less than one half-width character, so text off by a column still
// fails.
constexpr double kTolerance = 0.1 * kMm;

// Prints through MainForm as the buttons do, onto PDF files.
class PdfPlatform : public test::FakePlatform {
public:
    // Each print gets a fresh surface bound to the path that next holds at that moment, so a test
    // must set next before it runs a button's event.
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override {
        ++surfacesCreated;
        return makeQtPdfSurface(next.toStdString());
    }
    QString next;
};

// H and W of IPAGothic at a size, in twips, as a 1440 dpi printer measures them.
struct Cell {
    // h is ascent plus descent without leading. w is the advance of a half-width character; a
    // full-width one takes two.
    double h, w;
};
// At 1440 dpi one device unit is one twip (1440 to the inch), so the metrics need no conversion.
// They are measured against the printer, not the screen, because the font's size in device units
// depends on the resolution.
Cell cellAt(int points) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(1440);
    QFont f("IPAGothic");
    f.setPointSize(points);
    QFontMetricsF fm(f, &printer);
    return {fm.ascent() + fm.descent(), fm.horizontalAdvance('A')};
}

// The printable area's top-left on a Postcard page, in points.
QPointF printableOrigin() {
    // Expected positions count from the printable area, while the PDF reader's count from the page
    // corner; this offset joins the two. The page size is set before the margins are read, so that
    // they belong to the Postcard layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Postcard));
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Point);
    return {m.left(), m.top()};
}

// One printed line as the layout formulas place it: its text (spaces
// included), its top and the half-width advance of its font, in twips.
struct Expected {
    QString text;
    double topTwips;
    double w;
};

// In cp932 a half-width letter, digit or space is one byte and a full-width character two, so the
// byte count is also the width in half-width cells. Two spaces and one full-width digit make 2 + 2
// = 4 cells.
int cp932Bytes(const QString& s) { return static_cast<int>(codec::fromUtf8(s.toStdString()).size()); }
// Both the ASCII space and the full-width space U+3000 count, since the layout uses either one for
// indents and gaps.
bool isBlank(QChar c) { return c == ' ' || c == QChar(0x3000); }

// Every word must stand at the cell of its byte offset in its line, and the
// words of a line must make up the line's text without its blanks.
void expectLines(const test::PdfPage& page, const std::vector<Expected>& lines) {
    const QPointF origin = printableOrigin();
    // For each expected line, seen gathers the words found on it and cursor marks where the search
    // for its next word begins.
    std::vector<QString> seen(lines.size());
    std::vector<int> cursor(lines.size());
    for (const auto& word : page.words) {
        SCOPED_TRACE(word.text.toStdString());
        size_t li = 0;
        // A word belongs to the first expected line whose top lies within the tolerance of its
        // own. Two expected lines at the same height could not be told apart.
        while (li < lines.size() && std::abs(word.yMin - (origin.y() + lines[li].topTwips / 20)) > kTolerance)
            ++li;
        // A fatal assertion leaves only this function, so the calling test goes on after a failure
        // here.
        ASSERT_LT(li, lines.size()) << "a word at " << word.yMin << " pt where no line stands";
        const Expected& line = lines[li];
        // Searching from the cursor lets repeated text match its next occurrence instead of the
        // first one again. This needs the words of a line to arrive from left to right.
        const int at = line.text.indexOf(word.text, cursor[li]);
        ASSERT_GE(at, 0) << "not in line " << line.text.toStdString();
        cursor[li] = at + static_cast<int>(word.text.size());
        // All that stands before the word counts, indents and gaps included: after four spaces and
        // two full-width characters the offset is 8, and the word must start 8 * w twips from the
        // origin.
        const int offset = cp932Bytes(line.text.left(at));
        EXPECT_NEAR(word.xMin, origin.x() + offset * line.w / 20, kTolerance);
        EXPECT_NEAR(word.xMax, origin.x() + (offset + cp932Bytes(word.text)) * line.w / 20, kTolerance);
        seen[li] += word.text;
    }
    // The loop above checks only words that are on the page. This one finds those that are not: a
    // line that was never printed leaves seen empty and fails here.
    for (size_t li = 0; li < lines.size(); ++li) {
        QString want = lines[li].text;
        want.removeIf(isBlank);
        EXPECT_EQ(seen[li].toStdString(), want.toStdString()) << "line " << li;
    }
}

QString u(const std::string& cp932) { return QString::fromStdString(codec::toUtf8(cp932)); }

class PrintSurfacePdf : public ::testing::Test {
protected:
    // The form's fields are filled once here, and each test changes just what it needs. The texts
    // take in full-width digits, a wave dash, a yen sign and line breaks, so they also exercise
    // the conversion to cp932 and back.
    PrintSurfacePdf() : form(platform, folder.path()) {
        form.PROFILE_REC = readProfileFromExample();
        platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
        platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
        platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
        platform.get("J2EDIT").setText(sj("夏のプレゼント係"));
        platform.get("J3EDIT").setText("");
        platform.get("EDIT7").setText(sj("Ａ賞～旅行券"));
        platform.get("EDIT8").setText(sj("ひまわり\r\n２行目￥"));
        platform.get("EDIT9").setText(sj("いつも楽しく読んでいます。\r\n―応援しています"));
    }
    static PROFILE_REC_T readProfileFromExample() {
        size_t items = 0;
        PROFILE_REC_T rec = readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
        // The tests compute their positions from this profile, so a sample that yields another
        // number of items is reported here, before any text seems misplaced.
        EXPECT_EQ(items, 24u);
        return rec;
    }
    QString pdf(const char* name) { return QString::fromStdString((folder / name).string()); }

    // The order of these members matters: form is built from platform and folder, so both must be
    // declared before it, and they are destroyed after it.
    test::TempFolder folder;
    PdfPlatform platform;
    MainForm form;
};

TEST_F(PrintSurfacePdf, AddressSideTextsStandWhereTheFormulasPutThem) {
    platform.next = pdf("address.pdf");
    form.runEvent("BUTTON8_ON");
    // Checked before the PDF is read, so that a failed print shows its own error text. The message
    // is evaluated only on failure, when errors has a first element.
    ASSERT_TRUE(platform.fakeDialogs().errors.empty()) << platform.fakeDialogs().errors[0].text;
    const auto pages = test::readPdfWords(platform.next);
    ASSERT_EQ(pages.size(), 1u);

    const PrintAdjustments a = readPrintAdjustments(form.PROFILE_REC);
    const Cell top = cellAt(a.FONT_TOP), zip = cellAt(a.FONT_ZIP), addr = cellAt(a.FONT_ADDR);
    auto spaces = [](int n) { return QString(n, ' '); };
    QString zipLine;
    // The first entry is the indent before the first digit, the others the gaps before digits two
    // to seven, all counted in half-width spaces of the postal code font.
    const int gaps[] = {a.ZIP_INDENT, a.ZIP_GAP2, a.ZIP_GAP3, a.ZIP_GAP4, a.ZIP_GAP5, a.ZIP_GAP6, a.ZIP_GAP7};
    const QString digits = QString::fromUtf8("１０２８５７８");
    for (int k = 0; k < 7; ++k)
        zipLine += spaces(gaps[k]) + digits[k];
    // Each stretch is measured in its own font: the empty lines at the top in FONT_TOP, the postal
    // code line in FONT_ZIP, the gap below it in FONT_ADDR. Mixing them up would shift everything
    // underneath.
    const double zipTop = emptyLineCount(a.LINES_TOP) * top.h;
    const double line1 = zipTop + zip.h + emptyLineCount(a.LINES_GAP) * addr.h;
    const QString indent = spaces(a.ADDR_INDENT);
    // Address lines stand two line heights apart, with an empty line between. J3EDIT is empty, so
    // J2EDIT holds the last line and gets the "  御中" that nobody typed.
    expectLines(pages[0], {
                              {zipLine, zipTop, zip.w},
                              {indent + QString::fromUtf8("東京都千代田区飯田橋９－９－９"), line1, addr.w},
                              {indent + QString::fromUtf8("ペンコ出版株式会社"), line1 + 2 * addr.h, addr.w},
                              {indent + QString::fromUtf8("夏のプレゼント係  御中"), line1 + 4 * addr.h, addr.w},
                          });
}

// The last addressee line as the card prints it, read back from the PDF: the
// notice's own ending decides whether "  御中" follows.
struct LastLineRow {
    const char* text;
    int field; // 1 to 3: J1EDIT to J3EDIT holds it, the fields after it empty (J2EDIT empty for 3)
    const char* printed;
};

TEST_F(PrintSurfacePdf, LastAddresseeLineEndsAsAddressed) {
    // A closing 宛, 行 or 行き gives way to 御中, together with a blank before it, while 御中, 様 and 殿
    // stay as typed. 宛 at the start of 宛名係 and the 行 that is part of 銀行 are no such endings, so
    // those lines keep their text and gain 御中.
    const LastLineRow rows[] = {
        {"「春」係宛", 2, "「春」係  御中"},
        {"「春」係　宛", 2, "「春」係  御中"},
        {"「春」係行", 2, "「春」係  御中"},
        {"キャンペーン事務局 御中", 2, "キャンペーン事務局 御中"},
        {"広報部　山田太郎様", 2, "広報部　山田太郎様"},
        {"係長殿", 2, "係長殿"},
        {"宛名係", 2, "宛名係  御中"},
        {"見本銀行", 2, "見本銀行  御中"},
        {"「春」係行き", 2, "「春」係  御中"},
        {"", 1, "  御中"},
        {"「春」係宛", 3, "「春」係  御中"}, // line 3 empty: line 4 keeps its place
        {"「春」係宛", 1, "「春」係  御中"},
    };
    const PrintAdjustments a = readPrintAdjustments(form.PROFILE_REC);
    const Cell top = cellAt(a.FONT_TOP), zip = cellAt(a.FONT_ZIP), addr = cellAt(a.FONT_ADDR);
    const double line1 = emptyLineCount(a.LINES_TOP) * top.h + zip.h + emptyLineCount(a.LINES_GAP) * addr.h;
    const QString indent(a.ADDR_INDENT, ' ');
    // No postal code is printed in these rows, yet line1 still includes zip.h: the empty line
    // keeps its height.
    platform.get("YUBINEDIT").setText("");
    int n = 0;
    for (const LastLineRow& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " in field " + std::to_string(row.field));
        const std::string text = sj(row.text), j1 = sj("ペンコ出版株式会社");
        platform.get("J1EDIT").setText(row.field == 1 ? text : j1);
        platform.get("J2EDIT").setText(row.field == 2 ? text : "");
        platform.get("J3EDIT").setText(row.field == 3 ? text : "");
        // Every row writes a file of its own, so a print that produced nothing cannot be mistaken
        // for the previous row's page.
        platform.next = pdf(("last" + std::to_string(++n) + ".pdf").c_str());
        form.runEvent("BUTTON8_ON");
        ASSERT_TRUE(platform.fakeDialogs().errors.empty()) << platform.fakeDialogs().errors[0].text;
        const auto pages = test::readPdfWords(platform.next);
        ASSERT_EQ(pages.size(), 1u);
        std::vector<Expected> lines{{indent + QString::fromUtf8("東京都千代田区飯田橋９－９－９"), line1, addr.w}};
        if (row.field > 1)
            lines.push_back({indent + QString::fromUtf8("ペンコ出版株式会社"), line1 + 2 * addr.h, addr.w});
        lines.push_back({indent + QString::fromUtf8(row.printed), line1 + 2 * row.field * addr.h, addr.w});
        expectLines(pages[0], lines);
        // The form keeps what was typed.
        EXPECT_EQ(platform.get(row.field == 1 ? "J1EDIT" : row.field == 2 ? "J2EDIT" : "J3EDIT").text(), text);
    }
}

TEST_F(PrintSurfacePdf, MessageSideTextsStandWhereTheFormulasPutThem) {
    platform.next = pdf("message.pdf");
    form.ITEM_SET = "3";
    platform.printerAnswers = {};
    form.runEvent("BUTTON9_ON");
    ASSERT_TRUE(platform.fakeDialogs().errors.empty()) << platform.fakeDialogs().errors[0].text;
    const auto pages = test::readPdfWords(platform.next);
    ASSERT_EQ(pages.size(), 1u);

    // This side uses one font throughout, so a line's top is simply its number times c.h.
    const Cell c = cellAt(readFontSize(form.PROFILE_REC.FONT_ADDR));
    const PROFILE_REC_T& r = form.PROFILE_REC;
    // The rows below rely on the sample sender having a second address line and a blank third one.
    // With a third line filled, the name and all that follows would no longer be expected at the
    // right lines.
    ASSERT_NE(r.SENDER_ADDR2[0], ' ');
    ASSERT_EQ(r.SENDER_ADDR3, std::string(32, ' '));
    // Lines count from 0, and the numbers skipped, such as 6 and 17, are empty lines. Unlike the
    // answer, whose second line loses its indent, both lines of the message begin with two
    // full-width spaces.
    const std::vector<std::pair<QString, int>> rows = {
        // text, line from the top of the printable area
        {QString::fromUtf8("    答え　：ひまわり"), 4},
        {QString::fromUtf8("２行目￥"), 5}, // a break in the answer continues at the left edge
        {QString::fromUtf8("    希望賞品：Ａ賞～旅行券"), 7},
        {QString::fromUtf8("    郵便番号：") + u(r.SENDER_ZIP), 8},
        {QString::fromUtf8("      住所　：") + u(r.SENDER_ADDR1), 9},
        {QString(14, ' ') + u(r.SENDER_ADDR2), 10}, // the sample has a second address line, no third
        {QString::fromUtf8("      氏名　：") + u(r.SENDER_NAME), 11},
        {QString::fromUtf8("      年齢　：") + u(r.SENDER_AGE) + QString::fromUtf8("歳"), 12},
        {QString::fromUtf8("      職業　：") + u(r.SENDER_JOB), 13},
        {QString::fromUtf8("      性別  ：") + u(r.SENDER_SEX), 14},
        {QString::fromUtf8("      国籍  ：") + u(r.SENDER_NATION), 15},
        {QString::fromUtf8("    電話番号：") + u(r.SENDER_TEL), 16},
        {QString::fromUtf8("　　いつも楽しく読んでいます。"), 18},
        {QString::fromUtf8("　　―応援しています"), 19},
    };
    std::vector<Expected> lines;
    for (const auto& [text, line] : rows)
        lines.push_back({text, line * c.h, c.w});
    expectLines(pages[0], lines);
}

// The layout places text by counting cells of one width, which a proportional face would break.
// The refusal must come from choosePrinter, before a document is started.
TEST(PrintSurface, RefusesAMissingOrProportionalFace) {
    test::TempFolder folder;
    for (const char* face : {"NoSuchFacePenko", "IPAPGothic"}) {
        SCOPED_TRACE(face);
        auto surface = makeQtPdfSurface((folder / "x.pdf").string(), face);
        EXPECT_PENKO_ERROR(surface->choosePrinter(), ErrPrinter, "fonts-ipafont-gothic", face);
    }
}

// Fontconfig gives a family its name in the desktop's language: under ja_JP
// QFontInfo says "IPAゴシック", and that is still the print face.
TEST(PrintSurface, KnowsTheFaceByAnyOfItsNames) {
    EXPECT_TRUE(fontIsFamily(QString::fromUtf8("IPAゴシック"), QStringLiteral("IPAGothic")));
    EXPECT_TRUE(fontIsFamily(QStringLiteral("ipagothic"), QStringLiteral("IPAGothic")));
    // The proportional sister face differs by a single letter, so a loose comparison of names
    // would let it through.
    EXPECT_FALSE(fontIsFamily(QString::fromUtf8("IPAPゴシック"), QStringLiteral("IPAGothic")));
    EXPECT_FALSE(fontIsFamily(QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic")));
    EXPECT_NO_THROW(checkPrintFace(kPrintFace));
}

// The inner block ends with the page and the document still open, so the surface is destroyed in
// the middle of the job. A half-written card must not be left behind as if it were a finished one.
TEST(PrintSurface, DestroyedMidJobLeavesNoOutput) {
    test::TempFolder folder;
    const auto path = folder / "aborted.pdf";
    {
        auto surface = makeQtPdfSurface(path.string());
        ASSERT_TRUE(surface->choosePrinter());
        surface->setUnitTwips();
        surface->setFontSize(12);
        surface->startDocument("PENKO");
        surface->startPage();
        surface->printLine({"abc"});
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PrintSurface, UnwritableOutputIsAPrinterError) {
    auto surface = makeQtPdfSurface("/nonexistent-penko-dir/out.pdf");
    ASSERT_TRUE(surface->choosePrinter());
    surface->setUnitTwips();
    surface->setFontSize(12);
    surface->startDocument("PENKO");
    surface->startPage();
    surface->printLine({"abc"});
    surface->endPage();
    // The error is expected only here: an exception from one of the calls above would fail the
    // test.
    EXPECT_PENKO_ERROR(surface->endDocument(), ErrPrinter, "", "out.pdf");
}

TEST(PrintSurface, ExamplePostalCodeFallsIntoTheCardsBoxes) {
    test::TempFolder folder;
    size_t items = 0;
    const PROFILE_REC_T rec = readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
    ASSERT_EQ(items, 24u);
    ASSERT_FALSE(checkAddressAdjustments(rec).has_value());
    const QString path = QString::fromStdString((folder / "zip.pdf").string());
    {
        auto surface = makeQtPdfSurface(path.toStdString());
        ASSERT_TRUE(surface->choosePrinter());
        // Prints the side straight onto the surface, without MainForm, so only the sample's
        // adjustments and the layout decide where the digits fall.
        printSide(*surface,
                  addressSide(test::organiserForm(sj("１２３－４５６７")), readPrintAdjustments(rec), PAD_TABLE()));
    }
    const auto pages = test::readPdfWords(path);
    ASSERT_EQ(pages.size(), 1u);
    // The PDF page is a Postcard rounded to whole points.
    EXPECT_NEAR(pages[0].width / kMm, 100.0, 0.3);
    // Whole points cannot hit the size exactly: 148 mm is 419.5 pt, and 419 pt reads back as 147.8
    // mm, hence the 0.3 mm allowed.
    EXPECT_NEAR(pages[0].height / kMm, 148.0, 0.3);
    // Left edges of the seven boxes in millimetres from the page's left edge, each box 5.7 mm
    // wide. The centre of the first digit must lie between 44.3 and 50.0. The step from the third
    // box to the fourth is wider than the others.
    const double boxLeft[] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};
    const QString digits = QString::fromUtf8("１２３４５６７");
    int k = 0;
    for (const auto& w : pages[0].words) {
        // Only words of a single postal digit count. The gaps keep the digits apart as words of
        // their own, and the address lines are passed over.
        if (w.text.size() != 1 || !digits.contains(w.text))
            continue;
        // Keeps an eighth match from reading past the end of boxLeft.
        ASSERT_LT(k, 7);
        EXPECT_EQ(w.text, digits.mid(k, 1));
        const double cx = (w.xMin + w.xMax) / 2 / kMm, cy = (w.yMin + w.yMax) / 2 / kMm;
        EXPECT_GT(cx, boxLeft[k]) << "digit " << k + 1;
        EXPECT_LT(cx, boxLeft[k] + 5.7) << "digit " << k + 1;
        EXPECT_GT(cy, 12.0) << "digit " << k + 1;
        EXPECT_LT(cy, 20.0) << "digit " << k + 1;
        ++k;
    }
    // Without this count a page with no digits at all would pass, as the loop would have checked
    // nothing.
    EXPECT_EQ(k, 7);
}

} // namespace
} // namespace penko
