#pragma once
// The message boxes, with the German texts of the platform's edition whatever the system's
// language. Each is modal to its owner (nullptr while no window of the program is visible) and
// centred on the screen.

#include "window/window_view.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace mc::win32 {

// "Warnung", warning icon, one "OK". Enter, Escape and "OK" answer Ok; the close box Closed.
WarningAnswer warningOk(HWND owner, const std::wstring& text);

// The overwrite question: "Warnung", warning icon, "&Ja", "&Nein", "Abbrechen", "&Alle Nein",
// "A&lle Ja" in this order, Ja the default. Escape and the close box answer Cancel.
Answer askOverwrite(HWND owner, const std::wstring& text);

// The program's error box: title "MarrowgateCircuiteer", error icon, the text, one "OK".
void showError(HWND owner, const std::wstring& title, const std::wstring& text);

} // namespace mc::win32
