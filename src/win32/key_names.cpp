/*
 * Turns a function key's name into its virtual key code by reading the number after the "F".
 */
#include "key_names.h"

#include <stdexcept>
#include <string>

namespace mc::win32 {

namespace {

constexpr unsigned kVirtualKeyF1 = 0x70; // VK_F1; VK_F2 to VK_F24 follow it
constexpr unsigned kFunctionKeys = 24;

} // namespace

unsigned virtualKey(std::string_view keyName) {
    const auto refuse = [&] { return std::invalid_argument("key name: " + std::string(keyName)); };
    // Only a capital "F" is taken, and a leading zero is refused, so "F01" is no name for F1.
    if (keyName.size() < 2 || keyName.size() > 3 || keyName[0] != 'F' || keyName[1] == '0')
        throw refuse();
    unsigned number = 0;
    for (const char digit : keyName.substr(1)) {
        if (digit < '0' || digit > '9')
            throw refuse();
        number = number * 10 + static_cast<unsigned>(digit - '0');
    }
    if (number < 1 || number > kFunctionKeys)
        throw refuse();
    // "F12" gives 0x70 + 12 - 1 = 0x7B.
    return kVirtualKeyF1 + number - 1;
}

} // namespace mc::win32
