/*
 * Turns the tests' result values into text for gtest's failure messages. The text values in them
 * go through shown(), which quotes and escapes them, and a PrintSide is written by handing each of
 * its steps to the PrintStep overload.
 */
#include "support/printers.h"

#include <cstdio>

#include "common/codec.h"

namespace penko {

namespace test {

std::string shown(std::string_view cp932) {
    const std::string utf8 = codec::toUtf8(cp932);
    std::string out = "\"";
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass the b < 0x20
        // test, so Japanese text would come out as hex escapes.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    out += "\"";
    // Converting back exposes what the conversion lost: a lone byte 82 shows as "?", which
    // converts back to 3F, so the result is "?" (bytes 82). The dump covers the whole text, not
    // just the bad bytes.
    if (codec::fromUtf8(utf8) != cp932) {
        out += " (bytes";
        for (const char c : cp932) {
            char hex[8];
            // Without the cast a signed char would be sign-extended, and 82 would print as
            // FFFFFF82, cut short by the buffer.
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
            out += hex;
        }
        out += ")";
    }
    return out;
}

} // namespace test

void PrintTo(const SetteiResult& r, std::ostream* os) {
    using Field = std::optional<std::string> SetteiResult::*;
    static constexpr std::pair<const char*, Field> fields[] = {
        {"YUBINEDIT", &SetteiResult::YUBINEDIT}, {"JUSYOEDIT", &SetteiResult::JUSYOEDIT},
        {"J1EDIT", &SetteiResult::J1EDIT},       {"J2EDIT", &SetteiResult::J2EDIT},
        {"J3EDIT", &SetteiResult::J3EDIT},       {"EDIT7", &SetteiResult::EDIT7},
        {"EDIT8", &SetteiResult::EDIT8},         {"EDIT9", &SetteiResult::EDIT9},
        {"ITEM_SET", &SetteiResult::ITEM_SET},   {"TEXT5", &SetteiResult::TEXT5},
        {"message", &SetteiResult::message},
    };
    // Only what the text set: an unset field and an empty one then differ.
    *os << "{";
    for (const auto& [name, member] : fields)
        if (r.*member)
            *os << "\n  " << name << " = " << test::shown(*(r.*member));
    // Zero toggles are left out like an unset field, so a default result prints as "{ nothing set
    // }" on one line.
    if (r.answerToggles != 0)
        *os << "\n  answerToggles = " << r.answerToggles;
    *os << (r == SetteiResult{} ? " nothing set }" : "\n}");
}

void PrintTo(const EntryCut& c, std::ostream* os) {
    *os << "{ text " << test::shown(c.text) << ", line " << c.line << ", end " << c.end << ", offset ";
    // npos is spelled out because its numeric value is a huge number that hides the meaning.
    if (c.offset == std::string_view::npos)
        *os << "npos";
    else
        *os << c.offset;
    *os << " }";
}

void PrintTo(const PrintStep& s, std::ostream* os) {
    switch (s.kind) {
    case PrintStep::FontSize:
        *os << "size " << s.size;
        break;
    case PrintStep::EmptyLine:
        *os << "empty";
        break;
    case PrintStep::Line:
        *os << "line";
        // Each text is quoted on its own, so "ab" "c" and "a" "bc" stay distinct in a failure.
        for (const auto& t : s.texts)
            *os << " " << test::shown(t);
        break;
    case PrintStep::Glyphs:
        *os << "glyphs";
        for (const auto& g : s.glyphs)
            *os << " " << test::shown(g.text) << "@" << g.left << "," << g.baseline;
        break;
    }
}

void PrintTo(const PrintSide& s, std::ostream* os) {
    *os << "{ first size " << s.initialFontSize;
    for (const PrintStep& step : s.steps) {
        *os << "\n  ";
        // Steps keep their order, one to a line, so two sides can be compared line by line.
        PrintTo(step, os);
    }
    *os << "\n}";
}

} // namespace penko
