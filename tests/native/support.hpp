// Small helpers shared by the native tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <velmora/time.hpp>

namespace velmora_test {

// Runs f and checks that it throws exactly std::invalid_argument with message.
inline void expect_invalid(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(typeid(e), typeid(std::invalid_argument));
        EXPECT_EQ(std::string(e.what()), message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception type, message: " << e.what();
    }
}

// Bitwise equality, so that 0.0 and -0.0 are told apart.
inline bool same_bits(const velmora::Offset3& a, const velmora::Offset3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace velmora_test
