// The to-full-width conversion on arbitrary bytes, against a plain reading of
// its rules done in Unicode and encoded with the codec: double-byte characters
// unchanged, ASCII and half-width kana to their full-width forms, the sound
// marks merged into the kana before them, "■" for everything else.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "common/codec.h"
#include "common/sjis.h"
#include "fuzz_support.h"

namespace {

// 0xA1..0xDF in JIS X 0201 order.
constexpr std::u32string_view kKana = U"。「」、・ヲァィゥェォャュョッー"
                                      U"アイウエオカキクケコサシスセソタチツテト"
                                      U"ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

char32_t fullWidth(unsigned char b) {
    switch (b) {
    case ' ':
    case 0x7F:
    case 0xA0:
        return U'　';
    case '"':
        return U'”';
    case '\'':
        return U'’';
    case '\\':
        return U'￥';
    case '~':
        return U'￣';
    default:
        break;
    }
    if (b > 0x20 && b < 0x7F)
        return U'！' + (b - 0x21); // the full-width block follows ASCII's order
    if (b >= 0xA1 && b <= 0xDF)
        return kKana[b - 0xA1];
    return U'■';
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
    } else {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    s += static_cast<char>(0x80 | (c & 0x3F));
    return s;
}

const std::string& shiftJis(char32_t c) {
    static std::map<char32_t, std::string> cache;
    auto [it, fresh] = cache.try_emplace(c);
    if (fresh)
        it->second = penko::sj(utf8(c));
    return it->second;
}

std::string reference(std::string_view in) {
    std::string out;
    char32_t last = 0;      // the character a sound mark may still change
    unsigned char kana = 0; // the half-width kana it came from, or 0
    auto flush = [&] {
        if (last != 0)
            out += shiftJis(last);
        last = 0;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < in.size()) {
            flush();
            out += in.substr(i++, 2);
            kana = 0;
            continue;
        }
        const bool voiceable = (kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE);
        if (b == 0xDE && voiceable) {
            last += 1; // カ to ガ, ハ to バ
            kana = 0;
        } else if (b == 0xDF && kana >= 0xCA && kana <= 0xCE) {
            last += 2; // ハ to パ
            kana = 0;
        } else {
            flush();
            last = fullWidth(b);
            kana = b >= 0xA6 && b <= 0xDD ? b : 0;
        }
    }
    flush();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string got = penko::toFullWidth(in), want = reference(in);
    if (got != want) {
        std::fprintf(stderr, "input %s\n  got      %s\n  expected %s\n", penko::fuzz::hex(in).c_str(),
                     penko::fuzz::hex(got).c_str(), penko::fuzz::hex(want).c_str());
        FUZZ_EXPECT(!"full-width form as the conversion rules give it");
    }
    // Every output character is a double-byte one, so converting again changes nothing.
    FUZZ_EXPECT(penko::toFullWidth(got) == got);
    return 0;
}
