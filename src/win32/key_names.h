#pragma once
// The Windows key codes of keys named as the window's decisions name them (window/
// accessible_texts.h: kAboutKeyName), without the Windows headers, so tested everywhere.

#include <string_view>

namespace mc::win32 {

// The virtual key of "F1" to "F24" (VK_F1 0x70 to VK_F24 0x87); throws std::invalid_argument
// for another name.
unsigned virtualKey(std::string_view keyName);

} // namespace mc::win32
