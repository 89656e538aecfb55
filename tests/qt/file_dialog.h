#pragma once
// Answers the real file dialog as a user does.
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace penko::test {

// In the open file dialog: waits until the folder lists name, types it into
// the name field and presses Return.
inline void chooseFile(QFileDialog* d, const QString& name) {
    auto* view = d->findChild<QListView*>("listView");
    const bool listed = QTest::qWaitFor([&] {
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            if (view->model()->index(r, 0, view->rootIndex()).data().toString() == name)
                return true;
        return false;
    });
    EXPECT_TRUE(listed) << name.toStdString() << " listed";
    if (!listed) {
        d->reject();
        return;
    }
    d->activateWindow();
    // The keys go to the name field below whether or not the window manager
    // made the dialog active in time.
    (void)QTest::qWaitForWindowActive(d);
    auto* nameEdit = d->findChild<QLineEdit*>("fileNameEdit");
    nameEdit->setFocus();
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, name);
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

} // namespace penko::test
