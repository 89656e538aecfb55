/*
 * Builds the menu bar above the form from the barItems() table and supplies the manual window and
 * version text its help items open. Items either borrow the window menu's QActions, press one of
 * the form's buttons by name, open a manual or version box, or head a card submenu refilled at
 * each opening. What a card or button item starts is put off with a zero timer until control is
 * back in the event loop. The handlers keep references to the platform, window and form, so these
 * must outlive the bar.
 */
#include "qt/qt_menu_bar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

#include "postal/postal_dictionary.h"
#include "qt/qt_card_menu.h"
#include "qt/qt_platform.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A card menu's items for one side, made afresh each time it opens; the
// chosen one runs after the menu bar's popup has closed.
void fillCardItems(QMenu* menu, QtPlatform& platform, CardSide side) {
    // Cleared before the lookup, so a window with no card menu shows an empty submenu rather than
    // the items of an earlier opening.
    menu->clear();
    CardMenu* cards = findCardMenu(platform.window());
    if (!cards)
        return;
    for (CardMenu::Item& item : cards->items(side)) {
        QAction* a = menu->addAction(item.text);
        a->setEnabled(item.enabled);
        // run is copied into the handler, which is called long after this list of items is gone.
        // With the window as context, a pending call is dropped if the window is destroyed first.
        QObject::connect(a, &QAction::triggered, &platform.window(),
                         [run = item.run, &platform] { QTimer::singleShot(0, &platform.window(), run); });
    }
}

} // namespace

void installMenuBar(QtPlatform& platform, MainForm& form) {
    QtMainWindow& window = platform.window();
    auto* bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));
    // In the window, whatever the desktop's global menu, so the form's
    // place below it is the same everywhere.
    bar->setNativeMenuBar(false);
    // The form's own face: already loaded, and it has every Japanese glyph.
    bar->setFont(window.font());

    // operator[] adds a null entry the first time a menu is met, and the reference lets addMenu's
    // result fill it. The menus therefore stand on the bar in the order their first items have in
    // barItems(), not in the map's order.
    std::map<BarMenu, QMenu*> menus;
    for (const BarItem& item : barItems()) {
        QMenu*& menu = menus[item.menu];
        if (!menu)
            menu = bar->addMenu(u(barMenuTitle(item.menu)));
        QAction* action = nullptr;
        switch (item.kind) {
        case BarItem::Separator:
            // Qt collapses a separator left beside hidden items.
            menu->addSeparator();
            continue;
        case BarItem::Window:
            // Looked up once, while the bar is built: an action that is null now gets no item
            // later.
            if (QAction* a = windowAction(window, item.action))
                menu->addAction(a);
            continue;
        case BarItem::AddressCards:
        case BarItem::MessageCards: {
            QMenu* sub = menu->addMenu(u(item.caption));
            const CardSide side = item.kind == BarItem::AddressCards ? CardSide::Address : CardSide::Message;
            QObject::connect(sub, &QMenu::aboutToShow, sub,
                             [sub, side, &platform] { fillCardItems(sub, platform, side); });
            continue;
        }
        case BarItem::Button:
            action = menu->addAction(u(item.caption));
            // The button itself is pressed, once the menu's popup has closed,
            // so the item does exactly what the button does.
            QObject::connect(action, &QAction::triggered, &window, [&window, name = item.button] {
                // The button is looked up by name at the moment of the press. click() does nothing
                // on a disabled button; otherwise it emits clicked, which reaches the event sink
                // as the name with "_ON" added.
                QTimer::singleShot(0, &window, [&window, name] {
                    if (auto* button = qobject_cast<QAbstractButton*>(window.widget(name)))
                        button->click();
                });
            });
            break;
        case BarItem::Manual:
            action = menu->addAction(u(item.caption));
            QObject::connect(action, &QAction::triggered, &window, [&window] { showManual(&window); });
            break;
        case BarItem::About:
            action = menu->addAction(u(item.caption));
            // The text is made at each opening, so it tells of the dictionary held at that moment.
            QObject::connect(action, &QAction::triggered, &window,
                             [&window, &form] { QMessageBox::about(&window, u("バージョン情報"), aboutText(form)); });
            break;
        }
        // Only the kinds that made an action of their own get here; the others left by continue,
        // since action is still null for them.
        if (item.name)
            action->setObjectName(QString::fromLatin1(item.name));
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    }

    // Last, because the bar's height comes from its size hint, which depends on the menus already
    // added.
    window.placeMenuBar(bar);
}

// The installed copy wins when both exist. With the program in /opt/x/bin and PENKO_DOC_DIR as
// share/doc, the path /opt/x/bin/../share/doc/README.md is returned as /opt/x/share/doc/README.md.
QString manualPath() {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../" PENKO_DOC_DIR "/README.md"));
    for (const QString& path : {installed, QStringLiteral(PENKO_SOURCE_README)})
        if (QFile::exists(path))
            return QDir::cleanPath(path);
    return {};
}

// The dialog is built once per owner and found again by its object name. Closing only hides it, so
// the README is read at the first opening and later changes to it are not seen.
void showManual(QWidget* owner) {
    auto* dialog = owner->findChild<QDialog*>(QStringLiteral("manualWindow"));
    if (!dialog) {
        dialog = new QDialog(owner, Qt::Window);
        dialog->setObjectName(QStringLiteral("manualWindow"));
        dialog->setWindowTitle(u("使い方"));
        dialog->resize(760, 640);
        auto* layout = new QVBoxLayout(dialog);
        auto* text = new QTextBrowser(dialog);
        text->setObjectName(QStringLiteral("manualText"));
        text->setOpenExternalLinks(true);
        const QString path = manualPath();
        QFile f(path);
        if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) {
            // The pictures are named relative to the guide's own folder.
            text->setSearchPaths({QFileInfo(path).absolutePath()});
            text->document()->setBaseUrl(QUrl::fromLocalFile(path));
            text->document()->setMarkdown(QString::fromUtf8(f.readAll()));
        } else {
            text->setPlainText(u("使い方の説明 (README.md) が見つかりません。"));
        }
        layout->addWidget(text);
        auto* close = new QPushButton(u("閉じる"), dialog);
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
        layout->addWidget(close, 0, Qt::AlignRight);
    }
    dialog->show();
    dialog->raise();
    // From its first line, every time it is opened.
    if (auto* text = dialog->findChild<QTextBrowser*>(QStringLiteral("manualText"))) {
        text->moveCursor(QTextCursor::Start);
        text->verticalScrollBar()->setValue(0);
    }
}

// The "none" wording stays both without a dictionary and with one that lists no sources. Two
// sources A and B give "A（date）、B（date）".
QString aboutText(MainForm& form) {
    QString dictionary = u("ありません");
    if (const auto& d = form.postalDictionary()) {
        const postal::DictionaryInfo info = d->info();
        QStringList sources;
        for (const postal::SourceInfo& s : info.sources)
            sources
                << u("%1（%2）").arg(QString::fromStdString(s.what), QString::fromStdString(postal::dateText(s.date)));
        if (!sources.isEmpty())
            dictionary = sources.join(u("、"));
    }
    // One arg call with all four values fills the places in a single pass, so a "%1" inside a
    // source's name would stay as it is. The first Qt version is the one compiled against, the
    // second the one loaded at run time.
    return u("PENKO %1\n懸賞応募葉書自動印刷\n\nQt %2（実行中 %3）\n郵便番号辞書: %4\n\n"
             "ライセンス: GPL-3.0-or-later（GNU 一般公衆利用許諾書 第 3 版またはそれ以降）")
        .arg(QStringLiteral(PENKO_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
             dictionary);
}

} // namespace penko
