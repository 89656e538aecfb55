#include "qt/qt_print_setup.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSettings>
#include <QUrl>

namespace penko {

namespace {

// ~/.config/PENKO/penko.conf, whatever the application calls itself.
class Settings : public QSettings {
public:
    Settings() : QSettings(QStringLiteral("PENKO"), QStringLiteral("penko")) {}
};

bool isToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

// One group per printer; Print to File has its own. A queue's name may hold
// "/" (an instance), which QSettings would read as a subgroup.
QString pageGroup(bool toFile, const QString& printerName) {
    if (toFile)
        return QStringLiteral("page-file");
    return QStringLiteral("page-") + QString::fromLatin1(QUrl::toPercentEncoding(printerName));
}

void applyPage(QPrinter& printer) {
    if (const auto page = pageFor(isToFile(printer), printer.printerName())) {
        printer.setPageSize(page->size);
        printer.setPageOrientation(page->orientation);
    }
}

// Qt builds the page settings of Properties for each printer chosen in the
// dialog, from the queue's default page. Each time they first show, this
// selects the kept or proposed page there; a page the user then confirms
// with OK stands.
class PageKeeper : public QObject {
public:
    explicit PageKeeper(QPrintDialog& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }

    // Set while the Properties the user confirmed still belong to the
    // printer chosen (Qt drops them when the printer changes).
    bool userConfirmedPage() const { return !m_confirmed.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_dialog && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        } else if (watched != &m_dialog && event->type() == QEvent::Show &&
                   watched->inherits("QPrintPropertiesDialog") && !watched->property("penkoPageSet").toBool()) {
            watched->setProperty("penkoPageSet", true);
            select(static_cast<QWidget*>(watched));
            connect(static_cast<QDialog*>(watched), &QDialog::accepted, this,
                    [this, watched] { m_confirmed = watched; });
        }
        return false;
    }

private:
    void select(QWidget* properties) {
        auto* printers = m_dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        if (printers == nullptr)
            return;
        const QString name = printers->currentText();
        const bool toFile = QPrinterInfo::printerInfo(name).isNull(); // "Print to File (PDF)"
        const auto page = pageFor(toFile, name);
        if (!page)
            return;
        if (auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            for (int i = 0; i < sizes->count(); ++i) {
                const QVariant data = sizes->itemData(i);
                if (data.canConvert<QPageSize>() && data.value<QPageSize>().isEquivalentTo(page->size)) {
                    sizes->setCurrentIndex(i);
                    break;
                }
            }
        }
        const char* radio = page->orientation == QPageLayout::Landscape ? "landscape" : "portrait";
        if (auto* button = properties->findChild<QRadioButton*>(QLatin1String(radio)); button && !button->isChecked())
            button->click();
    }

    QPrintDialog& m_dialog;
    QPointer<QObject> m_confirmed;
};

} // namespace

bool offersPostcard(const QString& printerName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return false;
    const QPageSize postcard(QPageSize::Postcard);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.id() == QPageSize::Postcard || size.isEquivalentTo(postcard))
            return true;
    return false;
}

std::optional<PageChoice> pageFor(bool toFile, const QString& printerName) {
    Settings s;
    s.beginGroup(pageGroup(toFile, printerName));
    const QSizeF kept = s.value(QStringLiteral("sizePt")).toSizeF();
    if (kept.isValid()) {
        const QString name = s.value(QStringLiteral("name")).toString();
        const bool landscape = s.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
        return PageChoice{QPageSize(kept, QPageSize::Point, name, QPageSize::FuzzyMatch),
                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait};
    }
    if (toFile || offersPostcard(printerName))
        return PageChoice{QPageSize(QPageSize::Postcard), QPageLayout::Portrait};
    return std::nullopt;
}

void restorePrintSetup(QPrinter& printer) {
    Settings s;
    const QString fileName = s.value(QStringLiteral("last/fileName")).toString();
    if (s.value(QStringLiteral("last/toFile")).toBool() && !fileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
    } else {
        const QString name = s.value(QStringLiteral("last/printer")).toString();
        if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
            printer.setPrinterName(name);
    }
    applyPage(printer);
}

bool execPrintDialog(QPrintDialog& dialog, bool keep) {
    PageKeeper keeper(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPrinter& printer = *dialog.printer();
    if (!keeper.userConfirmedPage())
        applyPage(printer);
    if (keep)
        rememberPrintSetup(printer);
    return true;
}

void rememberPrintSetup(const QPrinter& printer) {
    Settings s;
    const bool toFile = isToFile(printer);
    s.setValue(QStringLiteral("last/toFile"), toFile);
    if (toFile)
        s.setValue(QStringLiteral("last/fileName"), printer.outputFileName());
    else
        s.setValue(QStringLiteral("last/printer"), printer.printerName());
    s.beginGroup(pageGroup(toFile, printer.printerName()));
    const QPageLayout layout = printer.pageLayout();
    s.setValue(QStringLiteral("sizePt"), layout.pageSize().size(QPageSize::Point));
    s.setValue(QStringLiteral("name"), layout.pageSize().name());
    s.setValue(QStringLiteral("orientation"), layout.orientation() == QPageLayout::Landscape
                                                  ? QStringLiteral("landscape")
                                                  : QStringLiteral("portrait"));
}

} // namespace penko
