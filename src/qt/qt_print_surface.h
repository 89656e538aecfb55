#pragma once
// The print surface on QPrinter: the system print dialog, twips, IPAGothic.
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

#include "common/print_target.h"
#include "printing/card_geometry.h"
#include "printing/cell_surface.h"
#include "printing/print_surface.h"

class QFont;
class QPageLayout;
class QPaintDevice;
class QPainter;
class QWidget;

namespace penko {
class PressSetup;
}

namespace penko {

// The face every card is printed in.
inline const QString kPrintFace = QStringLiteral("IPAGothic");

// Drawing added under the side's text on its first page, in device units
// (twips) from the printable area's top-left, the printer's offset already
// taken back by the painter's transform; target: where that printer prints
// (no font measures); pageMm: the page as it addresses it. Combine with that
// transform rather than replacing it.
using PageDecoration = std::function<void(QPainter&, const PrintTarget&, const QRectF& pageMm)>;

// A surface whose choosePrinter() shows the print dialog owned by owner,
// starting from the kept print setup; keepSetup keeps what is chosen there
// for the next print; without it only the printer chosen is kept.
std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner, PageDecoration decorate = {}, bool keepSetup = true);
// The same on the setup a press already built (and the lines check read),
// kept when confirmed.
std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget* owner, std::shared_ptr<PressSetup> press);

// Refuses (throws) when the face is missing or not one half-width cell per
// byte: no card could come out right with it.
// Whether the font Qt resolved (by any of its localised family names) is face.
bool fontIsFamily(const QString& resolved, const QString& face);
void checkPrintFace(const QString& face);

// The print font at a size: face, normal weight, upright, no kerning.
QFont printFont(const QString& face, int points);
// Its measures on a device set to 1440 dpi, so in twips. Every surface that
// places cells measures through this, so they agree to the twip.
FontMeasures fontMeasures(const QFont& font, QPaintDevice* device);

} // namespace penko
