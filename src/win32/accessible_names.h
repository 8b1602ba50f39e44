#pragma once
// A form's control named for a screen reader by the standard means: the control answers
// WM_GETOBJECT(OBJID_CLIENT) with the system's own IAccessible of it, which says the name and
// description the form's accessible texts give (window/accessible_texts.h) where they give
// one, and the system's (the caption) otherwise. A picture is a graphic, a rule a separator,
// the About box's link a link.

#include "window/form_layout.h"

#include <windows.h>

namespace mc::win32 {

// Gives `window`, made for `control`, its accessible texts in the program's language of now.
void nameForScreenReaders(HWND window, const form::Control& control);

} // namespace mc::win32
