/*
 * Builds a synthetic scan or photo of a printed test sheet in two stages. The first prints the
 * sheet through a real form to a PDF and has pdftoppm render it at 600 dpi. The second multiplies
 * that rendering onto a drawn card, maps the card into a scene by a perspective transform, then
 * blurs, shades, adds noise and encodes to JPEG. One generator seeded from the shot supplies the
 * random draws in program order, so moving or adding a draw changes the picture a seed gives.
 */
#include "sheet_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QProcess>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <random>

#include "common/codec.h"
#include "profile/profile_items.h"
#include "qt/qt_card_guides.h"
#include "qt/qt_print_pdf.h"
#include "sample_window.h"
#include "shell/main_form.h"
#include "support/fake_platform.h"

namespace penko::test {

namespace {

constexpr double kDpi600 = 600 / 25.4; // pixels per millimetre

std::string sj(const char* utf8) { return codec::fromUtf8(utf8); }

// Blurs in place by three passes of a box of radius r, about a Gaussian.
void blur(QImage& img, int r) {
    if (r <= 0)
        return;
    const int w = img.width(), h = img.height();
    // Means are collected here and written back only after the whole line is done, because the
    // sliding sum still has to subtract original values behind the current pixel. The step of 4
    // bytes with 3 channels relies on a 32-bit format such as RGB32.
    std::vector<int> line(std::max(w, h) * 3);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) { // rows
            uchar* p = img.scanLine(y);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                // Clamping repeats the edge pixel outside the image, so the borders do not darken.
                for (int x = -r; x <= r; ++x)
                    sum += p[std::clamp(x, 0, w - 1) * 4 + c];
                for (int x = 0; x < w; ++x) {
                    line[x] = sum / (2 * r + 1);
                    // Slides the window one pixel at constant cost whatever the radius. With r = 2
                    // at x = 0 the sum holds pixels 0, 0, 0, 1, 2; adding pixel 3 and dropping
                    // pixel 0 leaves 0, 0, 1, 2, 3, the window of x = 1.
                    sum += p[std::min(x + r + 1, w - 1) * 4 + c] - p[std::max(x - r, 0) * 4 + c];
                }
                for (int x = 0; x < w; ++x)
                    p[x * 4 + c] = uchar(line[x]);
            }
        }
        const qsizetype bpl = img.bytesPerLine();
        uchar* base = img.bits();
        for (int x = 0; x < w; ++x) { // columns
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int y) -> uchar& { return base[y * bpl + x * 4 + c]; };
                int sum = 0;
                for (int y = -r; y <= r; ++y)
                    sum += at(std::clamp(y, 0, h - 1));
                for (int y = 0; y < h; ++y) {
                    line[y] = sum / (2 * r + 1);
                    sum += at(std::min(y + r + 1, h - 1)) - at(std::max(y - r, 0));
                }
                for (int y = 0; y < h; ++y)
                    at(y) = uchar(line[y]);
            }
        }
    }
}

// The card as its maker printed it, at 600 dpi: cream paper, the red boxes
// (moved by shift), the stamp's frame and the sender's small boxes.
QImage blankCard(PointMm shift, bool redBoxes) {
    QImage card(int(std::lround(kCardWidthMm * kDpi600)), int(std::lround(kCardHeightMm * kDpi600)),
                QImage::Format_RGB32);
    card.fill(QColor(250, 248, 242));
    if (!redBoxes)
        return card;
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on units are millimetres, so the pen widths and the font's pixel size of 4 are
    // millimetres too.
    p.scale(kDpi600, kDpi600);
    const QColor vermilion(222, 62, 46);
    p.setPen(QPen(vermilion, 0.35));
    for (const RectMm& b : kZipBoxes)
        p.drawRect(QRectF(b.left + shift.x, b.top + shift.y, b.width, b.height));
    p.setPen(QPen(vermilion, 0.3));
    p.drawRect(QRectF(6 + shift.x, 6 + shift.y, 22, 26)); // the stamp
    // The last four boxes stand 0.6 mm further right: box i = 3 starts at 6 + 12.6 + 0.6 = 19.2
    // mm.
    for (int i = 0; i < 7; ++i)                           // the sender's code
        p.drawRect(QRectF(6 + i * 4.2 + (i > 2 ? 0.6 : 0) + shift.x, 128 + shift.y, 3.6, 5.6));
    QFont f("IPAGothic");
    f.setPixelSize(4);
    p.setFont(f);
    p.setPen(vermilion);
    p.drawText(QPointF(33 + shift.x, 9.5 + shift.y), QString::fromUtf8("郵 便 は が き"));
    return card;
}

} // namespace

// Leaves sheet.pdf and sheet.png in the folder. The reason is written only on failure, so why must
// point to a string and keeps its old value on success.
QImage addressTestSheet600(const QString& folder, QString* why) {
    FakePlatform platform;
    MainForm form(platform, folder.toStdString());
    size_t items = 0;
    form.PROFILE_REC = readProfileItems(exampleFile("p.CFG"), items);
    platform.get("YUBINEDIT").setText(sj("１０２－８５７８"));
    platform.get("JUSYOEDIT").setText(sj("東京都千代田区飯田橋９－９－９"));
    platform.get("J1EDIT").setText(sj("ペンコ出版株式会社"));
    platform.get("J2EDIT").setText(sj("クイズ係"));
    const QString pdf = folder + "/sheet.pdf";
    const PageDecoration guides = [](QPainter& p, const PrintTarget& target, const QRectF& pageMm) {
        drawTestSheetGuides(p, target, true, pageMm);
    };
    // The guides are drawn by the PDF surface's decoration callback, not by this function.
    form.printTestSheet(CardSide::Address, makeQtPdfSurface(pdf.toStdString(), "IPAGothic", guides));
    QProcess render;
    render.start("pdftoppm", {"-r", "600", "-png", "-singlefile", pdf, folder + "/sheet"});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        *why = "pdftoppm failed: " + QString::fromLocal8Bit(render.readAllStandardError());
        return {};
    }
    QImage sheet(folder + "/sheet.png");
    if (sheet.isNull())
        *why = "no rendering of " + pdf;
    // A null image stays null through the conversion, which is how a missing rendering reaches the
    // caller.
    return sheet.convertToFormat(QImage::Format_RGB32);
}

QByteArray sheetPicture(const QImage& sheet600, const SheetShot& shot) {
    std::mt19937 random(shot.seed);
    QImage card = blankCard(shot.boxShift, shot.redBoxes);
    if (shot.marks) {
        // Ink darkens the paper: the sheet multiplies onto the card.
        QPainter p(&card);
        // What the printer does not reach stays paper.
        QImage page = sheet600;
        {
            // Painting detaches the page from the caller's sheet, which stays unchanged. The block
            // ends this painter before the page is drawn onto the card.
            QPainter clip(&page);
            const QRectF reach(shot.marginLeft * kDpi600, shot.marginTop * kDpi600,
                               (kCardWidthMm - shot.marginLeft - shot.marginRight) * kDpi600,
                               (kCardHeightMm - shot.marginTop - shot.marginBottom) * kDpi600);
            QPainterPath outside;
            outside.addRect(QRectF(page.rect()));
            QPainterPath inside;
            inside.addRect(reach);
            // White is neutral under Multiply, so these margins leave the card as it was. They are
            // cut in the page's own coordinates and therefore move with the print offset.
            clip.fillPath(outside.subtracted(inside), Qt::white);
        }
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(QPointF(shot.printOffset.x * kDpi600, shot.printOffset.y * kDpi600), page);
    }

    // The scene: a 300 dpi scan with the lid open, or a 4000 x 3000 photo on a table.
    const double pxPerMm = shot.photo ? 2350.0 / kCardHeightMm : 300 / 25.4;
    // The scan is 1393 x 1960 pixels around a card of about 1181 x 1748, which leaves room for the
    // shift of up to 40 pixels either way.
    const QSize size = shot.photo ? QSize(4000, 3000) : QSize(int(118 * 300 / 25.4), int(166 * 300 / 25.4));
    QImage scene(size, QImage::Format_RGB32);
    scene.fill(shot.photo ? QColor(118, 86, 62) : QColor(46, 46, 48));
    card = card.scaled(int(kCardWidthMm * pxPerMm), int(kCardHeightMm * pxPerMm), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    const double w = card.width(), h = card.height();
    std::uniform_real_distribution<double> jitter(-1, 1);
    const QPointF centre(size.width() / 2.0 + jitter(random) * (shot.photo ? 250 : 40),
                         size.height() / 2.0 + jitter(random) * (shot.photo ? 120 : 40));
    // The far (top) edge shorter by slant: the camera leans over the card.
    QPolygonF corners({QPointF(-w / 2 * (1 - shot.slant), -h / 2), QPointF(w / 2 * (1 - shot.slant), -h / 2),
                       QPointF(w / 2, h / 2), QPointF(-w / 2, h / 2)});
    // The corners are still centred on the origin here, so the card turns about its own middle;
    // the translation must come after.
    QTransform turn;
    turn.rotate(shot.rotationDeg);
    corners = turn.map(corners).translated(centre);
    QTransform t;
    // Both quads list their corners from the top left clockwise. If no mapping exists, the result
    // is an empty byte array.
    if (!QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}), corners, t))
        return {};
    {
        QPainter p(&scene);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(t);
        if (shot.card)
            p.drawImage(0, 0, card);
    }
    // The blur is given in millimetres and halved into a box radius: 0.3 mm in a scan is 0.3 *
    // 11.81 / 2 = 1.77, rounded to 2 pixels.
    blur(scene, int(std::lround(shot.blurMm * pxPerMm / 2)));

    // Uneven light across the picture, and the sensor's noise.
    // Noise drawn from a table of normal values, indexed by a cheap generator:
    // twelve million pixels would take seconds through std::normal_distribution.
    std::normal_distribution<double> grain(0, shot.noise);
    // The 65536 entries match the 0xFFFF mask below. Without noise the table takes no draws, so
    // the same seed then gives another light direction.
    std::vector<int> noise(1 << 16);
    for (int& n : noise)
        n = shot.noise > 0 ? int(std::lround(grain(random))) : 0;
    // The added 1 keeps seed 0 from starting the xorshift at zero, a state it would never leave.
    std::uint32_t state = shot.seed * 2654435761u + 1;
    const double angle = jitter(random) * M_PI;
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The span and start are the extent and the minimum of the projection onto the light's
    // direction, so the fraction below runs from 0 to 1 for any angle. Pointing left across 4000
    // pixels, start is -4000 and the right edge gets 0.
    const double span = std::abs(dx) * size.width() + std::abs(dy) * size.height();
    const double start = std::min(0.0, dx * size.width()) + std::min(0.0, dy * size.height());
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(scene.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Brightness in 256ths: with light 0.25 the far end has shade 192, and a level of 200
            // becomes 200 * 192 >> 8 = 150. Noise is added after shading, so it does not fade in
            // the dark part.
            const int shade = int(256 * (1 - shot.light * ((dx * x + dy * y - start) / span)));
            auto level = [&](int v) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                return std::clamp(((v * shade) >> 8) + noise[state & 0xFFFF], 0, 255);
            };
            row[x] = qRgb(level(qRed(row[x])), level(qGreen(row[x])), level(qBlue(row[x])));
        }
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(shot.jpegQuality);
    writer.write(scene);
    return bytes;
}

} // namespace penko::test
