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

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return rowIdentifier(info.param.name);
    }
};

} // namespace penko::test
