#pragma once
// The right-button menu of the two print buttons (and the Menu key on them):
// "プレビュー…", "位置合わせ用の試し印刷…", "プリンターのずれ…",
// "位置の自動調整…". Left clicks
// are the buttons' own and unchanged.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "shell/main_form.h"

class QMenu;
class QPoint;
class QPushButton;

namespace penko {

class QtPlatform;

class CardMenu : public QObject {
    Q_OBJECT
public:
    CardMenu(QtPlatform& platform, MainForm& form);

    // What "位置の自動調整…" opens; until one is set the item is disabled.
    void setFitHandler(std::function<void(CardSide)> handler) { m_fit = std::move(handler); }

    // The menu's items for one side, each with what it does. The card menu
    // and the menu bar's 印刷 both show them, built afresh each time.
    struct Item {
        QString text;
        bool enabled = true;
        std::function<void()> run;
    };
    std::vector<Item> items(CardSide side);
    // The menu for one side at a point; the chosen item runs once it has closed.
    void open(CardSide side, const QPoint& globalPos);
    void preview(CardSide side);
    void testSheet(CardSide side);

private:
    QtPlatform& m_platform;
    MainForm& m_form;
    std::function<void(CardSide)> m_fit;
};

// Puts the menu and the tooltips on 表印字 and 裏印字 of platform's window.
CardMenu& installCardMenu(QtPlatform& platform, MainForm& form);
// The menu installed on window, or nullptr.
CardMenu* findCardMenu(QWidget& window);

} // namespace penko
