// The calibration as it reaches paper: a printer's offset moving every
// print on that printer (and no other), a test sheet whose marks stay inside
// the printable area and read back the offset a printer adds, and preview
// misses that agree with the ink of the printed PDF.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "../printing/ipagothic_ink.h"
#include "common/codec.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "print_pdf_reader.h"
#include "printing/card_geometry.h"
#include "printing/card_reach.h"
#include "printing/test_sheet.h"
#include "private_cups.h"
#include "profile/profile_writer.h"
#include "qt/modal.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_target.h"
#include "qt/qt_printer_offset.h"
#include "qt/sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

constexpr double kPt = 72.0 / 25.4; // points per millimetre

using test::exampleFile;

const PrinterId kFile{true, {}};

// Prints through MainForm onto PDF files, as the buttons do: Print to File,
// whose offset is kept under its own key.
class PdfPlatform : public test::FakePlatform {
public:
    std::unique_ptr<PRINT_SURFACE> createPrintSurface() override { return makeQtPdfSurface(next.toStdString()); }
    QString next;
};

class OffsetPrints : public ::testing::Test {
protected:
    OffsetPrints() : form(platform, folder.path()) {
        QSettings("PENKO", "penko").clear();
        size_t items = 0;
        form.PROFILE_REC = readProfileItems(exampleFile("p.CFG"), items);
        const char* texts[][2] = {{"YUBINEDIT", "１０２－８５７８"},
                                  {"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"J2EDIT", "夏のプレゼント係"},
                                  {"EDIT7", "Ａ賞"},
                                  {"EDIT8", "ひまわり"},
                                  {"EDIT9", "いつも読んでいます"}};
        for (const auto& t : texts)
            platform.get(t[0]).setText(sj(t[1]));
    }
    ~OffsetPrints() override { QSettings("PENKO", "penko").clear(); }

    std::vector<test::PdfWord> print(CardSide side) {
        platform.next = QString::fromStdString((folder / "side.pdf").string());
        platform.printerAnswers = {true};
        form.runEvent(side == CardSide::Address ? "BUTTON8_ON" : "BUTTON9_ON");
        const auto pages = test::readPdfWords(platform.next);
        EXPECT_EQ(pages.size(), 1u);
        std::filesystem::remove(folder / "side.pdf");
        return pages.empty() ? std::vector<test::PdfWord>{} : pages[0].words;
    }

    test::TempFolder folder;
    PdfPlatform platform;
    MainForm form;
};

TEST_F(OffsetPrints, EveryWordMovesBackByTheOffsetOfItsPrinterAlone) {
    for (CardSide side : {CardSide::Address, CardSide::Message}) {
        SCOPED_TRACE(side == CardSide::Address ? "address" : "message");
        Settings().setOffset(kFile, {});
        const auto plain = print(side);
        ASSERT_FALSE(plain.empty());

        Settings().setOffset(kFile, {2.0, 1.0});
        const auto moved = print(side);
        ASSERT_EQ(moved.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(plain[i].text.toStdString());
            EXPECT_EQ(moved[i].text, plain[i].text);
            EXPECT_NEAR(moved[i].xMin, plain[i].xMin - 2.0 * kPt, 0.05 * kPt);
            EXPECT_NEAR(moved[i].xMax, plain[i].xMax - 2.0 * kPt, 0.05 * kPt);
            EXPECT_NEAR(moved[i].yMin, plain[i].yMin - 1.0 * kPt, 0.05 * kPt);
        }

        // Another printer's offset leaves this one alone; 0/0 is what Qt sent before.
        Settings().setOffset(PrinterId{false, QStringLiteral("another-queue")}, {-3.0, 4.0});
        Settings().setOffset(kFile, {});
        const auto back = print(side);
        ASSERT_EQ(back.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(back[i].text, plain[i].text);
            EXPECT_EQ(back[i].xMin, plain[i].xMin);
            EXPECT_EQ(back[i].yMin, plain[i].yMin);
            EXPECT_EQ(back[i].xMax, plain[i].xMax);
        }
    }
}

TEST(PrinterOffset, IsKeptPerPrinterAndZeroKeepsNothing) {
    QSettings("PENKO", "penko").clear();
    const PrinterId a{false, QStringLiteral("office/duplex")}, b{false, QStringLiteral("office")};
    Settings().setOffset(a, {1.5, -0.5});
    EXPECT_EQ(Settings().offset(a), (PointMm{1.5, -0.5}));
    EXPECT_EQ(Settings().offset(b), (PointMm{})) << "an instance is a printer of its own";
    EXPECT_EQ(Settings().offset(kFile), (PointMm{}));
    Settings().setOffset(a, {});
    EXPECT_TRUE(QSettings("PENKO", "penko").allKeys().isEmpty());
    // A hand-edited value past the range is held to it.
    QSettings("PENKO", "penko").setValue("offset-file/rightMm", 25.0);
    EXPECT_EQ(Settings().offset(kFile), (PointMm{kMaxOffsetMm, 0}));
    QSettings("PENKO", "penko").clear();
}

// A test sheet drawn on a PDF page with the given margins, as the print
// surface draws it for a printer with that offset that prints inside
// reachMm's margins (the page's, when none), with or without the edge scales.
QString drawSheet(const std::filesystem::path& pdf, QMarginsF marginsMm, PointMm offset, QMarginsF reachMm = {},
                  bool edges = false) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::Postcard));
    printer.setPageMargins(marginsMm, QPageLayout::Millimeter);
    printer.setResolution(1440);
    QPainter painter(&printer);
    painter.translate(-mmToTwips(offset.x), -mmToTwips(offset.y));
    const QRectF pagePt = printer.pageLayout().fullRectPoints();
    const QRectF page(0, 0, pagePt.width() / kPt, pagePt.height() / kPt);
    const QRectF reach = reachMm.isNull() ? QRectF() : page.marginsRemoved(reachMm);
    drawTestSheetGuides(painter, printAreaTarget(printableRectMm(printer.pageLayout()), offset, reach), true, page,
                        edges);
    painter.end();
    return QString::fromStdString(pdf.string());
}

struct Margins {
    const char* name;
    QMarginsF mm;    // the page's, left, top, right, bottom
    QMarginsF reach; // what the printer leaves unprinted, when it is not the page's
    QMarginsF unprinted() const { return reach.isNull() ? mm : reach; }
};
const Margins kMargins[] = {
    {"0 mm", {0, 0, 0, 0}, {}},
    {"3 mm", {3, 3, 3, 3}, {}},
    {"5 mm", {5, 5, 5, 5}, {}},
    {"4.2 / 6.35 mm", {4.2, 6.35, 4.2, 6.35}, {}},
    // A Gutenprint queue: its PPD claims the whole card, its driver prints
    // "L: 10 T: 9 W: 263 H: 396" (points).
    {"Canon iP4930 (Gutenprint)", {0, 0, 0, 0}, {10 / kPt, 9 / kPt, 10 / kPt, 15 / kPt}},
};

// Every mark lies inside the printable area, at least 1 mm in, seen on a
// render of the PDF, whatever the offset the sheet was printed with.
TEST(TestSheet, EveryMarkLiesInsideThePrintableAreaOnTheRender) {
    test::TempFolder folder;
    for (const Margins& m : kMargins) {
        for (const PointMm offset : {PointMm{0, 0}, PointMm{2, 1}, PointMm{-1.5, 0.5}}) {
            SCOPED_TRACE(testing::Message() << m.name << " offset " << offset.x << ", " << offset.y);
            const QString pdf = drawSheet(folder / "sheet.pdf", m.mm, offset, m.reach);
            const QMarginsF u = m.unprinted();
            const auto run = test::runTool(
                "pdftoppm",
                {"-r", "300", "-gray", "-png", "-singlefile", pdf, QString::fromStdString((folder / "sheet").string())},
                QProcessEnvironment::systemEnvironment());
            ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
            const QImage image = QImage(QString::fromStdString((folder / "sheet.png").string()))
                                     .convertToFormat(QImage::Format_Grayscale8);
            ASSERT_FALSE(image.isNull());
            const double pxPerMm = image.width() / kCardWidthMm;
            double left = 1e9, top = 1e9, right = -1, bottom = -1;
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                const uchar* row = image.constScanLine(y);
                for (int x = 0; x < image.width(); ++x)
                    if (row[x] < 200) {
                        ++inked;
                        left = std::min(left, x / pxPerMm);
                        right = std::max(right, (x + 1) / pxPerMm);
                        top = std::min(top, y / pxPerMm);
                        bottom = std::max(bottom, (y + 1) / pxPerMm);
                    }
            }
            ASSERT_GT(inked, 1000);
            // Half a line's width and a pixel of antialiasing may pass the mark's own line.
            const double slack = 0.1;
            EXPECT_GE(left, u.left() + kSheetInsetMm - slack);
            EXPECT_GE(top, u.top() + kSheetInsetMm - slack);
            EXPECT_LE(right, kCardWidthMm - u.right() - kSheetInsetMm + slack);
            EXPECT_LE(bottom, kCardHeightMm - u.bottom() - kSheetInsetMm + slack);
            // The rulers start right there, where the card begins to take ink:
            // the area is used, not avoided.
            EXPECT_LT(left, std::max(u.left() + offset.x, 0.0) - offset.x + kSheetInsetMm + 0.3);
            EXPECT_LT(top, std::max(u.top() + offset.y, 0.0) - offset.y + kSheetInsetMm + 0.3);
        }
    }
}

// The scales on the four edges start at the page's edges, without the
// printer's offset, and tick every half millimetre for 8 mm, seen on a render:
// what a printer prints of them, from its margin on, reads that margin.
TEST(TestSheet, TheEdgeScalesStartAtThePagesEdgesAndTickEveryHalfMillimetre) {
    test::TempFolder folder;
    const Margins& gutenprint = kMargins[std::size(kMargins) - 1];
    for (const PointMm offset : {PointMm{0, 0}, PointMm{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.y);
        const QString pdf = drawSheet(folder / "sheet.pdf", gutenprint.mm, offset, gutenprint.reach, true);
        const auto run = test::runTool(
            "pdftoppm",
            {"-r", "600", "-gray", "-png", "-singlefile", pdf, QString::fromStdString((folder / "sheet").string())},
            QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        const QImage image =
            QImage(QString::fromStdString((folder / "sheet.png").string())).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        // The PDF's page is Qt's postcard in whole points (284 x 419), rendered at 600 dpi.
        const double px = 600 / 25.4;
        const RectMm page{0, 0, image.width() / px, image.height() / px};
        for (const EdgeScale& e : kEdgeScales) {
            SCOPED_TRACE(static_cast<int>(e.edge));
            // Along a line 0.4 mm from the spine, on the ticks' side: each tick crosses it once.
            const bool vertical = e.edge == Edge::Top || e.edge == Edge::Bottom;
            std::vector<double> ticks; // depth from the edge, mm
            bool inRun = false;
            double runStart = 0;
            for (double depth = -0.2; depth <= kEdgeScaleMm + 0.5; depth += 1 / px) {
                const PointMm at = edgeScalePoint(e, depth, page);
                const int x = static_cast<int>((vertical ? at.x + 0.4 : at.x) * px);
                const int y = static_cast<int>((vertical ? at.y : at.y + 0.4) * px);
                const bool dark = x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                                  image.pixelColor(x, y).lightness() < 160;
                if (dark && !inRun)
                    runStart = depth;
                if (!dark && inRun)
                    ticks.push_back((runStart + depth) / 2);
                inRun = dark;
            }
            ASSERT_EQ(ticks.size(), static_cast<size_t>(kEdgeScaleMm / kEdgeTickMm) + 1) << [&] {
                std::string t;
                for (double d : ticks)
                    t += std::to_string(d) + " ";
                return t;
            }();
            for (size_t i = 0; i < ticks.size(); ++i)
                EXPECT_NEAR(ticks[i], std::max(0.03, i * kEdgeTickMm), 0.1) << "tick " << i;
        }
        // The numbers 0 to 8 beside each scale's whole ticks, on the page.
        const TestSheet sheet = testSheetMarks({3.5, 3.2, 93, 139.5}, true, page);
        ASSERT_EQ(sheet.edgeTexts.size(), 4u * 9);
        for (const SheetText& t : sheet.edgeTexts) {
            const RectMm b = t.box();
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right() <= page.right() && b.bottom() <= page.bottom())
                << t.text;
        }
    }
}

// The scale's labels as the PDF puts them, each with its centre in mm on the
// page: whole millimetres from -3 to +3.
std::multimap<int, PointMm> scaleLabels(const QString& pdf) {
    std::multimap<int, PointMm> labels;
    const auto pages = test::readPdfWords(pdf);
    if (pages.empty())
        return labels;
    for (const auto& w : pages[0].words) {
        bool ok = false;
        const int v = w.text.toInt(&ok);
        if (ok && v >= -3 && v <= 3 && (v == 0 || w.text.startsWith('+') || w.text.startsWith('-')))
            labels.emplace(v, PointMm{(w.xMin + w.xMax) / 2 / kPt, (w.yMin + w.yMax) / 2 / kPt});
    }
    return labels;
}

// A printer that puts everything `real` right and down, with `kept` already
// entered: each scale's label on the card's own box edge is what is left to
// enter, the difference. A reading of it into プリンターのずれ then sums to
// the real offset, and the next sheet reads 0.
TEST(TestSheet, TheScalesReadTheOffsetAPrinterAdds) {
    test::TempFolder folder;
    const struct {
        PointMm kept, real;
        int right, down;
    } cases[] = {
        {{0, 0}, {0, 0}, 0, 0},     {{0, 0}, {2, 1}, 2, 1}, {{1, -0.5}, {3, 0.5}, 2, 1},
        {{0, 0}, {-1, -3}, -1, -3}, {{2, 1}, {2, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept.x << ", " << c.kept.y << " real " << c.real.x << ", "
                                        << c.real.y);
        const auto labels = scaleLabels(drawSheet(folder / "sheet.pdf", {4.2, 6.35, 4.2, 6.35}, c.kept));
        ASSERT_GE(labels.size(), 14u * 2);
        for (size_t box : {size_t{0}, size_t{6}}) {
            SCOPED_TRACE(box + 1);
            const RectMm& b = kZipBoxes[box];
            // The printer adds `real` to every position on the page.
            int nearestRight = 99, nearestDown = 99;
            double bestX = 1e9, bestY = 1e9;
            for (const auto& [v, at] : labels) {
                // Which scale a label belongs to, by where the sheet meant it;
                // what it reads, by where the printer puts it on the card.
                const PointMm meant{at.x + c.kept.x, at.y + c.kept.y};
                const PointMm onCard{at.x + c.real.x, at.y + c.real.y};
                if (meant.y > b.bottom() && meant.y < b.bottom() + 4 && std::abs(meant.x - b.left) < 4 &&
                    std::abs(onCard.x - b.left) < bestX) {
                    bestX = std::abs(onCard.x - b.left);
                    nearestRight = v;
                }
                if (meant.x < b.left && meant.x > b.left - 6 && std::abs(meant.y - b.top) < 4 &&
                    std::abs(onCard.y - b.top) < bestY) {
                    bestY = std::abs(onCard.y - b.top);
                    nearestDown = v;
                }
            }
            EXPECT_EQ(nearestRight, c.right);
            EXPECT_EQ(nearestDown, c.down);
            EXPECT_LT(bestX, 0.05);
            EXPECT_LT(bestY, 0.05);
        }
    }
}

// The preview's misses, judged by the ink, against the ink of the printed
// PDF rendered at 600 dpi: within 0.1 mm for every digit and edge.
TEST_F(OffsetPrints, PreviewMissesAreTheInkOfTheRender) {
    {
        // The next print goes to a file on a postcard, as the PDF surface prints.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((folder / "unused.pdf").string()));
        printer.setPageSize(QPageSize(QPageSize::Postcard));
        rememberPrintSetup(printer);
    }
    // Digits pushed across their boxes' edges by different amounts: left and
    // up, then right and down.
    const struct {
        const char *indent, *gap4, *gap6, *fontTop, *linesTop;
    } layouts[] = {{"22", "3", "1", "14", "0"}, {"26", "3", "3", "16", "2"}};
    const double pxPerMm = 600 / 25.4;
    int missing = 0;
    std::map<std::string, int> edges;
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.indent);
        PROFILE_REC_T& rec = form.PROFILE_REC;
        rec.ZIP_INDENT = fixedWidth(l.indent, rec.ZIP_INDENT.size());
        rec.ZIP_GAP4 = fixedWidth(l.gap4, rec.ZIP_GAP4.size());
        rec.ZIP_GAP6 = fixedWidth(l.gap6, rec.ZIP_GAP6.size());
        rec.FONT_TOP = fixedWidth(l.fontTop, rec.FONT_TOP.size());
        rec.LINES_TOP = fixedWidth(l.linesTop, rec.LINES_TOP.size());
        const auto picture = composeCardPicture(form, CardSide::Address);
        ASSERT_TRUE(picture);
        platform.next = QString::fromStdString((folder / "side.pdf").string());
        platform.printerAnswers = {true};
        form.runEvent("BUTTON8_ON");
        const auto run = test::runTool("pdftoppm",
                                       {"-r", "600", "-gray", "-png", "-singlefile", platform.next,
                                        QString::fromStdString((folder / "side").string())},
                                       QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        const QImage image =
            QImage(QString::fromStdString((folder / "side.png").string())).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        for (size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(k + 1);
            ASSERT_TRUE(picture->glyphs[k]);
            // The ink within 1 mm around the digit's ink as the preview has it.
            const RectMm& g = *picture->glyphs[k];
            double left = 1e9, top = 1e9, right = -1, bottom = -1;
            for (int y = static_cast<int>((g.top - 1) * pxPerMm); y < (g.bottom() + 1) * pxPerMm; ++y)
                for (int x = static_cast<int>((g.left - 1) * pxPerMm); x < (g.right() + 1) * pxPerMm; ++x)
                    if (image.constScanLine(y)[x] < 128) {
                        left = std::min(left, x / pxPerMm);
                        right = std::max(right, (x + 1) / pxPerMm);
                        top = std::min(top, y / pxPerMm);
                        bottom = std::max(bottom, (y + 1) / pxPerMm);
                    }
            ASSERT_GT(right, left);
            const RectMm& b = kZipBoxes[k];
            const ZipBoxCheck& c = picture->checks[k];
            const double r = std::max(0.0, right - b.right()), lf = std::max(0.0, b.left - left);
            const double d = std::max(0.0, bottom - b.bottom()), u = std::max(0.0, b.top - top);
            EXPECT_NEAR(c.right, r, 0.1);
            EXPECT_NEAR(c.left, lf, 0.1);
            EXPECT_NEAR(c.down, d, 0.1);
            EXPECT_NEAR(c.up, u, 0.1);
            missing += !c.inside();
            for (const auto& [name, mm] :
                 {std::pair{"right", c.right}, {"left", c.left}, {"down", c.down}, {"up", c.up}})
                edges[name] += mm > 0;
            if (std::getenv("PENKO_PRINT_FIGURES"))
                std::printf(
                    "digit %zu: preview R %.2f L %.2f D %.2f U %.2f | 600 dpi ink R %.2f L %.2f D %.2f U %.2f\n", k + 1,
                    c.right, c.left, c.down, c.up, r, lf, d, u);
        }
        std::filesystem::remove(folder / "side.pdf");
    }
    EXPECT_GE(missing, 4) << "the cases show misses, not only fits";
    for (const char* edge : {"right", "left", "down", "up"})
        EXPECT_GT(edges[edge], 0) << "no miss " << edge;
}

// The samples, each notice filled into the form as 自動作成 fills it, lose
// no line on a queue whose printable area keeps 4.23 mm (12 pt) margins.
TEST(Samples, LoseNoLineOnAQueueWithMarginsOfTwelvePoints) {
    QSettings("PENKO", "penko").clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Postcard));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Point);
    const PrintTarget target = printTargetOf(printSetupOf(printer));
    ASSERT_NEAR(target.left, 4.23, 0.01);

    std::vector<std::string> notices = {exampleFile("kenshou.txt")};
    const std::string full = exampleFile("zenjidou.txt");
    for (EntryCut cut = cutFirstEntry(full, 1);; cut = stepEntry(full, cut.line)) {
        notices.push_back(cut.text);
        if (cut.end == 1 || notices.size() > 20)
            break;
    }
    test::TempFolder folder;
    test::FakePlatform platform;
    MainForm form(platform, folder.path());
    size_t items = 0;
    form.PROFILE_REC = readProfileItems(exampleFile("p.CFG"), items);
    for (const std::string& notice : notices) {
        platform.get("MEDIT").setText(notice);
        form.JIDOUSAKUSEI();
        if (notice == notices[0]) {
            // The plain notice marks nothing: its 応募先 lines go in by the labels, as a user puts them.
            platform.get("YUBINEDIT").setText(sj("１５０－００９９"));
            platform.get("JUSYOEDIT").setText(sj("東京都見本区例示町２－４－６"));
            platform.get("J1EDIT").setText(sj("例示百貨店　販売促進部　「冬の福袋」係"));
        }
        SCOPED_TRACE(codec::toUtf8(platform.get("JUSYOEDIT").text() + "|" + platform.get("J1EDIT").text() + "|" +
                                   platform.get("J2EDIT").text() + "|" + platform.get("J3EDIT").text()));
        for (CardSide side : {CardSide::Address, CardSide::Message}) {
            const auto lines = form.composeSide(side);
            ASSERT_TRUE(lines);
            for (const std::string& reason : linesBeyondReasons(*lines, target))
                ADD_FAILURE() << codec::toUtf8(reason);
        }
    }
    EXPECT_GE(notices.size(), 6u);
}

// プリンターのずれ: the whole offset in two fields, a sheet's reading added
// to it on OK; the focus starts in 右へ, Return saves and Escape cancels.
TEST(PrinterOffsetDialog, SavesTheOffsetPlusWhatASheetRead) {
    QSettings("PENKO", "penko").clear();
    Settings().setOffset(kFile, {1.0, -0.5});
    {
        PrinterOffsetDialog d(kFile, nullptr);
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("プリンターのずれ"));
        EXPECT_EQ(d.printerChoice()->currentText(), QString::fromUtf8("PDF ファイル"));
        EXPECT_EQ(d.rightField()->value(), 1.0);
        EXPECT_EQ(d.downField()->value(), -0.5);
        EXPECT_EQ(d.readRightField()->value(), 0.0);
        EXPECT_TRUE(d.rightField()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(d.downField()->hasFocus());
        EXPECT_EQ(d.rightField()->minimum(), -10.0);
        EXPECT_EQ(d.rightField()->maximum(), 10.0);
        EXPECT_EQ(d.rightField()->decimals(), 1);
        d.readRightField()->setValue(0.5);
        d.readDownField()->setValue(1.5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Settings().offset(kFile), (PointMm{1.5, 1.0})) << "a second reading corrects the first";
    {
        PrinterOffsetDialog d(kFile, nullptr);
        d.show();
        QApplication::setActiveWindow(&d);
        d.rightField()->setValue(-4.0);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Settings().offset(kFile), (PointMm{1.5, 1.0}));
    QSettings("PENKO", "penko").clear();
}

// The printer chooser: it opens on the printer given (a queue the spooler no
// longer lists included), each choice shows that printer's own offset and
// drops a reading taken for another, and OK keeps the offset for the chosen one.
TEST(PrinterOffsetDialog, KeepsTheOffsetForThePrinterChosen) {
    QSettings("PENKO", "penko").clear();
    const PrinterId queue{false, QStringLiteral("hagaki-gone")};
    Settings().setOffset(kFile, {1.0, -0.5});
    Settings().setOffset(queue, {-2.0, 0.3});
    {
        PrinterOffsetDialog d(queue, nullptr);
        QComboBox* choice = d.printerChoice();
        EXPECT_EQ(choice->currentText(), queue.name);
        EXPECT_EQ(choice->itemText(choice->count() - 1), QString::fromUtf8("PDF ファイル"));
        EXPECT_EQ(d.rightField()->value(), -2.0);
        EXPECT_EQ(d.downField()->value(), 0.3);
        d.readRightField()->setValue(0.7);
        choice->setCurrentIndex(choice->count() - 1);
        EXPECT_EQ(d.printer(), kFile);
        EXPECT_EQ(d.rightField()->value(), 1.0);
        EXPECT_EQ(d.downField()->value(), -0.5);
        EXPECT_EQ(d.readRightField()->value(), 0.0);
        d.downField()->setValue(0.2);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Settings().offset(kFile), (PointMm{1.0, 0.2}));
    EXPECT_EQ(Settings().offset(queue), (PointMm{-2.0, 0.3}));
    QSettings("PENKO", "penko").clear();
}

// The margins below the offset start from the driver's (Print to File:
// Qt's 10 pt) and, typed, override them for that printer only: the setup's
// reach follows, and the values are in the settings file a new start reads.
TEST(PrinterOffsetDialog, TypedMarginsOverrideTheDriversPerPrinterAndAreKept) {
    QSettings("PENKO", "penko").clear();
    const PrinterId other{false, QStringLiteral("hagaki-gone")};
    {
        PrinterOffsetDialog d(kFile, nullptr);
        EXPECT_NEAR(d.topMarginField()->value(), 3.5, 1e-9) << "10 pt, to a tenth";
        EXPECT_NEAR(d.leftMarginField()->value(), 3.5, 1e-9);
        EXPECT_EQ(d.topMarginField()->maximum(), kMaxMarginMm);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_FALSE(Settings().margins(kFile)) << "the driver's values, unchanged, are not kept";
    {
        PrinterOffsetDialog d(kFile, nullptr);
        d.topMarginField()->setValue(3.0);
        d.bottomMarginField()->setValue(5.5);
        d.leftMarginField()->setValue(4.0);
        d.rightField()->setValue(0.5);
        d.rightMarginField()->setValue(2.5);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    const MarginsMm typed{4.0, 3.0, 2.5, 5.5};
    EXPECT_EQ(Settings().margins(kFile), typed);
    EXPECT_FALSE(Settings().margins(other));
    const PrintSetup setup = printSetupFor(kFile);
    EXPECT_EQ(setup.area.source, AreaSource::Measured);
    const QRectF page = setup.pageMm();
    EXPECT_NEAR(setup.area.reachMm.left(), 4.0, 1e-9);
    EXPECT_NEAR(setup.area.reachMm.top(), 3.0, 1e-9);
    EXPECT_NEAR(setup.area.reachMm.right(), page.width() - 2.5, 1e-9);
    EXPECT_NEAR(setup.area.reachMm.bottom(), page.height() - 5.5, 1e-9);
    // What the lines check and the preview judge by: the typed area, moved by the offset.
    const RectMm reach = printerReach(printTargetOf(setup));
    EXPECT_NEAR(reach.left, 4.5, 1e-9);
    EXPECT_NEAR(reach.right(), page.width() - 2.5 + 0.5, 1e-9);
    {
        QSettings written("PENKO", "penko");
        written.sync();
        QSettings file(written.fileName(), QSettings::IniFormat);
        EXPECT_EQ(file.value("area-file/marginsMm").toString(), "4 3 2.5 5.5");
    }
    {
        // Reopened, it shows what was typed, not the driver's.
        PrinterOffsetDialog d(kFile, nullptr);
        EXPECT_EQ(d.topMarginField()->value(), 3.0);
        EXPECT_EQ(d.bottomMarginField()->value(), 5.5);
    }
    QSettings("PENKO", "penko").clear();
}

// On the real window: プリンターのずれ 2.0/1.0 from the card menu, then both
// sides print moved; a new start still prints them moved; 0/0 puts them back.
class OffsetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("PENKO", "penko").clear();
        folder.write("p.CFG", exampleFile("p.CFG"));
        start();
    }
    void TearDown() override { QSettings("PENKO", "penko").clear(); }
    void start() {
        form.reset();
        platform = std::make_unique<QtPlatform>();
        form = std::make_unique<MainForm>(*platform, folder.path());
        platform->bind(*form);
        platform->window().show();
        platform->runEvent("MAINFORM_START");
        const char* texts[][2] = {{"YUBINEDIT", "１０２－８５７８"},
                                  {"JUSYOEDIT", "東京都千代田区飯田橋９－９－９"},
                                  {"J1EDIT", "ペンコ出版株式会社"},
                                  {"EDIT8", "ひまわり"}};
        for (const auto& t : texts)
            platform->window().control(t[0])->setText(sj(t[1]));
    }
    // The side through its button and the print dialog, to a file; its first word.
    test::PdfWord print(const char* event, const std::string& name) {
        const QString pdf = QString::fromStdString((folder / name).string());
        test::onModal<QPrintDialog>([&](QPrintDialog* d) {
            auto* printers = d->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
            d->findChild<QLineEdit*>("filename")->setText(pdf);
            d->accept();
        });
        platform->runEvent(event);
        const auto pages = test::readPdfWords(pdf);
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() || pages[0].words.empty() ? test::PdfWord{} : pages[0].words[0];
    }
    void setOffsetFromTheMenu(double right, double down) {
        test::onModal<PrinterOffsetDialog>([&](PrinterOffsetDialog* d) {
            d->rightField()->setValue(right);
            d->downField()->setValue(down);
            QTest::keyClick(d, Qt::Key_Return);
        });
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, qApp, [timer] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            for (QAction* a : menu->actions())
                if (a->text() == QString::fromUtf8("プリンターのずれ…")) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no プリンターのずれ…";
            menu->close();
        });
        timer->start(10);
        QWidget* button = platform->window().widget("BUTTON8");
        const QPoint at = button->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &e);
    }

    test::TempFolder folder;
    std::unique_ptr<QtPlatform> platform;
    std::unique_ptr<MainForm> form;
};

// Two printers whose printable origins lie 5 mm apart (Print to File with
// 5 mm margins, then with none): the profile was first printed on the first,
// so the second moves its print by the difference and every word lands
// where it landed on the first. A fit on the second makes its origin the profile's.
TEST_F(OffsetWindow, AnotherPrintersOriginMovesThePrintSoTheTextLandsAlike) {
    const auto pageWithMargins = [](double mm) {
        KeptPage page;
        page.mediaKey = QPageSize(QPageSize::Postcard).key();
        page.sizePt = QPageSize(QPageSize::Postcard).size(QPageSize::Point);
        page.name = QPageSize(QPageSize::Postcard).name();
        page.margins = KeptMargins{QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter};
        Settings().setPage(kFile, page);
    };
    const auto words = [&](const char* event, const std::string& name) {
        print(event, name);
        const auto pages = test::readPdfWords(QString::fromStdString((folder / name).string()));
        return pages.empty() ? std::vector<test::PdfWord>{} : pages[0].words;
    };
    pageWithMargins(5);
    const auto first = words("BUTTON8_ON", "first.pdf");
    ASSERT_GT(first.size(), 3u);
    // Qt's engine puts the area at whole points: 14 pt.
    const double origin = 14 / kPt;
    const auto fixed = Settings().printOrigin(profileFolder());
    ASSERT_TRUE(fixed) << "the first print fixes it";
    EXPECT_NEAR(fixed->x, origin, 1e-6);
    EXPECT_NEAR(fixed->y, origin, 1e-6);
    pageWithMargins(0);
    EXPECT_NEAR(printSetupFor(kFile).shift.x, origin, 1e-6);
    EXPECT_NEAR(printSetupFor(kFile).shift.y, origin, 1e-6);
    const auto second = words("BUTTON8_ON", "second.pdf");
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].text.toStdString());
        EXPECT_EQ(second[i].text, first[i].text);
        EXPECT_NEAR(second[i].xMin, first[i].xMin, 0.1 * kPt);
        EXPECT_NEAR(second[i].yMin, first[i].yMin, 0.1 * kPt);
    }
    // The preview of the second shows it so: its cells from the first's origin.
    EXPECT_NEAR(cellOrigin(printTargetOf(printSetupFor(kFile))).x, origin, 1e-6);
    // The same profile fitted on the second printer: from then on its origin counts.
    Settings().setPrintOrigin(profileFolder(), printSetupFor(kFile).origin());
    EXPECT_EQ(printSetupFor(kFile).shift, (PointMm{0, 0}));
    const auto fitted = words("BUTTON8_ON", "fitted.pdf");
    ASSERT_EQ(fitted.size(), first.size());
    EXPECT_NEAR(fitted[0].xMin, first[0].xMin - 14, 0.1 * kPt) << "placed from its own origin";
}

TEST_F(OffsetWindow, BothSidesPrintMovedUntilTheOffsetIsZeroAgain) {
    // Print to File first, so that the menu's dialog is for the file.
    const test::PdfWord address0 = print("BUTTON8_ON", "a0.pdf"), message0 = print("BUTTON9_ON", "m0.pdf");
    setOffsetFromTheMenu(2.0, 1.0);
    EXPECT_EQ(Settings().offset(kFile), (PointMm{2.0, 1.0}));
    const auto expectMoved = [](const test::PdfWord& moved, const test::PdfWord& plain, double mm, double downMm) {
        EXPECT_EQ(moved.text, plain.text);
        EXPECT_NEAR(moved.xMin, plain.xMin - mm * kPt, 0.05 * kPt);
        EXPECT_NEAR(moved.yMin, plain.yMin - downMm * kPt, 0.05 * kPt);
    };
    expectMoved(print("BUTTON8_ON", "a1.pdf"), address0, 2.0, 1.0);
    expectMoved(print("BUTTON9_ON", "m1.pdf"), message0, 2.0, 1.0);

    // 終了 and a new start: the offset is the printer's, kept in the settings.
    QSettings("PENKO", "penko").sync();
    start();
    expectMoved(print("BUTTON8_ON", "a2.pdf"), address0, 2.0, 1.0);
    expectMoved(print("BUTTON9_ON", "m2.pdf"), message0, 2.0, 1.0);

    setOffsetFromTheMenu(0, 0);
    expectMoved(print("BUTTON8_ON", "a3.pdf"), address0, 0, 0);
    expectMoved(print("BUTTON9_ON", "m3.pdf"), message0, 0, 0);
}

// The question before a print names a line the remembered page cannot hold;
// No prints nothing and writes no history, Yes prints.
TEST_F(OffsetWindow, ALineOffTheCardAsksOnTheRealWindow) {
    print("BUTTON9_ON", "first.pdf"); // Print to File is remembered, with Qt's 3.53 mm margins
    std::filesystem::remove(folder / "RIREKI");
    platform->window().control("EDIT8")->setText(std::string(70, 'x'));
    const struct {
        QMessageBox::StandardButton answer;
        bool prints;
    } answers[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.prints ? "Yes" : "No");
        QString title, text;
        bool printed = false;
        test::onModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
            if (a.prints)
                test::onModal<QPrintDialog>([&](QPrintDialog* d) {
                    printed = true;
                    d->findChild<QLineEdit*>("filename")
                        ->setText(QString::fromStdString((folder / "asked.pdf").string()));
                    d->accept();
                });
            box->button(a.answer)->click();
        });
        platform->runEvent("BUTTON9_ON");
        EXPECT_EQ(title, QString::fromUtf8("裏印字"));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("1 行目（答え：…）が はがきの印字できる範囲に入りません（右へ ")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8("このまま印刷しますか？")));
        EXPECT_EQ(printed, a.prints);
        EXPECT_EQ(std::filesystem::exists(folder / "RIREKI"), a.prints);
    }
}

} // namespace
} // namespace penko
