// A GoogleTest check that something fails with the conversion error the user
// would see for a given text.
#pragma once

#include "calc/convert.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// Whether `action` throws calc::EConvertError for exactly `text`, with the
// message "'<text>' は整数ではありません". Use as
// EXPECT_TRUE(ThrowsConvertError([&] { ... }, "25a")).
template <typename Action>
testing::AssertionResult ThrowsConvertError(Action &&action, std::string_view text)
{
    const std::string message = "'" + std::string(text) + "' は整数ではありません";
    try {
        std::forward<Action>(action)();
    } catch (const calc::EConvertError &error) {
        if (error.text() != text)
            return testing::AssertionFailure() << "the error names '" << error.text() << "', not '" << text << "'";
        if (error.message() != message)
            return testing::AssertionFailure() << "the message is \"" << error.message() << "\", not \"" << message
                                               << '"';
        return testing::AssertionSuccess();
    } catch (const std::exception &other) {
        return testing::AssertionFailure() << "threw another exception: " << other.what();
    }
    return testing::AssertionFailure() << "threw nothing where '" << text << "' should fail";
}

} // namespace testsupport
