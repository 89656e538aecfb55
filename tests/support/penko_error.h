#pragma once
// EXPECT_PENKO_ERROR(statement, code, textHas[, whereHas]): the statement
// throws penko::Error with that code, its text holding textHas and its place
// whereHas (Shift-JIS; "" for any). A failure shows what was thrown, in UTF-8.
#include <gtest/gtest.h>

#include <exception>
#include <string_view>

#include "common/codec.h"
#include "common/error.h"

namespace penko::test {

template <class Statement>
::testing::AssertionResult throwsPenkoError(Statement&& statement, int code, std::string_view textHas,
                                            std::string_view whereHas = {}) {
    const auto expected = [&] {
        return " (expected Error " + std::to_string(code) + " with \"" + codec::toUtf8(textHas) + "\" at \"" +
               codec::toUtf8(whereHas) + "\")";
    };
    try {
        statement();
    } catch (const Error& e) {
        if (e.code() == code && e.text().find(textHas) != std::string::npos &&
            e.where().find(whereHas) != std::string::npos)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "threw Error " << e.code() << " \"" << codec::toUtf8(e.text())
                                             << "\" at \"" << codec::toUtf8(e.where()) << "\"" << expected();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw " << e.what() << " instead" << expected();
    }
    return ::testing::AssertionFailure() << "threw nothing" << expected();
}

} // namespace penko::test

#define EXPECT_PENKO_ERROR(statement, ...)                                                                             \
    EXPECT_TRUE(::penko::test::throwsPenkoError([&] { statement; }, __VA_ARGS__)) << #statement
