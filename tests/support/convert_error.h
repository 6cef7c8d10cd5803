// A GoogleTest check that something fails with the conversion error the user
// would see for a given text.
#pragma once

#include "calc/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// Whether `action` throws calc::EConvertError with the message
// "'<text>' は整数ではありません", which quotes `text` as it is. For a plain
// text only: one of at most 64 bytes without control characters, which the
// message neither shortens nor changes. Use as
// EXPECT_TRUE(ThrowsConvertError([&] { ... }, "25a")).
template <typename Action>
testing::AssertionResult ThrowsConvertError(Action &&action, std::string_view text)
{
    const bool plain = text.size() <= 64 && std::none_of(text.begin(), text.end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                       });
    if (!plain) return testing::AssertionFailure() << "'" << text << "' is no plain text: the message quotes it changed";
    const std::string message = "'" + std::string(text) + "' は整数ではありません";
    try {
        std::forward<Action>(action)();
    } catch (const calc::EConvertError &error) {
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
