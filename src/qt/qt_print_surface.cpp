#include "qt/qt_print_surface.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <vector>

#include "common/codec.h"
#include "common/error.h"
#include "common/sjis.h"
#include "printing/card_geometry.h"
#include "qt/cups_job.h"
#include "qt/qt_print_pdf.h"
#include "qt/qt_print_setup.h"
#include "qt/qt_print_target.h"
#include "qt/qt_printer_area.h"
#include "qt/qt_text.h"
#include "qt/qt_vertical.h"

namespace penko {

namespace {

// The surface of one print action on QPrinter. The page is composed in memory
// and handed to the printer only when the document ends: the CUPS engine
// cannot abort (ending its painter submits the job), so a surface destroyed
// mid-way simply discards what it holds and no job reaches the spooler.
class QtPrintSurface final : public CellSurface {
public:
    QtPrintSurface(QWidget* owner, QString face, std::shared_ptr<PressSetup> press, PageDecoration decorate,
                   bool keepSetup)
        : CellSurface([this](int points) { return measure(points); }), m_owner(owner), m_keepSetup(keepSetup),
          m_face(std::move(face)), m_decorate(std::move(decorate)),
          m_press(press ? std::move(press) : std::make_shared<PressSetup>()), m_printer(&m_press->printer()) {}
    QtPrintSurface(const QString& pdfPath, QString face, PageDecoration decorate)
        : CellSurface([this](int points) { return measure(points); }), m_face(std::move(face)),
          m_decorate(std::move(decorate)), m_pdf(std::make_unique<QPrinter>(QPrinter::HighResolution)),
          m_printer(m_pdf.get()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdfPath);
        m_printer->setPageSize(QPageSize(QPageSize::Postcard));
    }

    bool choosePrinter() override {
        // Checked before the dialog: without the face no card can come out right.
        checkPrintFace(m_face);
        if (!m_press)
            return true;
        QPrintDialog dialog(m_printer, m_owner);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true); // "Print to File (PDF)"
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (!execPrintDialog(dialog, *m_press, m_keepSetup))
            return false;
        // One card, once: whatever copies or range the dialog was given.
        m_printer->setCopyCount(1);
        m_printer->setCollateCopies(false);
        m_printer->setPrintRange(QPrinter::AllPages);
        return true;
    }

    void setUnitTwips() override { m_printer->setResolution(kTwipsPerInch); }

    void endDocument() override {
        m_printer->setDocName(toQString(documentName()));
        m_notice.clear();
        m_job.reset();
        const CupsLibrary* cups =
            m_printer->outputFormat() == QPrinter::NativeFormat && m_printer->outputFileName().isEmpty() ? cupsLibrary()
                                                                                                         : nullptr;
        const bool spooled = cups != nullptr;
        const CupsQueue queue =
            spooled ? askCups(*cups, m_printer->printerName().toLocal8Bit().toStdString()) : CupsQueue{};
        // The setup as the dialog left it: the printer, its offset and where it prints.
        QueueMediaReading ownReading;
        QueueMediaReading& reading = m_press ? m_press->media() : ownReading;
        const PrintSetup now = printSetupOf(*m_printer, reading);
        const QString told = addJobOptions(*m_printer, now.printer.toFile ? Ppd() : reading.of(now.printer.name));
        QPainter painter;
        if (!painter.begin(m_printer))
            throw Error(ErrPrinter, sj("印刷を始められません。"), where());
        // The printer's own offset taken back where the page's origin is set,
        // so every surface and decoration moves alike; none leaves what is
        // sent exactly as it was.
        const PrintTarget target = printAreaTarget(now);
        const PointMm offset{target.offsetRight, target.offsetDown};
        if (offset.x != 0 || offset.y != 0)
            painter.translate(-mmToTwips(offset.x), -mmToTwips(offset.y));
        // The cells from the origin the profile was made for.
        if (now.shift.x != 0 || now.shift.y != 0)
            painter.translate(mmToTwips(now.shift.x), mmToTwips(now.shift.y));
        if (m_decorate) {
            painter.save();
            // The page as the engine addresses it: in whole points (Qt's postcard is 283 x 420 pt).
            const QRectF pt = m_printer->pageLayout().fullRectPoints();
            m_decorate(painter, target,
                       QRectF(pt.left() / kPointsPerMm, pt.top() / kPointsPerMm, pt.width() / kPointsPerMm,
                              pt.height() / kPointsPerMm));
            painter.restore();
        }
        int page = 1, points = -1;
        for (const PlacedCell& c : cells()) {
            while (c.page > page) {
                ++page;
                if (!m_printer->newPage())
                    fail(painter, sj("次のページを始められません。"));
            }
            if (c.glyph >= 0)
                continue;
            if (c.points != points) {
                points = c.points;
                painter.setFont(fontAt(points));
            }
            painter.drawText(QPointF(c.left, c.baseline), toQString(c.text));
        }
        // A card is one page: the placed glyphs go on it, after its lines.
        drawGlyphCells(painter, m_face, cells(), page);
        while (page < pages()) {
            ++page;
            if (!m_printer->newPage())
                fail(painter, sj("次のページを始められません。"));
        }
        clearCells();
        if (!painter.end())
            throw Error(ErrPrinter, sj("印刷を終えられません。"), where());
        if (spooled) {
            m_notice = judgeSubmission(*cups, queue, where());
            // A stopped queue holds the job: nothing will happen to it for now.
            if (!queue.stopped)
                m_job = spooledJob(*cups, queue.name, codec::toUtf8(documentName()), where());
        }
        // A card's first print fixes the origin its profile is laid out from; a test sheet is no card.
        if (!m_decorate) {
            Settings settings;
            if (!settings.printOrigin(profileFolder()))
                settings.setPrintOrigin(profileFolder(), now.origin());
        }
        if (!told.isEmpty())
            m_notice = codec::fromUtf8(told.toStdString()) + (m_notice.empty() ? "" : "\r\n" + m_notice);
    }

    std::string notice() const override { return m_notice; }
    std::unique_ptr<PrintJob> takeJob() override { return std::move(m_job); }

private:
    QFont fontAt(int points) const { return printFont(m_face, points); }
    FontMeasures measure(int points) const { return fontMeasures(fontAt(points), m_printer); }

    std::string where() const {
        const QString target =
            m_printer->outputFileName().isEmpty() ? m_printer->printerName() : m_printer->outputFileName();
        return codec::fromUtf8(target.toStdString());
    }

    [[noreturn]] void fail(QPainter& painter, const std::string& text) {
        // Neither engine can abort; at least a file output is not left half-written.
        if (!m_printer->abort()) {
            painter.end();
            if (!m_printer->outputFileName().isEmpty())
                QFile::remove(m_printer->outputFileName());
        }
        throw Error(ErrPrinter, text, where());
    }

    QWidget* m_owner = nullptr;
    bool m_keepSetup = true;
    QString m_face;
    PageDecoration m_decorate;
    // With the dialog, the press's printer; else one of its own that writes the PDF.
    std::shared_ptr<PressSetup> m_press;
    std::unique_ptr<QPrinter> m_pdf;
    QPrinter* m_printer = nullptr;
    std::string m_notice;
    std::unique_ptr<PrintJob> m_job;
};

} // namespace

bool fontIsFamily(const QString& resolved, const QString& face) {
    if (resolved.compare(face, Qt::CaseInsensitive) == 0)
        return true;
    // Fontconfig names a family in the desktop's language ("IPAゴシック" under
    // ja_JP), so the font Qt chose is the print face when any of its names is.
    const QByteArray name = resolved.toUtf8();
    const QByteArray wanted = face.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    bool found = false;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; !found && FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
            found = FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(wanted.constData())) == 0;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

void checkPrintFace(const QString& face) {
    QFont f(face);
    f.setPixelSize(200);
    if (!fontIsFamily(QFontInfo(f).family(), face))
        throw Error(ErrPrinter,
                    sj("印字用のフォント ") + codec::fromUtf8(face.toStdString()) +
                        sj(" が見つかりません。fonts-ipafont-gothic をインストールしてください。"),
                    codec::fromUtf8(face.toStdString()));
    // Every position on the card is counted in half-width cells, so each
    // CP932 character must advance exactly one cell per byte.
    QFontMetricsF fm(f);
    const qreal cell = fm.horizontalAdvance(QLatin1Char('A'));
    const struct {
        const char* utf8;
        int bytes;
    } samples[] = {{"A", 1}, {" ", 1}, {"ｱ", 1}, {"漢", 2}, {"■", 2}};
    for (const auto& s : samples)
        if (std::abs(fm.horizontalAdvance(QString::fromUtf8(s.utf8)) - s.bytes * cell) > 0.01)
            throw Error(ErrPrinter,
                        sj("印字用のフォント ") + codec::fromUtf8(face.toStdString()) +
                            sj(" は等幅ではありません。fonts-ipafont-gothic の IPAGothic が必要です。"),
                        codec::fromUtf8(face.toStdString()));
}

QFont printFont(const QString& face, int points) {
    QFont f(face);
    f.setPointSize(points);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setKerning(false);
    return f;
}

FontMeasures fontMeasures(const QFont& font, QPaintDevice* device) {
    QFontMetricsF fm(font, device);
    return {fm.ascent(), fm.ascent() + fm.descent(), fm.horizontalAdvance(QLatin1Char(' '))};
}

std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner, PageDecoration decorate, bool keepSetup) {
    return std::make_unique<QtPrintSurface>(owner, kPrintFace, nullptr, std::move(decorate), keepSetup);
}

std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner, std::shared_ptr<PressSetup> press) {
    return std::make_unique<QtPrintSurface>(owner, kPrintFace, std::move(press), PageDecoration{}, true);
}

std::unique_ptr<PRINT_SURFACE> makeQtPdfSurface(const std::string& path, const std::string& face,
                                                PageDecoration decorate) {
    return std::make_unique<QtPrintSurface>(QString::fromStdString(path), QString::fromStdString(face),
                                            std::move(decorate));
}

} // namespace penko
