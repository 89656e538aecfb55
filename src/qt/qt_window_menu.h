#pragma once
// The window's own context menu: the right button on a label or on the
// window's background (the edits keep their standard menus, and buttons
// with a menu of their own keep it). Its items are the actions PENKO adds
// beside the form; the menu bar shows the very same QActions.
#include <functional>
#include <span>

class QAction;
class QWidget;

namespace penko {

// The items, in the one order the context menu shows them.
enum class WindowAction {
    EditProfile,      // プロファイル (p.CFG) の編集…
    Desk,             // 応募予定とまとめて印刷…
    History,          // 応募履歴…
    AddressFromCode,  // 郵便番号から住所を入れる
    CodeFromAddress,  // 住所から郵便番号を入れる
    PostalDictionary, // 郵便番号辞書…
    MarkNotice,       // 印を付けて読み込む…
    AppendToFullAuto, // 全自動ファイルに追加…
    VerticalAddress,  // 宛名を縦書きにする (a check item)
    SheetPhoto,       // 試し印刷の写真から読む…
};
inline constexpr int kWindowActionCount = 10;

// The menu bar's menus, and what each shows, in order: one table, so an
// item added to a menu is one row here.
enum class BarMenu { File, Print, Tools, Help };
struct BarItem {
    enum Kind {
        Separator,
        Window,       // a window action: the context menu's own QAction
        Button,       // presses one of the form's buttons
        AddressCards, // the card menu's items for the address side, as a submenu
        MessageCards, // the same for the message side
        Manual,       // 使い方
        About,        // バージョン情報
    };
    BarMenu menu;
    Kind kind;
    WindowAction action = WindowAction::EditProfile; // for Window
    const char* caption = nullptr;                   // for the other kinds
    const char* shortcut = nullptr;                  // a QKeySequence's portable text
    const char* button = nullptr;                    // for Button: the control's name
    const char* name = nullptr;                      // the QAction's object name
};
std::span<const BarItem> barItems();
// The menu's title with its mnemonic.
const char* barMenuTitle(BarMenu menu);

void installWindowMenu(QWidget& window);
// What an item does when chosen, from the context menu or the menu bar; an
// item that has nothing to do is not shown.
void setWindowAction(QWidget& window, WindowAction action, std::function<void()> run);
// The item's one QAction, captioned, for the menu bar to show too; null
// before installWindowMenu.
QAction* windowAction(QWidget& window, WindowAction action);

} // namespace penko
