// The address side written vertically, printed to PDF through the form as
// 表印字 prints it, and read back with pdftotext and pdftoppm.
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/codec.h"
#include "common/file_io.h"
#include "print_pdf_reader.h"
#include "printing/card_reach.h"
#include "printing/side_lines.h"
#include "printing/vertical_side.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_print_target.h"
#include "qt/qt_vertical.h"
#include "qt/qt_window_menu.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"
#include "support/form_values.h"

namespace penko {
namespace {

constexpr double kMm = 72.0 / 25.4; // points per millimetre

class PdfPlatform : public test::FakePlatform {
public:
    PdfPlatform() {
        vertical = true;
        shaper = faceShaper(kPrintFace);
        // The page the PDF surface prints on, so the layout knows its origin.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::Postcard));
        target = printTargetOf(printSetupOf(printer));
    }
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override {
        ++surfacesCreated;
        return makeQtPdfSurface(next);
    }
    std::string next;
};

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class VerticalPdf : public ::testing::Test {
protected:
    VerticalPdf() : form(platform, folder.path()) {
        size_t items = 0;
        form.PROFILE_REC = readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
        platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
        platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋３－５－１"));
        platform.get("J1EDIT").setText(sj("ペンコビル１２階"));
        platform.get("J2EDIT").setText(sj("ペンコ出版株式会社"));
        platform.get("J3EDIT").setText(sj("「夏の２０周年」プレゼント係宛"));
    }
    std::vector<test::PdfWord> print(const char* name) {
        platform.next = (folder / name).string();
        platform.printerAnswers.push_back(true);
        form.BUTTON8_ON();
        const auto pages = test::readPdfWords(QString::fromStdString(platform.next));
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? std::vector<test::PdfWord>{} : pages[0].words;
    }

    test::TempFolder folder;
    PdfPlatform platform;
    MainForm form;
};

// The characters of each column, read from the PDF: grouped by their
// centre's x, top to bottom.
struct ReadColumn {
    double centreX = 0;
    std::vector<test::PdfWord> cells;
    QString text() const {
        QString t;
        for (const auto& c : cells)
            t += c.text;
        return t;
    }
};

std::vector<ReadColumn> columnsOf(const std::vector<test::PdfWord>& words, double belowPt) {
    std::vector<ReadColumn> cols;
    for (const auto& w : words) {
        if (w.yMin < belowPt)
            continue;
        // pdftotext may join vertically adjacent glyphs into one word only
        // when they share a line; here each cell is its own word or a 縦中横 pair.
        const double cx = (w.xMin + w.xMax) / 2;
        auto it =
            std::find_if(cols.begin(), cols.end(), [&](const ReadColumn& c) { return std::abs(c.centreX - cx) < 2; });
        if (it == cols.end()) {
            cols.push_back({cx, {}});
            it = cols.end() - 1;
        }
        it->cells.push_back(w);
    }
    for (auto& c : cols)
        std::sort(c.cells.begin(), c.cells.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
    std::sort(cols.begin(), cols.end(), [](const auto& a, const auto& b) { return a.centreX > b.centreX; });
    return cols;
}

TEST_F(VerticalPdf, ColumnsStandDownTheCardRightToLeftWithTheAddressInKanji) {
    const auto words = print("v.pdf");
    const auto cols = columnsOf(words, 22 * kMm);
    ASSERT_EQ(cols.size(), 4u);
    for (const ReadColumn& c : cols) {
        SCOPED_TRACE(c.text().toStdString());
        for (size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_NEAR((c.cells[i].xMin + c.cells[i].xMax) / 2, c.centreX, 0.5);
            if (i > 0) {
                EXPECT_GT(c.cells[i].yMin, c.cells[i - 1].yMin);
            }
        }
    }
    // The vertical forms of ー, 「」 map to no character; all else reads back.
    EXPECT_EQ(cols[0].text(), u("東京都千代田区飯田橋三五一"));
    EXPECT_EQ(cols[1].text(), u("ペンコビル一二階"));
    EXPECT_EQ(cols[2].text(), u("ペンコ出版株式会社"));
    EXPECT_EQ(cols[3].text(), u("夏の20周年プレゼント係御中"));
    // The address starts below the boxes, 11 mm from the right edge; its
    // second column one character lower.
    EXPECT_NEAR(cols[0].centreX / kMm, 89.0, 0.1);
    EXPECT_NEAR(cols[0].cells[0].yMin / kMm, 24.0, 0.1);
    EXPECT_NEAR(cols[1].cells[0].yMin - cols[0].cells[0].yMin, cols[0].cells[0].yMax - cols[0].cells[0].yMin, 0.1);
    // The address right of the organiser, which is larger; its last column
    // (with the ending) on the card's middle.
    double addressLeft = 1e9, organiserRight = 0;
    for (size_t k = 0; k < 2; ++k)
        for (const auto& w : cols[k].cells)
            addressLeft = std::min(addressLeft, w.xMin);
    for (const auto& w : cols[2].cells)
        organiserRight = std::max(organiserRight, w.xMax);
    EXPECT_GT(addressLeft, organiserRight);
    EXPECT_GT(cols[3].cells[0].yMax - cols[3].cells[0].yMin, cols[0].cells[0].yMax - cols[0].cells[0].yMin);
    EXPECT_NEAR(cols[3].centreX / kMm, 50.0, 3.0);
    // No digit left in the address.
    for (size_t k = 0; k < 2; ++k)
        for (const QChar ch : cols[k].text())
            EXPECT_FALSE(ch.isDigit()) << QString(ch).toStdString();

    // The seven digits in their boxes, as the horizontal side prints them.
    const double boxLeft[] = {44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3};
    const QString digits = u("１０２８５７８");
    int k = 0;
    for (const auto& w : words) {
        if (w.yMax > 22 * kMm)
            continue;
        ASSERT_LT(k, 7);
        EXPECT_EQ(w.text, digits.mid(k, 1));
        const double cx = (w.xMin + w.xMax) / 2 / kMm, cy = (w.yMin + w.yMax) / 2 / kMm;
        EXPECT_GT(cx, boxLeft[k]) << "digit " << k + 1;
        EXPECT_LT(cx, boxLeft[k] + 5.7) << "digit " << k + 1;
        EXPECT_GT(cy, 12.0) << "digit " << k + 1;
        EXPECT_LT(cy, 20.0) << "digit " << k + 1;
        ++k;
    }
    EXPECT_EQ(k, 7);
}

// The ink of ー and 「」 in a column, rendered, stands turned against the
// character's own glyph: ー taller than wide, 「 and 」 wider than tall.
TEST_F(VerticalPdf, LongVowelAndBracketsStandVertically) {
    platform.get("J1EDIT").setText(sj("ー「」"));
    platform.get("J2EDIT").setText("");
    platform.get("J3EDIT").setText("");
    platform.get("JUSYOEDIT").setText("");
    print("forms.pdf");
    const QString png = QString::fromStdString((folder / "forms").string());
    ASSERT_EQ(
        QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", QString::fromStdString(platform.next), png}),
        0);
    QImage image(png + ".png");
    ASSERT_FALSE(image.isNull());
    const double px = 300 / 25.4; // pixels per mm
    const VerticalLayout layout = layoutVerticalAddress(test::organiserForm({}, {}, sj("ー「」")), 11, *platform.shaper,
                                                        {cellOrigin(*platform.target), printerReach(*platform.target)});
    ASSERT_EQ(layout.columns.size(), 1u);
    const VerticalColumn& col = layout.columns[0];
    const double em = pointsToMm(col.points);
    const GlyphInkFn ink = printFontInk();
    const char* chars[] = {"ー", "「", "」"};
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        // The cell's square on the card, less a margin against its neighbours.
        const int x0 = static_cast<int>((col.centreXMm - em / 2) * px),
                  x1 = static_cast<int>((col.centreXMm + em / 2) * px);
        const int y0 = static_cast<int>((col.topMm + cell * em) * px),
                  y1 = static_cast<int>((col.topMm + (cell + 1) * em) * px);
        int left = x1, right = x0, top = y1, bottom = y0;
        for (int y = y0 + 2; y < y1 - 2; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_LE(left, right) << "no ink in the cell";
        const auto own = ink(sj(chars[cell]), col.points);
        ASSERT_TRUE(own);
        const bool ownTall = own->bottom - own->top > own->right - own->left;
        const bool tall = bottom - top > right - left;
        EXPECT_NE(tall, ownTall) << chars[cell] << ": ink " << right - left << " wide, " << bottom - top << " tall";
        EXPECT_EQ(tall, cell == 0);
    }
}

// The preview draws the very glyphs the print puts in the PDF, where it puts them.
TEST_F(VerticalPdf, PreviewEqualsPrint) {
    QSettings("PENKO", "penko").clear();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((folder / "unused.pdf").string()));
        printer.setPageSize(QPageSize(QPageSize::Postcard));
        rememberPrintSetup(printer);
    }
    platform.target = printTargetOf(rememberedPrintSetup());
    const auto picture = composeCardPicture(form, CardSide::Address);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->unfit.empty());
    const auto words = print("same.pdf");
    size_t glyphWords = 0;
    for (const auto& word : words) {
        SCOPED_TRACE(word.text.toStdString());
        const double x = word.xMin / kMm, y = word.yMin / kMm;
        const auto it = std::find_if(picture->cells.begin(), picture->cells.end(), [&](const PlacedCell& c) {
            return std::abs(picture->origin.x + twipsToMm(c.left) - x) < 0.1 &&
                   std::abs(picture->origin.y + twipsToMm(c.top) - y) < 0.1;
        });
        ASSERT_NE(it, picture->cells.end()) << "no preview cell at " << x << ", " << y << " mm";
        EXPECT_EQ(QString::fromStdString(codec::toUtf8(it->text)), word.text.left(1));
        glyphWords += it->glyph >= 0;
    }
    EXPECT_GT(glyphWords, 30u);
    QSettings("PENKO", "penko").clear();
}

// The test sheet prints the side as the card would, vertical columns included.
TEST_F(VerticalPdf, TheTestSheetWritesTheAddressVertically) {
    const std::string path = (folder / "sheet.pdf").string();
    form.printTestSheet(CardSide::Address, makeQtPdfSurface(path));
    const auto pages = test::readPdfWords(QString::fromStdString(path));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<test::PdfWord> cells;
    for (const auto& w : pages[0].words)
        if (w.text.size() <= 2 && w.xMin > 40 * kMm) // the card's cells, whatever a sheet adds beside them
            cells.push_back(w);
    const auto cols = columnsOf(cells, 22 * kMm);
    ASSERT_GE(cols.size(), 2u);
    EXPECT_EQ(cols[0].text(), u("東京都千代田区飯田橋三五一"));
    EXPECT_EQ(cols[1].text(), u("ペンコビル一二階"));
}

// ツール's check item: its state is the choice, remembered for the next start.
TEST(VerticalChoice, TheCheckItemIsRemembered) {
    QSettings("PENKO", "penko").clear();
    {
        test::SampleWindow w;
        ASSERT_TRUE(w.start());
        QAction* item = windowAction(w.platform.window(), WindowAction::VerticalAddress);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), u("宛名を縦書きにする"));
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(w.platform.verticalAddress());
        item->trigger();
        EXPECT_TRUE(w.platform.verticalAddress());
    }
    {
        test::SampleWindow w;
        ASSERT_TRUE(w.start());
        QAction* item = windowAction(w.platform.window(), WindowAction::VerticalAddress);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(w.platform.verticalAddress());
        ASSERT_TRUE(w.platform.columnShaper());
        item->trigger();
        EXPECT_FALSE(w.platform.verticalAddress());
    }
    QSettings("PENKO", "penko").clear();
}

} // namespace
} // namespace penko
