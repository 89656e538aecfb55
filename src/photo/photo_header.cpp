#include "photo/photo_header.h"

namespace penko::photo {

namespace {

std::uint32_t be16(std::string_view b, size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t be32(std::string_view b, size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }

PictureHeader png(std::string_view b) {
    PictureHeader h{PictureKind::Png};
    // Signature (8), then the IHDR chunk: length (4), "IHDR", width, height.
    if (b.size() >= 24 && b.substr(12, 4) == "IHDR") {
        h.width = be32(b, 16);
        h.height = be32(b, 20);
    }
    return h;
}

bool isFrameHeader(std::uint8_t marker) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureHeader jpeg(std::string_view b) {
    PictureHeader h{PictureKind::Jpeg};
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF)
            return h; // not a marker where one must stand
        const std::uint8_t marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return h; // the picture's data begins (or ends) before any frame header
        const std::uint32_t length = be16(b, at + 2);
        if (length < 2)
            return h;
        if (isFrameHeader(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (at + 9 <= b.size()) {
                h.height = be16(b, at + 5);
                h.width = be16(b, at + 7);
            }
            return h;
        }
        at += 2 + length;
    }
    return h;
}

bool isHeif(std::string_view b) {
    if (b.size() < 12 || b.substr(4, 4) != "ftyp")
        return false;
    for (std::string_view brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif"})
        if (b.substr(8, 4) == brand)
            return true;
    return false;
}

} // namespace

PictureHeader readPictureHeader(std::string_view b) {
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return png(b);
    if (b.size() >= 3 && std::uint8_t(b[0]) == 0xFF && std::uint8_t(b[1]) == 0xD8 && std::uint8_t(b[2]) == 0xFF)
        return jpeg(b);
    if (isHeif(b))
        return {PictureKind::Heic};
    return {};
}

} // namespace penko::photo
