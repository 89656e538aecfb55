#include "common/codec.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace penko::codec {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as possible; returns the bytes consumed. On a stop
    // (invalid or incomplete input) the caller decides what to do with the rest.
    size_t run(std::string_view in, std::string& out, int& err) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        char buf[1024];
        err = 0;
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                err = errno;
                break;
            }
        }
        return in.size() - left;
    }

private:
    iconv_t m_cd;
};

// The length of the UTF-8 sequence at s[i], or 1 for a byte that starts no
// well-formed one (an overlong form, a surrogate, past U+10FFFF), so that each
// such byte costs one "?" and no valid character after it is swallowed.
size_t utf8Length(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80                 ? 1
                     : c >= 0xC2 && c <= 0xDF ? 2
                     : c >= 0xE0 && c <= 0xEF ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4
                                              : 1;
    if (n == 1 || i + n > s.size())
        return 1;
    uint32_t cp = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 1;
        cp = cp << 6 | (t & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 1;
    return n;
}

std::string_view foldJis(std::string_view ch) {
    // JIS-style code points -> the CP932 twins of the same glyph.
    struct Fold {
        std::string_view from, to;
    };
    static constexpr Fold folds[] = {
        {"\u301C", "\uFF5E"}, {"\u2016", "\u2225"}, {"\u2212", "\uFF0D"}, {"\u00A2", "\uFFE0"},
        {"\u00A3", "\uFFE1"}, {"\u00AC", "\uFFE2"}, {"\u2014", "\u2015"},
    };
    for (const auto& f : folds)
        if (ch == f.from)
            return f.to;
    return ch;
}

} // namespace

std::string toUtf8(std::string_view in) {
    thread_local Iconv cd("UTF-8", "CP932");
    std::string out;
    out.reserve(in.size() * 3 / 2);
    while (!in.empty()) {
        int err = 0;
        size_t used = cd.run(in, out, err);
        in.remove_prefix(used);
        if (err == 0)
            break;
        // A lone lead byte at the end or an invalid pair: one "?" for one byte.
        out.push_back('?');
        in.remove_prefix(1);
    }
    return out;
}

namespace {

// One UTF-8 character onto out as CP932; false when CP932 lacks it.
bool encodeOne(std::string_view ch, std::string& out) {
    thread_local Iconv cd("CP932", "UTF-8");
    std::string_view folded = foldJis(ch);
    int err = 0;
    const size_t before = out.size();
    cd.run(folded, out, err);
    if (err != 0 || out.size() == before) {
        out.resize(before);
        return false;
    }
    return true;
}

} // namespace

std::string fromUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    // Fast path for ASCII; iconv only for the rest, one character at a time
    // so that a character it refuses costs one "?" and no more.
    while (i < in.size()) {
        size_t n = utf8Length(in, i);
        std::string_view ch = in.substr(i, n);
        if (n == 1 && static_cast<unsigned char>(ch[0]) < 0x80)
            out.push_back(ch[0]);
        else if (!encodeOne(ch, out))
            out.push_back('?');
        i += n;
    }
    return out;
}

std::optional<std::string> firstUnencodable(std::string_view in) {
    std::string scratch;
    for (size_t i = 0; i < in.size();) {
        const size_t n = utf8Length(in, i);
        const std::string_view ch = in.substr(i, n);
        if (!(n == 1 && static_cast<unsigned char>(ch[0]) < 0x80) && !encodeOne(ch, scratch))
            return std::string(ch);
        i += n;
    }
    return std::nullopt;
}

} // namespace penko::codec
