/*
 * Gives a window one set of QActions that its context menu and the menu bar share. A WindowMenu,
 * made as a child of the window and installed as its event filter, holds the actions and the
 * functions they run. The other functions find it again by object name, so no pointer to it is
 * kept elsewhere in this code. installWindowMenu has to come first: before it, setWindowAction
 * drops its function silently and windowAction returns null.
 */
#include "qt/qt_window_menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <array>

namespace penko {

namespace {

// Indexed by the value of WindowAction, so the order must follow the enum: EditProfile is caption
// 0, SheetPhoto caption 9. A caption left out shifts those after it and leaves a null at the end.
constexpr std::array<const char*, kWindowActionCount> kCaptions = {
    "プロファイル (p.CFG) の編集…", "応募予定とまとめて印刷…", "応募履歴…",           "郵便番号から住所を入れる",
    "住所から郵便番号を入れる",     "郵便番号辞書…",           "印を付けて読み込む…", "全自動ファイルに追加…",
    "宛名を縦書きにする",           "試し印刷の写真から読む…",
};

using K = BarItem::Kind;
// The fields are filled by position. The {} in the action's place stands for value 0, EditProfile,
// and means nothing for kinds other than Window; it is there so that the caption can follow.
constexpr BarItem kBarItems[] = {
    {BarMenu::File, K::Button, {}, "データファイルを開く…", "Ctrl+O", "BUTTON1", "openDataAction"},
    {BarMenu::File, K::Button, {}, "全自動ファイルを開く…", nullptr, "BUTTON10", "openFullAutoAction"},
    {BarMenu::File, K::Button, {}, "次のデータ", "Ctrl+N", "BUTTON15", "nextDataAction"},
    {BarMenu::File, K::Button, {}, "先頭", nullptr, "BUTTON11", "firstDataAction"},
    {BarMenu::File, K::Separator},
    {BarMenu::File, K::Window, WindowAction::Desk},
    {BarMenu::File, K::Window, WindowAction::History},
    {BarMenu::File, K::Window, WindowAction::AppendToFullAuto},
    {BarMenu::File, K::Separator},
    {BarMenu::File, K::Button, {}, "終了", nullptr, "BUTTON2", "quitAction"},

    {BarMenu::Print, K::Button, {}, "表印字", "Ctrl+P", "BUTTON8", "printAddressAction"},
    {BarMenu::Print, K::Button, {}, "裏印字", "Ctrl+Shift+P", "BUTTON9", "printMessageAction"},
    {BarMenu::Print, K::Separator},
    {BarMenu::Print, K::AddressCards, {}, "表面（表印字）"},
    {BarMenu::Print, K::MessageCards, {}, "裏面（裏印字）"},

    {BarMenu::Tools, K::Window, WindowAction::VerticalAddress},
    {BarMenu::Tools, K::Separator},
    {BarMenu::Tools, K::Window, WindowAction::EditProfile},
    {BarMenu::Tools, K::Window, WindowAction::AddressFromCode},
    {BarMenu::Tools, K::Window, WindowAction::CodeFromAddress},
    {BarMenu::Tools, K::Window, WindowAction::PostalDictionary},
    {BarMenu::Tools, K::Window, WindowAction::MarkNotice},
    {BarMenu::Tools, K::Window, WindowAction::SheetPhoto},

    {BarMenu::Help, K::Manual, {}, "使い方", "F1", nullptr, "manualAction"},
    {BarMenu::Help, K::About, {}, "バージョン情報", nullptr, nullptr, "aboutAction"},
};

class WindowMenu : public QObject {
public:
    explicit WindowMenu(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("windowMenu"));
        for (int i = 0; i < kWindowActionCount; ++i) {
            m_actions[i] = new QAction(QString::fromUtf8(kCaptions[i]), this);
            // Hidden until the feature says what it does, so the menu bar
            // and the context menu never offer a dead item.
            m_actions[i]->setVisible(false);
            // The function is looked up when the action fires, so one set later takes effect
            // without a new connection.
            connect(m_actions[i], &QAction::triggered, this, [this, i] {
                if (m_runs[i])
                    m_runs[i]();
            });
        }
    }

    void set(WindowAction action, std::function<void()> run) {
        const int i = static_cast<int>(action);
        // Visibility is read before run is moved from, since its state afterwards is unspecified.
        // An empty function hides the item again.
        m_actions[i]->setVisible(static_cast<bool>(run));
        m_runs[i] = std::move(run);
    }
    QAction* action(WindowAction action) const { return m_actions[static_cast<int>(action)]; }

protected:
    // Only requests that reach the window itself count; a child that handles its own context menu
    // keeps it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A mouse request counts only on a label or on the background; the
        // Menu key counts wherever a focused control passed it on.
        QWidget* under = m_window.childAt(e->pos());
        // childAt gives null on the bare background, which passes. A right click over a button
        // stops here, and the window treats the event as usual.
        if (e->reason() == QContextMenuEvent::Mouse && under && !qobject_cast<QLabel*>(under))
            return false;
        // The menu only borrows the actions, which belong to this object, so they outlive it and
        // serve the next request.
        QMenu menu(&m_window);
        for (QAction* a : m_actions)
            if (a->isVisible())
                menu.addAction(a);
        // The chosen action runs through its triggered signal.
        menu.exec(e->globalPos());
        return true;
    }

private:
    QWidget& m_window;
    // Both arrays are indexed by WindowAction, so entry i of each belongs to the same item.
    std::array<QAction*, kWindowActionCount> m_actions{};
    std::array<std::function<void()>, kWindowActionCount> m_runs{};
};

WindowMenu* findWindowMenu(QWidget& window) {
    // WindowMenu declares no meta-object of its own, so the name alone identifies it and must stay
    // unique among the window's direct children. Searching deeper could find the menu of a child
    // window.
    return window.findChild<WindowMenu*>(QStringLiteral("windowMenu"), Qt::FindDirectChildrenOnly);
}

} // namespace

std::span<const BarItem> barItems() { return kBarItems; }

const char* barMenuTitle(BarMenu menu) {
    switch (menu) {
    case BarMenu::File:
        return "ファイル(&F)";
    case BarMenu::Print:
        return "印刷(&P)";
    case BarMenu::Tools:
        return "ツール(&T)";
    case BarMenu::Help:
        // Help leaves the switch for the last return, which also gives any other value a title.
        break;
    }
    return "ヘルプ(&H)";
}

void installWindowMenu(QWidget& window) {
    // A second call changes nothing; another WindowMenu would bring a second set of actions
    // without functions.
    if (!findWindowMenu(window))
        window.installEventFilter(new WindowMenu(window));
}

void setWindowAction(QWidget& window, WindowAction action, std::function<void()> run) {
    if (WindowMenu* menu = findWindowMenu(window))
        menu->set(action, std::move(run));
}

QAction* windowAction(QWidget& window, WindowAction action) {
    WindowMenu* menu = findWindowMenu(window);
    return menu ? menu->action(action) : nullptr;
}

} // namespace penko
