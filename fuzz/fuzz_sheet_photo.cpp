// The photo reader on pictures of a card with a test sheet printed on it,
// drawn here by a renderer of its own (it shares only the card's geometry
// with the reader). The first byte chooses: a picture made from the bytes
// that follow (the print's and the boxes' offsets, the turn, the size, the
// slant, the blur, the light, the noise and a thumb over the card's foot),
// which must be refused or read to within 0.5 mm; or the bytes themselves as
// pixels, which are no card and must be refused. Every input also goes
// through the picture header reader.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "photo/photo_header.h"
#include "photo/sheet_photo.h"
#include "printing/card_geometry.h"

using namespace penko;

namespace {

// The bytes as numbers in a range, 0 past their end.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    double in(double lo, double hi) { return lo + (hi - lo) * (next() / 255.0); }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct Mark {
    double x0, y0, x1, y1, half; // mm, and half the stroke's width
};

// The sheet's marks near the boxes: a cross at each box's centre, and at
// boxes 1 and 7 a tick every 0.5 mm over 3 mm either side of the box's left
// and top edges (ticks on whole millimetres longer).
std::vector<Mark> sheetMarks() {
    std::vector<Mark> m;
    for (const RectMm& b : kZipBoxes) {
        m.push_back({b.centreX() - 1, b.centreY(), b.centreX() + 1, b.centreY(), 0.05});
        m.push_back({b.centreX(), b.centreY() - 1, b.centreX(), b.centreY() + 1, 0.05});
    }
    for (const RectMm* b : {&kZipBoxes[0], &kZipBoxes[6]})
        for (int i = -6; i <= 6; ++i) {
            const double x = b->left - i * 0.5, y = b->top - i * 0.5;
            const bool whole = i % 2 == 0;
            m.push_back({x, b->bottom() - (whole ? 1.8 : 1.2), x, b->bottom() - 0.3, 0.05});
            m.push_back({b->left + 0.2, y, b->left + (whole ? 1.6 : 1.1), y, 0.05});
        }
    return m;
}

double segmentDistance(const Mark& s, double x, double y) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

constexpr double kCardPx = 8; // the card drawn at 8 pixels per millimetre

// The card with its boxes (moved by box) and the marks (moved by print), RGB.
std::vector<uint8_t> drawCard(double printX, double printY, double boxX, double boxY) {
    const int w = int(kCardWidthMm * kCardPx), h = int(kCardHeightMm * kCardPx);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 250;
        rgb[i + 1] = 247;
        rgb[i + 2] = 240;
    }
    auto paint = [&](const Mark& s, double dx, double dy, uint8_t r, uint8_t g, uint8_t b) {
        const Mark m{s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy, s.half};
        const int x0 = std::max(0, int((std::min(m.x0, m.x1) - 1) * kCardPx));
        const int x1 = std::min(w - 1, int((std::max(m.x0, m.x1) + 1) * kCardPx));
        const int y0 = std::max(0, int((std::min(m.y0, m.y1) - 1) * kCardPx));
        const int y1 = std::min(h - 1, int((std::max(m.y0, m.y1) + 1) * kCardPx));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double d = segmentDistance(m, (x + 0.5) / kCardPx, (y + 0.5) / kCardPx);
                const double cover = std::clamp(0.5 + (m.half - d) * kCardPx, 0.0, 1.0);
                if (cover <= 0)
                    continue;
                uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
                p[0] = uint8_t(p[0] * (1 - cover) + r * cover);
                p[1] = uint8_t(p[1] * (1 - cover) + g * cover);
                p[2] = uint8_t(p[2] * (1 - cover) + b * cover);
            }
    };
    for (const RectMm& b : kZipBoxes) {
        const double l = b.left, t = b.top, r = b.right(), bo = b.bottom();
        for (const Mark& e :
             {Mark{l, t, r, t, 0.18}, Mark{r, t, r, bo, 0.18}, Mark{r, bo, l, bo, 0.18}, Mark{l, bo, l, t, 0.18}})
            paint(e, boxX, boxY, 222, 62, 46);
    }
    for (const Mark& m : sheetMarks())
        paint(m, printX, printY, 20, 20, 24);
    return rgb;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    photo::readPictureHeader(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size == 0)
        return 0;
    photo::SheetMarks marks;
    for (const Mark& m : sheetMarks())
        marks.strokes.push_back({{m.x0, m.y0}, {m.x1, m.y1}, 2 * m.half});
    for (const RectMm& b : kZipBoxes)
        marks.cardBoxes.push_back({b.left, b.top, b.width, b.height});

    if (data[0] % 2) {
        // The bytes as the pixels of a picture of their own width: no card.
        const int width = 64 + data[0] % 97;
        const size_t rowBytes = size_t(width) * 3;
        const int height = std::max<int>(64, int((size - 1) / rowBytes));
        std::vector<uint8_t> pixels(rowBytes * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = size > 1 ? data[1 + i % (size - 1)] : 0;
        const photo::Reading r = photo::readTestSheet({width, height, pixels.data(), rowBytes}, marks);
        if (r.failure == photo::Failure::None) {
            std::fprintf(stderr, "a picture of bytes was read as a sheet\n");
            std::abort();
        }
        return 0;
    }

    Bytes b(data + 1, size - 1);
    const double printX = b.in(-3, 3), printY = b.in(-3, 3), boxX = b.in(-1.5, 1.5), boxY = b.in(-1.5, 1.5);
    const double turn = b.in(-20, 20) * M_PI / 180 + (b.next() % 2 ? M_PI : 0);
    const double pxPerMm = b.in(5, 9);
    const double slant = b.in(0, 0.12);
    const int blur = b.next() % 3;
    const double light = b.in(0, 0.4);
    const int noise = b.next() % 12;
    const bool thumb = b.next() % 4 == 0;
    const std::vector<uint8_t> card = drawCard(printX, printY, boxX, boxY);
    const int cw = int(kCardWidthMm * kCardPx), ch = int(kCardHeightMm * kCardPx);

    // The scene: the card on a dark table, turned about its centre, its top
    // edge narrower by the slant.
    const int W = int(std::ceil((kCardWidthMm + kCardHeightMm) * pxPerMm * 0.8)) + 40;
    const int H = W;
    std::vector<uint8_t> scene(size_t(W) * H * 3);
    const double c = std::cos(turn), s = std::sin(turn);
    uint32_t state = 2463534242u ^ uint32_t(size);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Picture -> card millimetres: undo the turn, then the slant.
            const double px = (x - W / 2.0) / pxPerMm, py = (y - H / 2.0) / pxPerMm;
            const double ux = c * px + s * py, uy = -s * px + c * py;
            const double v = uy + kCardHeightMm / 2; // 0 at the top edge
            const double narrow = 1 - slant * (1 - v / kCardHeightMm);
            const double mx = ux / narrow + kCardWidthMm / 2, my = v;
            uint8_t* p = &scene[(size_t(y) * W + x) * 3];
            double r = 70, g = 58, bl = 52;
            if (mx >= 0 && my >= 0 && mx < kCardWidthMm && my < kCardHeightMm) {
                const int cx = std::min(cw - 1, int(mx * kCardPx)), cy = std::min(ch - 1, int(my * kCardPx));
                const uint8_t* q = &card[(size_t(cy) * cw + cx) * 3];
                r = q[0], g = q[1], bl = q[2];
                if (thumb && my > 120 && mx > 30 && mx < 70)
                    r = 205, g = 160, bl = 140;
            }
            const double shade = 1 - light * (double(x) / W);
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            const int n = noise ? int(state % (2 * noise + 1)) - noise : 0;
            p[0] = uint8_t(std::clamp(int(r * shade) + n, 0, 255));
            p[1] = uint8_t(std::clamp(int(g * shade) + n, 0, 255));
            p[2] = uint8_t(std::clamp(int(bl * shade) + n, 0, 255));
        }
    for (int pass = 0; pass < blur; ++pass) // a 3 x 3 box, once or twice
        for (int y = 1; y + 1 < H; ++y)
            for (int x = 1; x + 1 < W; ++x)
                for (int k = 0; k < 3; ++k) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += scene[(size_t(y + dy) * W + x + dx) * 3 + k];
                    scene[(size_t(y) * W + x) * 3 + k] = uint8_t(sum / 9);
                }

    const photo::Reading r = photo::readTestSheet({W, H, scene.data(), size_t(W) * 3}, marks);
    if (r.failure != photo::Failure::None)
        return 0;
    const double ex = printX - boxX, ey = printY - boxY;
    if (std::abs(r.offsetMm.x - ex) > 0.5 || std::abs(r.offsetMm.y - ey) > 0.5) {
        std::fprintf(stderr, "read %.3f %.3f for %.3f %.3f\n", r.offsetMm.x, r.offsetMm.y, ex, ey);
        std::abort();
    }
    return 0;
}
