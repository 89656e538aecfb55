#pragma once
// Parameterised rows named after their own `name` member, so a failure says
// which row failed and one row can be run alone with --gtest_filter.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace penko::test {

// A row's description as a test name: each run of characters other than
// ASCII letters and digits becomes one "_". gtest refuses two rows of one
// suite with the same name, so the descriptions must differ in those.
inline std::string rowIdentifier(std::string_view description) {
    std::string out;
    for (const char c : description) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out;
}

// A row's input text spelled out as a test name, for tables keyed by the text
// itself: letters, digits and "_" stay, every other byte becomes a word of its own
// ("12  " is 12_sp_sp, "-2.5" is minus_2_dot_5, a Shift-JIS byte x82).
inline std::string spelledIdentifier(std::string_view text) {
    if (text.empty())
        return "empty";
    std::string out;
    bool inWord = false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            if (!inWord && !out.empty())
                out += '_';
            out += c;
            inWord = true;
            continue;
        }
        static constexpr struct {
            char c;
            const char* word;
        } kWords[] = {
            {' ', "sp"},  {'-', "minus"}, {'+', "plus"}, {'.', "dot"},   {'&', "amp"},   {'$', "dollar"},
            {'%', "pct"}, {'#', "hash"},  {'=', "eq"},   {',', "comma"}, {':', "colon"}, {'\r', "CR"},
            {'\n', "LF"}, {'"', "quote"}, {'\\', "bs"},  {'~', "tilde"},
        };
        std::string word;
        for (const auto& w : kWords)
            if (w.c == c)
                word = w.word;
        if (word.empty()) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            word = std::string("x") + kHex[b >> 4] + kHex[b & 0xF];
        }
        if (!out.empty())
            out += '_';
        out += word;
        inWord = false;
    }
    return out;
}

// The name generators for INSTANTIATE_TEST_SUITE_P: RowName takes the row's
// `name` member, a description; SpelledBy<&Row::member> spells that text.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return rowIdentifier(info.param.name);
    }
};

template <auto Member>
struct SpelledBy {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return spelledIdentifier(info.param.*Member);
    }
};

} // namespace penko::test
