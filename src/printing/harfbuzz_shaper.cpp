/*
 * Shapes text with HarfBuzz and hands the result back in em. A factory builds a face from table
 * callbacks or from a font file, wraps it in a shaper and returns null when the face has no
 * glyphs. Columns and rows run through one shape method that differs only by direction and
 * features, and every measure is divided by the face's units per em.
 */
#include "printing/harfbuzz_shaper.h"

#include <hb.h>

#include "common/codec.h"

namespace penko {

// Decodes by way of UTF-8, as the lead byte there tells the length. For example E6 9D B1 has
// length 3: the lead gives 6, the next byte makes it 0x19D, the last 0x6771.
std::u32string codePoints(const std::string& cp932) {
    const std::string utf8 = codec::toUtf8(cp932);
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        // The size check keeps a sequence cut off at the end from reading past the string; i then
        // passes the end and the loop stops.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

namespace {

// Holds one reference to the face and one to the font for its whole life; shaping changes neither,
// so the methods can be const.
class HarfBuzzShaper final : public ColumnShaper {
public:
    // Takes ownership of face.
    explicit HarfBuzzShaper(hb_face_t* face) : m_face(face), m_font(hb_font_create(face)) {
        // A new HarfBuzz font is scaled to the face's units per em, so its extents and positions
        // come in those units and dividing by m_upem gives em.
        m_upem = static_cast<double>(hb_face_get_upem(face));
        hb_font_extents_t e{};
        hb_font_get_h_extents(m_font, &e);
        m_ascent = e.ascender / m_upem;
    }
    ~HarfBuzzShaper() override {
        hb_font_destroy(m_font);
        hb_face_destroy(m_face);
    }
    // A copy would release the same two handles a second time.
    HarfBuzzShaper(const HarfBuzzShaper&) = delete;
    HarfBuzzShaper& operator=(const HarfBuzzShaper&) = delete;

    // HarfBuzz answers a failed creation with an empty face rather than null, so the glyph count
    // is what tells.
    bool usable() const { return hb_face_get_glyph_count(m_face) > 0; }

    std::vector<ShapedGlyph> shapeColumn(const std::u32string& text) const override {
        return shape(text, HB_DIRECTION_TTB);
    }
    std::vector<ShapedGlyph> shapeRow(const std::u32string& text) const override {
        return shape(text, HB_DIRECTION_LTR);
    }
    double ascent() const override { return m_ascent; }

private:
    std::vector<ShapedGlyph> shape(const std::u32string& text, hb_direction_t direction) const {
        hb_buffer_t* buf = hb_buffer_create();
        // Added as UTF-32, each character's cluster is its index in text, which
        // ShapedGlyph::cluster relies on.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_set_direction(buf, direction);
        hb_buffer_set_script(buf, HB_SCRIPT_HAN);
        hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
        // TTB turns 'vert' on by itself; asked for here so the forms are certain.
        const bool column = direction == HB_DIRECTION_TTB;
        hb_feature_t features[2];
        hb_feature_from_string("vert", -1, &features[0]);
        hb_feature_from_string("vrt2", -1, &features[1]);
        hb_shape(m_font, buf, column ? features : nullptr, column ? 2 : 0);
        unsigned n = 0;
        // Both arrays belong to the buffer, so their values are copied out before it is destroyed.
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        std::vector<ShapedGlyph> out;
        out.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            ShapedGlyph g;
            g.glyph = info[i].codepoint;
            g.cluster = info[i].cluster;
            // HarfBuzz's Y grows upwards; a column's advance is negative.
            g.advance = (column ? -pos[i].y_advance : pos[i].x_advance) / m_upem;
            g.dx = pos[i].x_offset / m_upem;
            g.dy = -pos[i].y_offset / m_upem;
            hb_codepoint_t nominal = 0;
            // Compares the shaped glyph with the one the face maps the character to by itself; a
            // character the face does not map leaves the flag false.
            g.vertical = g.cluster < text.size() && hb_font_get_nominal_glyph(m_font, text[g.cluster], &nominal) &&
                         nominal != g.glyph;
            out.push_back(g);
        }
        hb_buffer_destroy(buf);
        return out;
    }

    hb_face_t* m_face;
    hb_font_t* m_font;
    double m_upem = 1000;
    double m_ascent = 0.88;
};

// HarfBuzz calls this for each table it needs. The bytes sit in a heap string that the blob
// deletes when its last reference goes; an empty table makes no blob, so its string is deleted
// here.
hb_blob_t* tableBlob(hb_face_t*, hb_tag_t tag, void* user) {
    auto* tables = static_cast<FontTableFn*>(user);
    auto* data = new std::string((*tables)(tag));
    if (data->empty()) {
        delete data;
        return nullptr;
    }
    return hb_blob_create(data->data(), static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY, data,
                          [](void* p) { delete static_cast<std::string*>(p); });
}

std::shared_ptr<const ColumnShaper> usableOrNull(std::shared_ptr<HarfBuzzShaper> s) {
    return s->usable() ? s : nullptr;
}

} // namespace

// The table function moves to the heap because HarfBuzz may ask for tables long after this
// returns; the face frees it when it is itself destroyed.
std::shared_ptr<const ColumnShaper> makeHarfBuzzShaper(FontTableFn tables) {
    auto* owned = new FontTableFn(std::move(tables));
    hb_face_t* face = hb_face_create_for_tables(tableBlob, owned, [](void* p) { delete static_cast<FontTableFn*>(p); });
    return usableOrNull(std::make_shared<HarfBuzzShaper>(face));
}

std::shared_ptr<const ColumnShaper> makeHarfBuzzShaperFromFile(const std::string& path) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return nullptr;
    hb_face_t* face = hb_face_create(blob, 0);
    // The face keeps its own reference to the blob, so this one can go at once.
    hb_blob_destroy(blob);
    return usableOrNull(std::make_shared<HarfBuzzShaper>(face));
}

} // namespace penko
