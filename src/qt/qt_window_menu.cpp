#include "qt/qt_window_menu.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

namespace penko {

namespace {

class WindowMenu : public QObject {
public:
    WindowMenu(QWidget& window, std::function<void()> editProfile)
        : QObject(&window), m_window(window), m_editProfile(std::move(editProfile)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window || event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A mouse request counts only on a label or on the background; the
        // Menu key counts wherever a focused control passed it on.
        QWidget* under = m_window.childAt(e->pos());
        if (e->reason() == QContextMenuEvent::Mouse && under && !qobject_cast<QLabel*>(under))
            return false;
        QMenu menu(&m_window);
        QAction* edit = menu.addAction(QString::fromUtf8("プロファイル (p.CFG) の編集…"));
        if (menu.exec(e->globalPos()) == edit)
            m_editProfile();
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_editProfile;
};

} // namespace

void installWindowMenu(QWidget& window, std::function<void()> editProfile) {
    window.installEventFilter(new WindowMenu(window, std::move(editProfile)));
}

} // namespace penko
