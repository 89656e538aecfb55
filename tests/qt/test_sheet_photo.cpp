/*
 * Checks that a picture of the printed test sheet gives back the offset it was made with. One
 * sheet image is rendered for the suite; each test has a scan or photo made from it with known
 * shifts, turns, blur and noise, writes the picture to a file and reads it through the same load
 * and measure calls. The results are compared within a tolerance in millimetres, or with the
 * expected refusal. The test that goes through the window also uses the stored printer settings,
 * which it clears first, and its cases must run in the order given.
 */
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "common/error.h"
#include "file_dialog.h"
#include "modal.h"
#include "qt/qt_sheet_photo.h"
#include "qt/qt_window_menu.h"
#include "sample_window.h"
#include "sheet_pictures.h"
#include "support/penko_error.h"

using namespace penko;

namespace {

// PENKO's address-side test sheet at 600 dpi, rendered once.
class SheetPhoto : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The module path goes into the environment before
    // anything is measured, and the folder must exist before the sheet is rendered into it. The
    // reason for a failed rendering is kept, as no single test is running yet to report it.
    static void SetUpTestSuite() {
        qputenv("PENKO_PHOTO_MODULE", PENKO_PHOTO_MODULE_PATH);
        s_folder = new QTemporaryDir;
        QString why;
        s_sheet = new QImage(test::addressTestSheet600(s_folder->path(), &why));
        s_why = new QString(why);
    }
    static void TearDownTestSuite() {
        delete s_sheet;
        delete s_folder;
        delete s_why;
    }
    // Every test needs the sheet, so each one stops here with the stored reason if it could not be
    // rendered.
    void SetUp() override { ASSERT_FALSE(s_sheet->isNull()) << s_why->toStdString(); }

    // The picture written to a file and read as the menu item reads it.
    photo::Reading measure(const QByteArray& bytes) {
        const QString path = s_folder->filePath("picture.jpg");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return measureSheetPicture(loadSheetPicture(path));
    }

    // Pointers, so that nothing is created before SetUpTestSuite runs and all of it is gone after
    // TearDownTestSuite.
    static QTemporaryDir* s_folder;
    static QImage* s_sheet;
    static QString* s_why;
};
QTemporaryDir* SheetPhoto::s_folder = nullptr;
QImage* SheetPhoto::s_sheet = nullptr;
QString* SheetPhoto::s_why = nullptr;

// One picture to make. Positive shifts are to the right and down, in millimetres; the rotation is
// in degrees and the quality is the JPEG's.
struct Row {
    double printX, printY; // where the printer put the sheet
    double boxX, boxY;     // where the card's maker put its boxes
    double rotation, slant, blurMm, light, noise;
    int quality;
};

// Makes a picture for each row, measures it and compares the reading with the shift the row asked
// for. The tolerance applies to each direction separately.
void expectRows(const std::vector<Row>& rows, bool photo, double tolerance,
                const std::function<photo::Reading(const QByteArray&)>& measure, const QImage& sheet) {
    // Each row gets its own seed, counted up from a base that differs for photos and scans. The
    // noise thus varies between rows but is the same in every run; inserting a row changes the
    // seeds of those after it.
    unsigned seed = photo ? 1000 : 2000;
    double worst = 0;
    for (const Row& r : rows) {
        test::SheetShot shot;
        shot.printOffset = {r.printX, r.printY};
        shot.boxShift = {r.boxX, r.boxY};
        shot.photo = photo;
        shot.rotationDeg = r.rotation;
        shot.slant = r.slant;
        shot.blurMm = r.blurMm;
        shot.light = r.light;
        shot.noise = r.noise;
        shot.jpegQuality = r.quality;
        shot.seed = ++seed;
        const photo::Reading reading = measure(test::sheetPicture(sheet, shot));
        SCOPED_TRACE(testing::Message() << "print " << r.printX << "," << r.printY << " boxes " << r.boxX << ","
                                        << r.boxY << " turned " << r.rotation);
        // Ends this helper at the first picture that cannot be read, since its offsets would mean
        // nothing; the rows after it are not tried.
        ASSERT_EQ(reading.failure, photo::Failure::None)
            << "box match " << reading.boxMatch << ", mark match " << reading.markMatch;
        // What counts is the print against the card's own boxes. A print at 3, 3 with boxes at
        // 1.5, -1.5 must read as 1.5, 4.5.
        const double ex = r.printX - r.boxX, ey = r.printY - r.boxY;
        EXPECT_NEAR(reading.offsetMm.x, ex, tolerance);
        EXPECT_NEAR(reading.offsetMm.y, ey, tolerance);
        // With the variable set, the errors of the print and of the boxes are shown separately,
        // which tells which of the two caused a bad difference. It has no effect on the result.
        if (qEnvironmentVariableIsSet("PENKO_PRINT_FIGURES"))
            std::printf("  print %+.3f %+.3f  boxes %+.3f %+.3f  stretch %+.4f\n", reading.printShiftMm.x - r.printX,
                        reading.printShiftMm.y - r.printY, reading.boxShiftMm.x - r.boxX, reading.boxShiftMm.y - r.boxY,
                        reading.stretchX);
        // Kept only for the printed summary; the checks above decide whether the test passes.
        worst = std::max({worst, std::abs(reading.offsetMm.x - ex), std::abs(reading.offsetMm.y - ey)});
    }
    if (qEnvironmentVariableIsSet("PENKO_PRINT_FIGURES"))
        std::printf("%s: worst error %.3f mm over %zu pictures\n", photo ? "photos" : "scans", worst, rows.size());
}

} // namespace

// Offsets from -3 to +3 mm each way; in every other row the card's own boxes
// stand off their places by up to Japan Post's 1.5 mm, and the reading is
// the print against those boxes.
TEST_F(SheetPhoto, ScansReadToAQuarterMillimetre) {
    // Scans have no slant and turn by at most 2.5 degrees, except for one at 178.5, a card laid in
    // upside down. That row must read as -0.8, 0.2, in the sheet's own directions and not the
    // picture's.
    const std::vector<Row> rows = {
        {0, 0, 0, 0, 0.0, 0, 0.05, 0.05, 2, 92},          {-3, -3, 0, 0, 1.5, 0, 0.1, 0.1, 3, 85},
        {3, 3, 1.5, -1.5, -2.0, 0, 0.08, 0.1, 3, 90},     {1.5, -2.5, 0, 0, 0.7, 0, 0.1, 0.15, 2, 95},
        {-2, 1, -1.2, 0.8, 178.5, 0, 0.06, 0.1, 3, 88},   {2.75, -0.5, 0, 0, -0.4, 0, 0.1, 0.05, 2, 80},
        {-0.75, 2.25, 0.6, 1.4, 2.5, 0, 0.1, 0.1, 4, 75},
    };
    expectRows(
        rows, false, 0.25, [this](const QByteArray& b) { return measure(b); }, *s_sheet);
}

TEST_F(SheetPhoto, PhotosReadToHalfAMillimetre) {
    // Photos add slant, stronger blur, uneven light and lower JPEG quality, with one card sideways
    // at 92 degrees and one nearly upside down at 188. The largest shift is 4.5 mm each way, from
    // a print at 3, -3 on boxes at -1.5, 1.5.
    const std::vector<Row> rows = {
        {0, 0, 0, 0, 3, 0.05, 0.15, 0.2, 4, 90},
        {-3, 3, 0, 0, -20, 0.12, 0.2, 0.35, 6, 70},
        {3, -3, -1.5, 1.5, 15, 0.08, 0.25, 0.3, 5, 60},
        {1, 2, 0, 0, 92, 0.1, 0.15, 0.25, 5, 80},
        {-2.5, -1, 1.0, -0.7, 188, 0.15, 0.3, 0.4, 7, 65},
        {2, 0.5, 0, 0, -12, 0.05, 0.2, 0.2, 4, 95},
        {-1.25, -2.75, -0.5, -1.5, 8, 0.1, 0.25, 0.3, 6, 75},
    };
    expectRows(
        rows, true, 0.5, [this](const QByteArray& b) { return measure(b); }, *s_sheet);
}

// What is not a test sheet on a card says which of the three it missed.
TEST_F(SheetPhoto, APictureWithoutCardBoxesOrMarksIsRefusedSayingWhich) {
    // The three are looked for in turn: card, boxes, marks. In the second row the marks are there
    // and the boxes are not, and the failure must name the boxes.
    const struct {
        const char* what;
        bool card, redBoxes, marks;
        photo::Failure failure;
    } rows[] = {
        {"the table alone", false, false, false, photo::Failure::NoCard},
        {"plain paper with the sheet", true, false, true, photo::Failure::NoBoxes},
        {"a card with nothing printed", true, true, false, photo::Failure::NoMarks},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::SheetShot shot;
        // The same moderate photo conditions for all three rows, so that only the missing part
        // differs.
        shot.photo = true;
        shot.rotationDeg = 7;
        shot.slant = 0.08;
        shot.blurMm = 0.2;
        shot.light = 0.3;
        shot.noise = 5;
        shot.redBoxes = row.redBoxes;
        shot.marks = row.marks;
        shot.card = row.card;
        const photo::Reading r = measure(test::sheetPicture(*s_sheet, shot));
        // A picture that loads but is no sheet comes back as a reading with a failure, unlike the
        // unusable files in the next test, which are refused on loading.
        EXPECT_EQ(r.failure, row.failure);
        EXPECT_TRUE(sheetFailureText(r.failure).contains(QString::fromUtf8("撮り直してください")));
    }
    EXPECT_TRUE(sheetFailureText(photo::Failure::NoCard).startsWith(QString::fromUtf8("はがきの外形が見つかりません")));
    EXPECT_TRUE(sheetFailureText(photo::Failure::NoBoxes).startsWith(QString::fromUtf8("郵便番号枠が見つかりません")));
    EXPECT_TRUE(
        sheetFailureText(photo::Failure::NoMarks).startsWith(QString::fromUtf8("試し印刷の十字が見つかりません")));
}

// A file that cannot be a usable picture is refused before it is measured,
// a huge one before it is decoded.
TEST_F(SheetPhoto, FilesThatAreNoUsablePictureAreRefusedFromTheirBytes) {
    test::SheetShot shot;
    const QByteArray jpeg = test::sheetPicture(*s_sheet, shot);
    // The 8 signature bytes, the 4-byte length of the header chunk and its name make 16. The
    // length is given explicitly because the string contains zero bytes, at which it would
    // otherwise end.
    QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and height follow as 4 bytes each, highest first, as PNG stores them: 30000 is 00 00
    // 75 30.
    for (quint32 side : {30000u, 30000u})
        for (int shift : {24, 16, 8, 0})
            huge.append(char((side >> shift) & 0xFF));
    // Filler after the size. There is no image data behind it, so a refusal that names the size
    // must come from the header alone.
    huge.append(QByteArray(64, '\0'));
    // The cut JPEG still has a good beginning and fails only for its missing end. In the iPhone
    // row the string is split after \x18 because the f of ftyp is a hex digit and would be read as
    // part of that escape.
    const struct {
        const char* what;
        QByteArray bytes;
        ErrorCode code;
        const char* says;
    } rows[] = {
        {"text", "PENKO\r\n", ErrBadFileMode, "JPEG か PNG"},
        {"an iPhone photo",
         QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0mif1heic",
                    24),
         ErrBadFileMode, "互換性優先"},
        {"30,000 x 30,000 pixels", huge, ErrOutOfMemory, "30000 × 30000"},
        {"a JPEG cut short", jpeg.left(jpeg.size() / 2), ErrInputPastEnd, "途中で切れています"},
        {"a PNG without its size", QByteArray("\x89PNG\r\n\x1a\n", 8), ErrBadFileMode, "大きさが読めません"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = s_folder->filePath("bad.jpg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        // Both the error code and the wording are checked, since three of the rows share one code
        // and differ only in what they tell the user.
        EXPECT_PENKO_ERROR(loadSheetPicture(path), row.code, codec::fromUtf8(row.says));
    }
}

// The sign turns into a word and the size is rounded to one decimal: -0.26 becomes 0.3 mm to the
// left and -2.04 becomes 2.0 mm upwards.
TEST(SheetPhotoText, TheReadingSaysWhichWayAndThePrinter) {
    EXPECT_EQ(sheetReadingText({1.5, 1.0}, QStringLiteral("iP4930")),
              QString::fromUtf8("右へ 1.5 mm、下へ 1.0 mm ずれています（プリンター: iP4930）"));
    EXPECT_EQ(sheetReadingText({-0.26, -2.04}, QString::fromUtf8("PDF ファイル")),
              QString::fromUtf8("左へ 0.3 mm、上へ 2.0 mm ずれています（プリンター: PDF ファイル）"));
}

// From the window: the picture chosen, the reading shown with the printer the
// last sheet went to, and OK storing the offset that sheet was printed with
// plus the reading; キャンセル and a picture that cannot be read store nothing.
TEST_F(SheetPhoto, TheItemShowsTheReadingAndOkAddsItToTheSheetsOffset) {
    // Settings outlast a run, so they are emptied before the values this test relies on are
    // stored.
    QSettings("PENKO", "penko").clear();
    const PrinterId pdf{true, {}};
    Settings().setSheetPrinted(pdf, {0.5, -0.3});
    Settings().setOffset(pdf, {0.9, 0.9}); // changed since: the sheet's own counts
    test::SampleWindow w;
    ASSERT_TRUE(w.start());
    // The accepted row must stay last. It changes the stored offset, and the two before it expect
    // to find 0.9, 0.9 untouched.
    const struct {
        const char* what;
        bool card;
        bool ok;
    } rows[] = {{"cancelled", true, false}, {"not a card", false, true}, {"accepted", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::SheetShot shot;
        shot.printOffset = {1.2, 0.8};
        shot.card = row.card;
        const QByteArray jpeg = test::sheetPicture(*s_sheet, shot);
        QFile f(QString::fromStdString((w.folder.path() / "sheet.jpg").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(jpeg);
        f.close();
        // Both handlers are registered before the action is triggered, as the file dialog and then
        // the reading's dialog open while it runs.
        test::onModal<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("試し印刷の写真を選んでください"));
            d->setDirectory(QString::fromStdString(w.folder.path().string()));
            test::chooseFile(d, "sheet.jpg");
        });
        // The checks inside the handler would be passed over in silence if the dialog did not
        // open, so its opening is recorded and checked afterwards.
        bool shown = false;
        test::onModal<SheetPhotoDialog>([&](SheetPhotoDialog* d) {
            shown = true;
            const QString text = d->result()->text();
            EXPECT_EQ(d->printerChoice()->currentText(), QString::fromUtf8("PDF ファイル"));
            // A picture without a card still opens the dialog, to show why it failed, but there is
            // nothing to accept and OK is disabled.
            if (!row.card) {
                EXPECT_TRUE(text.startsWith(QString::fromUtf8("はがきの外形が見つかりません"))) << text.toStdString();
                EXPECT_FALSE(d->okButton()->isEnabled());
                d->reject();
                return;
            }
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(" ずれています（プリンター: PDF ファイル）")))
                << text.toStdString();
            // The sheet's offset 0.5, -0.3 plus the reading 1.2, 0.8 gives 1.7, 0.5. Starting from
            // the current 0.9, 0.9 would give 2.1, 1.7, which the tolerance is narrow enough to
            // exclude.
            EXPECT_NEAR(d->newOffset().x, 0.5 + 1.2, 0.21);
            EXPECT_NEAR(d->newOffset().y, -0.3 + 0.8, 0.21);
            EXPECT_TRUE(d->okButton()->isDefault());
            if (row.ok)
                d->okButton()->click();
            else
                d->reject();
        });
        windowAction(w.platform.window(), WindowAction::SheetPhoto)->trigger();
        EXPECT_TRUE(shown);
        // Read through a new Settings object, so the check sees what was stored and not what the
        // dialog still held.
        const PointMm now = Settings().offset(pdf);
        if (row.card && row.ok) {
            EXPECT_NEAR(now.x, 1.7, 0.21);
            EXPECT_NEAR(now.y, 0.5, 0.21);
        } else {
            // Compared exactly, without a tolerance: nothing may have been written.
            EXPECT_EQ(now.x, 0.9);
            EXPECT_EQ(now.y, 0.9);
        }
    }
}

// The edge scales give the printer's margins: the first ink of each, less
// how far the page stood off the card.
TEST_F(SheetPhoto, TheEdgeScalesGiveThePrintersMargins) {
    // The second and third rows combine a shifted print with unequal margins, so a margin taken
    // straight from the card's edge, without allowing for the shift, would miss by 0.5 to 1.5 mm.
    const struct {
        bool photo;
        double printX, printY, top, bottom, left, right, tolerance;
    } rows[] = {
        {false, 0.0, 0.0, 3.2, 5.3, 3.5, 3.5, 0.25},  // a Gutenprint inkjet's hagaki
        {false, 1.0, -0.5, 4.0, 4.5, 2.0, 5.0, 0.25}, //
        {true, -1.5, 1.2, 3.0, 5.0, 4.0, 3.0, 0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.photo ? "photo" : "scan") << " print " << row.printX << ","
                                        << row.printY);
        test::SheetShot shot;
        shot.photo = row.photo;
        shot.printOffset = {row.printX, row.printY};
        shot.marginTop = row.top;
        shot.marginBottom = row.bottom;
        shot.marginLeft = row.left;
        shot.marginRight = row.right;
        // Only the photo row is turned, slanted and blurred, and it has the wider tolerance to
        // match.
        if (row.photo) {
            shot.rotationDeg = 9;
            shot.slant = 0.08;
            shot.blurMm = 0.2;
            shot.light = 0.25;
            shot.noise = 5;
            shot.jpegQuality = 85;
        }
        const photo::Reading r = measure(test::sheetPicture(*s_sheet, shot));
        ASSERT_EQ(r.failure, photo::Failure::None);
        const auto m = sheetMargins(r, {0, 0});
        // The margins are optional, so their presence is asserted before they are used.
        ASSERT_TRUE(m.has_value());
        EXPECT_NEAR(m->top, row.top, row.tolerance);
        EXPECT_NEAR(m->bottom, row.bottom, row.tolerance);
        EXPECT_NEAR(m->left, row.left, row.tolerance);
        EXPECT_NEAR(m->right, row.right, row.tolerance);
    }
}
