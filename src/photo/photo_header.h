#pragma once
// What a picture file says of itself before anything is decoded: its kind
// and its size in pixels, so that a huge or foreign picture is refused from
// its first bytes.
#include <cstdint>
#include <string_view>

namespace penko::photo {

enum class PictureKind { Unknown, Png, Jpeg, Heic };

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    // 0 when the header ends before it names the size.
    std::uint32_t width = 0, height = 0;
    std::uint64_t pixels() const { return std::uint64_t(width) * height; }
};

// The largest picture PENKO decodes: a 48-megapixel phone photo fits, a
// 30,000 x 30,000 picture that would take gigabytes does not.
inline constexpr std::uint64_t kMaxPicturePixels = 50'000'000;

// Reads the kind and the size from the file's first bytes (a PNG's IHDR, a
// JPEG's first frame header, a HEIF brand). Never reads past bytes.
PictureHeader readPictureHeader(std::string_view bytes);

} // namespace penko::photo
