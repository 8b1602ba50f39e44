// The keys the window's decisions name, as Windows codes them (the codes written out as the
// Windows headers give them).

#include "win32/key_names.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mc::win32 {
namespace {

TEST(KeyNames, FunctionKeysHaveTheirWindowsCodes) {
    EXPECT_EQ(virtualKey("F1"), 0x70u);
    EXPECT_EQ(virtualKey("F2"), 0x71u);
    EXPECT_EQ(virtualKey("F12"), 0x7Bu);
    EXPECT_EQ(virtualKey("F23"), 0x86u);
    EXPECT_EQ(virtualKey("F24"), 0x87u);
}

TEST(KeyNames, OtherNamesAreRefused) {
    for (const char* name : {"", "F", "F0", "F01", "F25", "F100", "G1", "f1", "F1a", "1"})
        EXPECT_THROW(virtualKey(name), std::invalid_argument) << name;
}

} // namespace
} // namespace mc::win32
