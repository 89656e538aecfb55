// The real print dialog of the surface: its options, and cancel.
#include <QApplication>
#include <QPrintDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "qt/qt_print_surface.h"

namespace penko {
namespace {

TEST(PrintDialog, OwnedByTheFormWithCollateAndSelectionOffAndCancelReturnsFalse) {
    QWidget owner;
    bool seen = false;
    QTimer timer;
    // choosePrinter() blocks until the dialog closes, so the checks run from a timer served by the
    // dialog's event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        // A tick before the dialog is up leaves the checks to the next.
        if (!dialog)
            return;
        seen = true;
        // EXPECT, not ASSERT: a failed check must still reach reject(), or the dialog stays open.
        EXPECT_EQ(dialog->parentWidget(), &owner);
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        dialog->reject();
    });
    timer.start(20);
    auto surface = makeQtPrintSurface(&owner);
    EXPECT_FALSE(surface->choosePrinter());
    // Otherwise a false returned without any dialog would pass.
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace penko
