#pragma once
// The test sheet measured on a photo or a scan of the card it was printed
// on: where the card is, where its own red postal-code boxes stand, and where
// the printer put the sheet's marks, all in millimetres of the card.
#include <array>
#include <cstddef>
#include <vector>

namespace penko::photo {

// Millimetres from the card's top-left corner (address side, portrait),
// or pixels of the picture where said so.
struct Point {
    double x = 0, y = 0;
};
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};
// One black stroke of the sheet as PENKO printed it, with no offset.
struct Stroke {
    Point from, to;
    double widthMm = 0.1;
};
// One of the scales on the page's edges: its spine runs from the edge
// inward lengthMm, at alongMm on its edge (X for the top and the bottom edge,
// Y for the sides). They are printed without the printer's offset, and a
// printer prints them from where it starts to print.
enum class Edge { Top, Bottom, Left, Right };
struct EdgeSpine {
    Edge edge;
    double alongMm = 0, lengthMm = 8;
};
struct SheetMarks {
    std::vector<Stroke> strokes;
    // Where the card's own red boxes stand on a card that keeps its size.
    std::vector<Box> cardBoxes;
    std::vector<EdgeSpine> edgeSpines;
    // The offset the sheet was printed with, where known: the edge scales
    // stand that much further off the marks than PENKO drew them.
    Point printedOffsetMm;
};

// The picture's pixels: rows of width x 3 bytes (red, green, blue), stride
// bytes apart.
struct Picture {
    int width = 0, height = 0;
    const unsigned char* rgb = nullptr;
    std::size_t stride = 0;
};

enum class Failure { None, NoCard, NoBoxes, NoMarks };

struct Reading {
    Failure failure = Failure::None;
    // How far the print stands right of and below the card's own boxes.
    Point offsetMm;
    // The print and the card's boxes, each against where PENKO placed them.
    Point printShiftMm, boxShiftMm;
    // How much longer across the printer made the sheet than PENKO drew it
    // (0.004 is 0.4 % longer); 0 when it could not be told.
    double stretchX = 0;
    // For each edge spine (in the order given), how far in from the card's
    // edge its ink begins, in mm of the card; -1 where it was not found.
    std::vector<double> edgeInkMm;
    // How well the boxes and the marks matched what was looked for (-1 to 1).
    double boxMatch = 0, markMatch = 0;
    // The card's corners in the picture: top-left, top-right, bottom-right,
    // bottom-left of the address side, upright.
    std::array<Point, 4> cardCorners{};
    // The card's millimetres to the picture's pixels (a 3 x 3 homography,
    // row by row).
    std::array<double, 9> cardToPicture{};
    Point toPicture(Point mm) const {
        const auto& h = cardToPicture;
        const double w = h[6] * mm.x + h[7] * mm.y + h[8];
        if (w == 0)
            return {};
        return {(h[0] * mm.x + h[1] * mm.y + h[2]) / w, (h[3] * mm.x + h[4] * mm.y + h[5]) / w};
    }
};

// Finds the card, its boxes and the sheet's marks. A failure says which of
// the three could not be found; nothing else of the reading is then valid
// (but the card's corners, where the card was found).
Reading readTestSheet(const Picture& picture, const SheetMarks& marks);

} // namespace penko::photo
