#pragma once
// The media a CUPS queue offers, read from its PPD as the driver wrote it.
// Qt's list of a queue's page sizes cannot tell them apart: it gives every
// size whose key or measure is near a standard one the standard measure, so
// Gutenprint's "Postcard" (283 x 416 pt) and its "w283h420" (the 100 x 148 mm
// card) both come out as 284 x 419. Only the PPD's own figures tell which
// medium is the card.
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace penko {

struct PrintMedium {
    QString key;         // the PPD's option key, e.g. "w283h420": what a job's media names
    QString name;        // its translation, e.g. "Hagaki Card"
    QSizeF sizePt;       // *PaperDimension, portrait as the PPD lists it
    QMarginsF marginsPt; // from *ImageableArea: what the printer cannot reach on each edge
    bool hasMargins() const;
};

struct PpdMedia {
    std::vector<PrintMedium> media; // in the PPD's order
    QString defaultKey;             // *DefaultPageSize
};

// Reads *PaperDimension, *ImageableArea and *DefaultPageSize; a medium
// without a PaperDimension is left out.
PpdMedia parsePpdMedia(std::string_view ppd);

// Sizes within this of each other are the same medium.
inline constexpr double kMediumToleranceMm = 0.5;

// The medium measuring sizePt (width, height) within kMediumToleranceMm in
// that orientation. Where several do (a borderless variant beside the
// ordinary one), the first that keeps margins; else the first.
std::optional<PrintMedium> mediumOfSize(const std::vector<PrintMedium>& media, QSizeF sizePt);
// The 100 x 148 mm card, portrait, by its size alone.
std::optional<PrintMedium> postcardMedium(const std::vector<PrintMedium>& media);
// The medium with that key, if the queue still has it.
std::optional<PrintMedium> mediumOfKey(const std::vector<PrintMedium>& media, const QString& key);

// The queue's media as its PPD on the spooler describes them now; empty
// when there is no such queue, no PPD or no libcups. printerName may carry an
// instance ("queue/instance").
PpdMedia queueMedia(const QString& printerName);

} // namespace penko
