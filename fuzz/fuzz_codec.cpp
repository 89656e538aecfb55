// The CP932 codec on arbitrary bytes against a plain reference on iconv that
// takes one byte or one pair (decoding) and one character (encoding) at a
// time: decoding gives valid UTF-8 with one "?" per byte CP932 does not
// take, encoding gives "?" per character it lacks after the JIS folds, and a
// round trip keeps the length, so fixed-width fields and printed columns keep
// their widths across the Qt edge.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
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

// One conversion of a whole small piece, or nothing when iconv refuses any of it.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
    static const iconv_t decoder = iconv_open("UTF-8", "CP932"), encoder = iconv_open("CP932", "UTF-8");
    const iconv_t cd = std::string_view(to) == "UTF-8" ? decoder : encoder;
    FUZZ_EXPECT(cd != reinterpret_cast<iconv_t>(-1) && std::string_view(from) != to);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[64];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char* dst = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    if (r == static_cast<size_t>(-1) || left != 0 || dst == buf)
        return false;
    out.append(buf, static_cast<size_t>(dst - buf));
    return true;
}

// A byte that CP932 takes alone, else the pair it leads, else one "?".
std::string referenceDecode(std::string_view in) {
    std::string out;
    for (size_t i = 0; i < in.size();) {
        if (convert("UTF-8", "CP932", in.substr(i, 1), out)) {
            i += 1;
        } else if (i + 1 < in.size() && convert("UTF-8", "CP932", in.substr(i, 2), out)) {
            i += 2;
        } else {
            out += '?';
            i += 1;
        }
    }
    return out;
}

// Strict UTF-8: one code point and its length, or 0 for a byte that starts none.
size_t decodeOne(std::string_view s, size_t i, uint32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Each character folded to its CP932 twin and converted alone; "?" for one
// CP932 lacks and for each byte that is not UTF-8.
std::string referenceEncode(std::string_view in) {
    static const std::pair<uint32_t, const char*> folds[] = {
        {0x301C, "\uFF5E"}, {0x2016, "\u2225"}, {0x2212, "\uFF0D"}, {0x00A2, "\uFFE0"},
        {0x00A3, "\uFFE1"}, {0x00AC, "\uFFE2"}, {0x2014, "\u2015"},
    };
    std::string out;
    for (size_t i = 0; i < in.size();) {
        uint32_t cp = 0;
        const size_t n = decodeOne(in, i, cp);
        if (n == 0) {
            out += '?';
            i += 1;
            continue;
        }
        std::string_view ch = in.substr(i, n);
        for (const auto& [from, to] : folds)
            if (cp == from)
                ch = to;
        if (!convert("CP932", "UTF-8", ch, out))
            out += '?';
        i += n;
    }
    return out;
}

void checkAgainstReference(std::string_view in) {
    const std::string utf8 = penko::codec::toUtf8(in);
    if (utf8 != referenceDecode(in)) {
        std::fprintf(stderr, "input %s decodes to %s, reference %s\n", penko::fuzz::hex(in).c_str(),
                     penko::fuzz::hex(utf8).c_str(), penko::fuzz::hex(referenceDecode(in)).c_str());
        FUZZ_EXPECT(!"decoding as the reference");
    }
    const std::string encoded = penko::codec::fromUtf8(in);
    if (encoded != referenceEncode(in)) {
        std::fprintf(stderr, "input %s encodes to %s, reference %s\n", penko::fuzz::hex(in).c_str(),
                     penko::fuzz::hex(encoded).c_str(), penko::fuzz::hex(referenceEncode(in)).c_str());
        FUZZ_EXPECT(!"encoding as the reference");
    }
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
        checkAgainstReference(std::string_view(buf, 1));
        for (int b = 0; b < 256; ++b) {
            buf[1] = static_cast<char>(b);
            checkRoundTrip(std::string_view(buf, 2));
            checkAgainstReference(std::string_view(buf, 2));
        }
    }
    std::fprintf(stderr, "codec: all 65792 inputs of one and two bytes keep their length and match the reference\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(in);
    checkAgainstReference(in);
    // The input read as UTF-8 too: every character gives at least one byte and
    // none gives more bytes than it had.
    const std::string fromRaw = penko::codec::fromUtf8(in);
    FUZZ_EXPECT(fromRaw.size() <= in.size());
    FUZZ_EXPECT(in.empty() == fromRaw.empty());
    return 0;
}
