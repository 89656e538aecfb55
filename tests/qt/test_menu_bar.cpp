// The menu bar of the real window: every menu's items in the order a user
// works, their shortcuts, and each item doing what its button or its
// context-menu twin does.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "qt/modal.h"
#include "qt/qt_window_menu.h"
#include "qt/sample_window.h"

namespace penko {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A menu as its user reads it: "-" for a separator, a shortcut after a tab.
QStringList shown(QMenu* menu) {
    QStringList items;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            items << "-";
        else
            items << a->text() + (a->shortcut().isEmpty() ? "" : "\t" + a->shortcut().toString());
    }
    return items;
}

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.start());
        bar = w.platform.window().findChild<QMenuBar*>("menuBar");
        ASSERT_NE(bar, nullptr);
        // What the form's buttons would run, instead of running it.
        w.platform.window().setEventSink([this](const std::string& p) { ran.push_back(p); });
    }
    QMenu* menu(int i) { return bar->actions().value(i)->menu(); }

    test::SampleWindow w;
    QMenuBar* bar = nullptr;
    std::vector<std::string> ran;
};

TEST_F(MenuBar, MenusInTheOrderAUserWorks) {
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{u("ファイル(&F)"), u("印刷(&P)"), u("ツール(&T)"), u("ヘルプ(&H)")}));
    const QStringList expected[] = {
        {u("データファイルを開く…\tCtrl+O"), u("全自動ファイルを開く…"), u("次のデータ\tCtrl+N"), u("先頭"), "-",
         u("応募予定とまとめて印刷…"), u("応募履歴…"), u("全自動ファイルに追加…"), "-", u("終了")},
        {u("表印字\tCtrl+P"), u("裏印字\tCtrl+Shift+P"), "-", u("表面（表印字）"), u("裏面（裏印字）")},
        {u("宛名を縦書きにする"), "-", u("プロファイル (p.CFG) の編集…"), u("郵便番号から住所を入れる"),
         u("住所から郵便番号を入れる"), u("郵便番号辞書…"), u("印を付けて読み込む…"), u("試し印刷の写真から読む…")},
        {u("使い方\tF1"), u("バージョン情報")},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown(menu(i)), expected[i]) << titles.value(i).toStdString();

    // The window menu's items are the very same actions as the context menu's.
    EXPECT_TRUE(menu(0)->actions().contains(windowAction(w.platform.window(), WindowAction::Desk)));
    // ツール: the vertical address side's check item first, then a separator.
    EXPECT_EQ(menu(2)->actions().value(0), windowAction(w.platform.window(), WindowAction::VerticalAddress));
    EXPECT_TRUE(menu(2)->actions().value(0)->isCheckable());
    EXPECT_EQ(menu(2)->actions().value(2), windowAction(w.platform.window(), WindowAction::EditProfile));

    // Each side's submenu: the card menu's items.
    QMenu* front = menu(1)->actions()[3]->menu();
    ASSERT_NE(front, nullptr);
    emit front->aboutToShow();
    EXPECT_EQ(shown(front), (QStringList{u("プレビュー…"), u("位置合わせ用の試し印刷…"), u("プリンターのずれ…"),
                                         u("位置の自動調整…"), u("試し印刷の写真から読む…")}));
}

// Each item that stands for a button presses it, from the menu and from its
// shortcut while an edit has the focus.
TEST_F(MenuBar, EachButtonItemRunsWhatItsButtonRuns) {
    const struct {
        int menu;
        const char* item;
        const char* runs;
        QKeyCombination keys;
    } rows[] = {
        {0, "データファイルを開く…", "BUTTON1_ON", Qt::CTRL | Qt::Key_O},
        {0, "全自動ファイルを開く…", "BUTTON10_ON", {}},
        {0, "次のデータ", "BUTTON15_ON", Qt::CTRL | Qt::Key_N},
        {0, "先頭", "BUTTON11_ON", {}},
        {0, "終了", "BUTTON2_ON", {}},
        {1, "表印字", "BUTTON8_ON", Qt::CTRL | Qt::Key_P},
        {1, "裏印字", "BUTTON9_ON", Qt::CTRL | Qt::SHIFT | Qt::Key_P},
    };
    QtMainWindow& window = w.platform.window();
    QApplication::setActiveWindow(&window);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        QAction* action = nullptr;
        for (QAction* a : menu(row.menu)->actions())
            if (a->text() == u(row.item))
                action = a;
        ASSERT_NE(action, nullptr);
        ran.clear();
        action->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 1000));
        EXPECT_EQ(ran, std::vector<std::string>{row.runs});
        if (row.keys == QKeyCombination())
            continue;
        ran.clear();
        window.widget("YUBINEDIT")->setFocus();
        QTest::keyClick(window.widget("YUBINEDIT"), row.keys.key(), row.keys.keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 1000));
        EXPECT_EQ(ran, std::vector<std::string>{row.runs})
            << "from " << QKeySequence(row.keys).toString().toStdString();
    }
}

// 終了 from the menu asks as the button does, on the real form.
TEST(MenuBarQuit, AsksAsTheButtonDoes) {
    test::SampleWindow w;
    ASSERT_TRUE(w.start());
    auto* quit = w.platform.window().findChild<QAction*>("quitAction");
    ASSERT_NE(quit, nullptr);
    QString asked;
    test::onModal<QMessageBox>([&](QMessageBox* b) {
        asked = b->text();
        QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton);
    });
    quit->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, u("終了しますか？"));
    EXPECT_FALSE(w.platform.exitCode());
}

} // namespace
} // namespace penko
