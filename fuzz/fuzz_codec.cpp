// The CP932 codec on arbitrary bytes: decoding gives valid UTF-8, and encoding
// that again gives back exactly as many bytes as went in, so the fixed-width
// fields and the printed columns keep their widths across the Qt edge.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/codec.h"
#include "fuzz_support.h"

namespace {

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (c & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

void checkRoundTrip(std::string_view in) {
    const std::string utf8 = penko::codec::toUtf8(in);
    if (!validUtf8(utf8)) {
        std::fprintf(stderr, "input %s decodes to invalid UTF-8 %s\n", penko::fuzz::hex(in).c_str(),
                     penko::fuzz::hex(utf8).c_str());
        FUZZ_EXPECT(!"decoded text is valid UTF-8");
    }
    const std::string back = penko::codec::fromUtf8(utf8);
    if (back.size() != in.size()) {
        std::fprintf(stderr, "input %s -> UTF-8 %s -> %s\n", penko::fuzz::hex(in).c_str(),
                     penko::fuzz::hex(utf8).c_str(), penko::fuzz::hex(back).c_str());
        FUZZ_EXPECT(!"decode then encode keeps the length");
    }
}

} // namespace

// Every input of one and two bytes (256 + 65,536), once per run before the
// fuzzing starts: few enough to try them all.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char buf[2];
    for (int a = 0; a < 256; ++a) {
        buf[0] = static_cast<char>(a);
        checkRoundTrip(std::string_view(buf, 1));
        for (int b = 0; b < 256; ++b) {
            buf[1] = static_cast<char>(b);
            checkRoundTrip(std::string_view(buf, 2));
        }
    }
    std::fprintf(stderr, "codec: all 65792 inputs of one and two bytes keep their length\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(in);
    // The input read as UTF-8 too: every character gives at least one byte and
    // none gives more bytes than it had.
    const std::string fromRaw = penko::codec::fromUtf8(in);
    FUZZ_EXPECT(fromRaw.size() <= in.size());
    FUZZ_EXPECT(in.empty() == fromRaw.empty());
    return 0;
}
