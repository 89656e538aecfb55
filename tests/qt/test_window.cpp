/*
 * Checks the main window's controls against the layout table, then their events, text and copy and
 * paste, through both the control interface and the Qt widgets behind it. Most tests build on a
 * fixture that shows a fresh window, sets a control by name and compares what the widget and the
 * control then report. The last three do without the fixture, because they need a font set before
 * the window exists, or only the clipboard or platform wrapper. Clipboard, fonts and override
 * cursor belong to the application and outlive a test, so tests set the clipboard before relying
 * on it and put the font back.
 */
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "common/codec.h"
#include "qt/qt_main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_surface.h"
#include "shell/layout.h"
#include "support/named_rows.h"

namespace penko {
namespace {

class Window : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test sends input to a window
    // that is not yet on screen.
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QtMainWindow window;
    // The pointer is dereferenced unchecked, so the name must be one the window knows.
    Control& control(const char* name) { return *window.control(name); }
};

TEST_F(Window, EveryControlSitsWhereTheLayoutPutsIt) {
    EXPECT_EQ(window.windowTitle().toStdString(), MAINFORM_LAYOUT.caption);
    EXPECT_EQ(window.size(), QSize(600, 497));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowIcon().isNull());
    for (const ControlLayout& row : CONTROL_LAYOUT) {
        SCOPED_TRACE(row.name);
        QWidget* w = window.widget(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(row.px.left, row.px.top, row.px.width, row.px.height));
        // Each kind paints its ground from a different palette role, so the layout's one
        // background value is looked up under the matching role.
        const QPalette::ColorRole role = row.kind == ControlKind::Edit     ? QPalette::Base
                                         : row.kind == ControlKind::Button ? QPalette::Button
                                                                           : QPalette::Window;
        // rgb() carries the alpha in its top byte, 0xFF for an opaque colour; the mask leaves the
        // 0xRRGGBB that the table holds.
        EXPECT_EQ(w->palette().color(role).rgb() & 0xFFFFFF, row.background);
        EXPECT_EQ(w->palette().color(row.kind == ControlKind::Edit ? QPalette::Text : QPalette::WindowText),
                  QColor(Qt::black));
        // The layout's face names resolve to the IPA fonts, at their sizes,
        // and no face falls back to another for a missing glyph.
        const char* face = row.fontFace ? row.fontFace : MAINFORM_LAYOUT.fontFace;
        // The size follows the face: a row's own points count only if the row also names a face.
        const int points = row.fontFace ? row.fontPoints : MAINFORM_LAYOUT.fontPoints;
        EXPECT_EQ(w->font().pointSize(), points);
        const std::string f = face;
        const QString expectedFamily =
            f == "ＭＳ ゴシック" ? QStringLiteral("IPAGothic") : QStringLiteral("IPAPGothic");
        EXPECT_TRUE(fontIsFamily(QFontInfo(w->font()).family(), expectedFamily))
            << QFontInfo(w->font()).family().toStdString();
        EXPECT_EQ(w->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
        if (row.kind == ControlKind::Label) {
            auto* l = static_cast<QLabel*>(w);
            EXPECT_EQ(l->text().toStdString(), row.caption);
            EXPECT_EQ(l->frameShape(), (row.flags & Border) ? QFrame::Box : QFrame::NoFrame);
            EXPECT_EQ(bool(l->alignment() & Qt::AlignHCenter), bool(row.flags & Centred));
        }
        if (row.kind == ControlKind::Edit) {
            // The cast gives null for any other widget class, so this checks both ways: a
            // MultiLine row has a QPlainTextEdit and an unflagged one does not.
            EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w) != nullptr, bool(row.flags & MultiLine));
        }
    }
}

TEST_F(Window, TabWalksTheVisibleButtonsAndEditsInLayoutOrder) {
    std::vector<std::string> expected;
    for (const ControlLayout& row : CONTROL_LAYOUT)
        if ((row.flags & TabStop) && !(row.flags & Hidden))
            expected.push_back(row.name);
    // The walk starts on BUTTON1, so that must be the table's first tab stop. With n stops the
    // list has n + 1 names and the loop presses Tab n times, the last press coming back to the
    // start.
    expected.push_back("BUTTON1"); // and round again
    window.activateWindow();
    // focusWidget() is null while no window of the application is active, and the walk
    // dereferences it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.widget("BUTTON1")->setFocus();
    std::vector<std::string> walked{QApplication::focusWidget()->objectName().toStdString()};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(Window, TextStoresStayHiddenWhateverTheyHold) {
    for (const char* name : {"EDIT10", "EDIT11"}) {
        SCOPED_TRACE(name);
        control(name).setText(sj("☆応募\r\n二行目"));
        control(name).show();
        QApplication::processEvents();
        EXPECT_FALSE(window.widget(name)->isVisible());
        EXPECT_FALSE(control(name).isVisible());
        EXPECT_EQ(control(name).text(), sj("☆応募\r\n二行目"));
    }
    // The same call on an ordinary edit leaves it visible, so the result above belongs to the two
    // stores and not to show() itself.
    control("EDIT9").show();
    EXPECT_TRUE(control("EDIT9").isVisible());
}

TEST_F(Window, LabelActsWhenTheButtonGoesDownAndOnceForADoubleClick) {
    std::vector<std::string> fired;
    window.setEventSink([&](const std::string& p) { fired.push_back(p); });
    QWidget* label = window.widget("TEXT8");
    QTest::mousePress(label, Qt::LeftButton);
    EXPECT_EQ(fired, std::vector<std::string>{"TEXT8_CLICK"}); // before any release
    QTest::mouseRelease(label, Qt::LeftButton);
    QTest::mousePress(label, Qt::RightButton);
    QTest::mouseRelease(label, Qt::RightButton);
    EXPECT_EQ(fired.size(), 1u);

    // Through the window system, so Qt itself recognises the double click.
    fired.clear();
    // The event goes to the window handle, so the point is in window coordinates and Qt finds the
    // label under it. Two presses arrive, yet one event may fire.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, label->geometry().center());
    EXPECT_EQ(fired, std::vector<std::string>{"TEXT8_CLICK"});

    fired.clear();
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widget("BUTTON14")), Qt::LeftButton);
    EXPECT_EQ(fired, std::vector<std::string>{"BUTTON14_ON"});
}

TEST_F(Window, MultiLineEditsDoNotWrapAndScrollSideways) {
    const std::string longLine(400, 'x');
    for (const char* name : {"MEDIT", "EDIT7", "EDIT8", "EDIT9"}) {
        SCOPED_TRACE(name);
        control(name).setText(longLine + "\r\n" + "y");
        auto* e = qobject_cast<QPlainTextEdit*>(window.widget(name));
        // Lets pending layout and resize events run, so that the scroll bar's range is up to date
        // when it is read.
        QApplication::processEvents();
        EXPECT_EQ(e->document()->blockCount(), 2);
        EXPECT_EQ(e->document()->firstBlock().layout()->lineCount(), 1);
        EXPECT_GT(e->horizontalScrollBar()->maximum(), 0);
    }
}

// 0xED40 is an NEC-selected duplicate that CP932 decoding folds into its IBM
// twin: only the kept bytes give it back.
const std::string kNec = "\xED\x40";

struct ReadBackRow {
    const char* name;
    std::string set, read;
};
class ReadBack : public Window, public ::testing::WithParamInterface<ReadBackRow> {};

TEST_P(ReadBack, TextReadsBackAsTheBytesSet) {
    const ReadBackRow& c = GetParam();
    control(c.name).setText(c.set);
    EXPECT_EQ(control(c.name).text(), c.read);
}

// The EDIT9 row gives its length, 5, because a plain literal would already stop at the NUL; the
// control must cut the text there itself and read back "ab".
INSTANTIATE_TEST_SUITE_P(Controls, ReadBack,
                         ::testing::ValuesIn(std::vector<ReadBackRow>{
                             {"MEDIT", sj("一行目\r\n") + kNec + "\r\n", sj("一行目\r\n") + kNec + "\r\n"},
                             {"YUBINEDIT", sj("１２３－４５６７"), sj("１２３－４５６７")},
                             {"EDIT9", std::string("ab\0cd", 5), "ab"},
                             {"TEXT5", sj("住所.氏名.") + kNec, sj("住所.氏名.") + kNec},
                         }),
                         test::RowName());

TEST_F(Window, TextReadsBackAsTheWidgetsOwnOnceTheUserEdits) {
    control("MEDIT").setText(sj("一行目\r\n") + kNec + "\r\n");
    // A paragraph break typed or kept reads back as CR LF, in the widget's own text.
    auto* medit = qobject_cast<QPlainTextEdit*>(window.widget("MEDIT"));
    // Two CR LF pairs make three blocks, the last one empty; the "z" typed at the end lands in it.
    EXPECT_EQ(medit->document()->blockCount(), 3);
    medit->moveCursor(QTextCursor::End);
    QTest::keyClicks(medit, "z");
    // Typing gives up the kept bytes, so 0xED40 now comes back as its twin, which the round trip
    // through UTF-8 works out.
    EXPECT_EQ(control("MEDIT").text(), codec::fromUtf8(codec::toUtf8(sj("一行目\r\n") + kNec)) + "\r\nz");
}

TEST_F(Window, CopyAndPasteUseTheClipboardAtTheCaretWithoutMovingFocus) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control("MEDIT").setText(sj("〒123-4567\r\n東京都"));
    auto* medit = qobject_cast<QPlainTextEdit*>(window.widget("MEDIT"));
    QTextCursor cur(medit->document());
    // Position 0 is 〒, so 1 to 9 covers the eight characters of "123-4567".
    cur.setPosition(1);
    cur.setPosition(9, QTextCursor::KeepAnchor);
    medit->setTextCursor(cur);
    medit->setFocus();
    control("MEDIT").copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "123-4567");

    auto* jusyo = qobject_cast<QLineEdit*>(window.widget("JUSYOEDIT"));
    control("JUSYOEDIT").setText(sj("東京"));
    jusyo->setCursorPosition(1);
    control("JUSYOEDIT").paste();
    EXPECT_EQ(control("JUSYOEDIT").text(), sj("東123-4567京"));
    // Selects 東 alone; the paste replaces it, which puts a second "123-4567" before the first.
    jusyo->setSelection(0, 1);
    control("JUSYOEDIT").paste();
    EXPECT_EQ(control("JUSYOEDIT").text(), sj("123-4567123-4567京"));
    EXPECT_EQ(QApplication::focusWidget(), medit);

    // With no text on the clipboard the selection survives.
    QApplication::clipboard()->clear();
    jusyo->selectAll();
    control("JUSYOEDIT").paste();
    EXPECT_EQ(control("JUSYOEDIT").text(), sj("123-4567123-4567京"));
    // And copying nothing keeps what the clipboard held.
    QApplication::clipboard()->setText("kept");
    // Moving the caret drops the selection, so there is nothing to copy.
    medit->moveCursor(QTextCursor::End);
    control("MEDIT").copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST(WindowFont, DialogsAndMenusKeepTheApplicationsFontsOnceTheWindowIsBuilt) {
    // A desktop's theme gives some widget classes fonts of their own.
    QFont menuFont(QStringLiteral("DejaVu Sans"), 11);
    QApplication::setFont(menuFont, "QMenu");
    menuFont = QApplication::font("QMenu");
    const QFont before = QApplication::font();
    {
        QtMainWindow window;
        EXPECT_EQ(QApplication::font(), before);
        // Fonts can compare equal and still differ in which attributes were set explicitly, so the
        // mask is compared on its own.
        EXPECT_EQ(QApplication::font().resolveMask(), before.resolveMask());
        EXPECT_EQ(QApplication::font("QMenu"), menuFont);
        EXPECT_EQ(QMessageBox().font(), before);
    }
    // Setting a font without a class name also drops the per-class ones, so QMenu's font does not
    // reach later tests.
    QApplication::setFont(before);
}

TEST(Clipboard, TextComesAsCp932WithCrLfAndClearEmptiesAnyFormat) {
    QtClipboard clipboard;
    // Covers a lone LF, which gains a CR, and a CR LF, which must not become CR CR LF; the wave
    // dash turns into CP932's ～.
    QApplication::clipboard()->setText(QString::fromUtf8("懸賞〜\n二行目\r\n三"));
    EXPECT_EQ(clipboard.text(), sj("懸賞～\r\n二行目\r\n三"));
    clipboard.clear();
    EXPECT_EQ(clipboard.text(), "");

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    EXPECT_EQ(clipboard.text(), "");
    clipboard.clear();
    // text() was already empty with the picture there, so only the list of formats shows that
    // clear() removed it.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(data == nullptr || data->formats().isEmpty());
}

TEST(Pointer, HourglassIsTheWaitCursorAndArrowRemovesIt) {
    QtPlatform platform;
    platform.setPointer(Pointer::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors. A second Hourglass must not push another, or the single Arrow
    // after it would leave one behind.
    platform.setPointer(Pointer::Hourglass);
    platform.setPointer(Pointer::Arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    platform.setPointer(Pointer::Arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace penko
