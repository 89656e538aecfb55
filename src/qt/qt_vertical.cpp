/*
 * Links one print face to both ends of vertical writing: its font tables go to the shaper, and the
 * glyph numbers in the placed cells are painted from it. Both ends open the face through rawFace,
 * because a glyph number means something only within its own font. The user's choice goes through
 * a fresh Settings object at each call, so no copy is held here.
 */
#include "qt/qt_vertical.h"

#include <QGlyphRun>
#include <QMap>
#include <QPainter>
#include <QRawFont>

#include "printing/harfbuzz_shaper.h"
#include "qt/qt_print_surface.h"
#include "qt/qt_settings.h"

namespace penko {

namespace {

QRawFont rawFace(const QString& face) {
    QFont f = printFont(face, 12);
    return QRawFont::fromFont(f);
}

} // namespace

std::shared_ptr<const ColumnShaper> faceShaper(const QString& face) {
    const QRawFont raw = rawFace(face);
    if (!raw.isValid())
        return nullptr;
    // The lambda holds its own copy of raw, so the shaper can still ask for tables after this
    // function has returned.
    return makeHarfBuzzShaper([raw](uint32_t tag) {
        // The tag is taken apart from its highest byte: 0x47535542 becomes G, S, U, B. There is no
        // closing NUL.
        const char name[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                              static_cast<char>(tag)};
        const QByteArray table = raw.fontTable(name);
        return std::string(table.constData(), static_cast<size_t>(table.size()));
    });
}

void drawGlyphCells(QPainter& painter, const QString& face, const std::vector<PlacedCell>& cells, int page) {
    // One run per size: a card holds a few dozen glyphs at two or three sizes.
    QMap<int, QGlyphRun> runs;
    for (const PlacedCell& c : cells) {
        if (c.glyph < 0 || (page != 0 && c.page != page))
            continue;
        QGlyphRun& run = runs[c.points];
        // The first cell of a size sets up its run; 12 points become 240 units.
        if (!run.rawFont().isValid()) {
            QRawFont raw = rawFace(face);
            raw.setPixelSize(c.points * 20.0);
            run.setRawFont(raw);
        }
        // The getters return copies, so the longer lists must be set back below.
        QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        glyphs.push_back(static_cast<quint32>(c.glyph));
        positions.push_back(QPointF(c.left, c.baseline));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
    }
    for (const QGlyphRun& run : runs)
        painter.drawGlyphRun(QPointF(0, 0), run);
}

bool verticalAddressChosen() { return Settings().verticalAddress(); }

void setVerticalAddressChosen(bool vertical) { Settings().setVerticalAddress(vertical); }

} // namespace penko
