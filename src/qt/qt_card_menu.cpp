/*
 * Gives the two print buttons a context menu and carries out what is chosen from it. items builds
 * the entries for one side as text, enabled state and a closure; open shows them and runs the
 * chosen closure after the popup has gone. Preview and test sheet work on the side whose button
 * was used. The CardMenu is a named child of the window, which is how findCardMenu locates it and
 * installCardMenu replaces it.
 */
#include "qt/qt_card_menu.h"

#include <QMenu>
#include <QPushButton>
#include <optional>

#include "qt/qt_card_guides.h"
#include "qt/qt_card_preview.h"
#include "qt/qt_platform.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_printer_offset.h"
#include "qt/qt_settings.h"
#include "qt/qt_sheet_photo.h"
#include "qt/qt_window_menu.h"

namespace penko {

namespace {

// Must pair sides with buttons as the constructor's table does, or printing from a preview would
// print the other side.
const char* printEvent(CardSide side) { return side == CardSide::Address ? "BUTTON8_ON" : "BUTTON9_ON"; }

} // namespace

CardMenu::CardMenu(QtPlatform& platform, MainForm& form)
    : QObject(&platform.window()), m_platform(platform), m_form(form) {
    setObjectName(QStringLiteral("cardMenu"));
    const struct {
        const char* name;
        CardSide side;
    } buttons[] = {{"BUTTON8", CardSide::Address}, {"BUTTON9", CardSide::Message}};
    for (const auto& b : buttons) {
        // Null both when the window has no such widget and when it is not a push button; that side
        // then simply gets no menu.
        auto* button = qobject_cast<QPushButton*>(platform.window().widget(b.name));
        if (button == nullptr)
            continue;
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        button->setToolTip(QString::fromUtf8(
            "右ボタンのメニュー: プレビュー、位置合わせ用の試し印刷、プリンターのずれ、位置の自動調整"));
        // Copied for the closure, which outlives the local table. The connection has this as its
        // context, so deleting the menu also disconnects the button.
        const CardSide side = b.side;
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button, side](const QPoint& pos) { open(side, button->mapToGlobal(pos)); });
    }
}

// The closures capture this, so a list must not be kept beyond the life of the menu. The enabled
// flags are a snapshot taken now, which is why the list is built anew for each showing.
std::vector<CardMenu::Item> CardMenu::items(CardSide side) {
    return {
        {QString::fromUtf8("プレビュー…"), true, [this, side] { preview(side); }},
        {QString::fromUtf8("位置合わせ用の試し印刷…"), true, [this, side] { testSheet(side); }},
        {QString::fromUtf8("プリンターのずれ…"), true,
         [this] { m_form.runAction("PRINTER_OFFSET", [this] { editPrinterOffset(&m_platform.window()); }); }},
        {QString::fromUtf8("位置の自動調整…"), static_cast<bool>(m_fit),
         [this, side] {
             if (m_fit)
                 m_fit(side);
         }},
        // Always the address side's sheet: only it has the boxes to read.
        {QString::fromUtf8("試し印刷の写真から読む…"), true,
         [this] { m_form.runAction("SHEET_PHOTO", [this] { readSheetPhoto(&m_platform.window()); }); }},
    };
}

void CardMenu::open(CardSide side, const QPoint& globalPos) {
    QMenu menu(&m_platform.window());
    menu.setObjectName(QStringLiteral("cardMenuPopup"));
    const std::vector<Item> list = items(side);
    // Kept parallel to list: the index of the chosen action is the index of the item to run. exec
    // returns null when the menu is dismissed, and then nothing runs.
    std::vector<QAction*> actions;
    for (const Item& item : list) {
        actions.push_back(menu.addAction(item.text));
        actions.back()->setEnabled(item.enabled);
    }
    // The chosen action runs after the menu has closed, outside its loop.
    QAction* chosen = menu.exec(globalPos);
    for (size_t i = 0; i < actions.size(); ++i)
        if (chosen && chosen == actions[i] && list[i].enabled)
            list[i].run();
}

void CardMenu::preview(CardSide side) {
    // Only the wish to print is carried out of the action. The print event runs after PREVIEW has
    // ended, not nested in it, and a failed or closed preview leaves this false.
    bool print = false;
    m_form.runAction("PREVIEW", [&] { print = runCardPreview(&m_platform.window(), m_form, side); });
    if (print)
        m_platform.runEvent(printEvent(side));
}

void CardMenu::testSheet(CardSide side) {
    const bool zipBoxes = side == CardSide::Address;
    // Filled by the guides when a page is drawn, so it stays empty if none was. The closure holds
    // it by reference and may run only while this function does.
    std::optional<PointMm> printedWith;
    const PageDecoration guides = [zipBoxes, &printedWith](QPainter& p, const PrintTarget& target,
                                                           const QRectF& pageMm) {
        drawTestSheetGuides(p, target, zipBoxes, pageMm);
        printedWith = PointMm{target.offsetRight, target.offsetDown};
    };
    // The sheet starts from the cards' setup, so it shows their offset; a
    // plain-paper choice made for it must not become the next card's page,
    // but the printer it went to is the one プリンターのずれ… opens on.
    const bool printed = m_form.runAction(
        "TEST_SHEET", [&] { m_form.printTestSheet(side, makeQtPrintSurface(&m_platform.window(), guides, false)); });
    // A photo of this sheet is read against the offset it was printed with.
    if (printed && printedWith && zipBoxes)
        if (const std::optional<PrinterId> printer = Settings().lastPrinter())
            Settings().setSheetPrinted(*printer, *printedWith);
}

// An old menu is deleted first, so that one right click does not open two. Its fit handler goes
// with it, so installCardFit has to be called again after a reinstall.
CardMenu& installCardMenu(QtPlatform& platform, MainForm& form) {
    if (CardMenu* old = findCardMenu(platform.window()))
        delete old;
    setWindowAction(platform.window(), WindowAction::SheetPhoto, [&platform, &form] {
        form.runAction("SHEET_PHOTO", [&platform] { readSheetPhoto(&platform.window()); });
    });
    return *new CardMenu(platform, form);
}

CardMenu* findCardMenu(QWidget& window) {
    return window.findChild<CardMenu*>(QStringLiteral("cardMenu"), Qt::FindDirectChildrenOnly);
}

} // namespace penko
