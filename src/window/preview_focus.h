#pragma once
// Where the keyboard goes in the preview window as a page shows. A page may disable the step
// button that has the focus ("Next >" on the last track); a disabled control takes no keys,
// so the focus must move before the button is disabled, or Escape, Tab, Enter and Space all
// stop working.

namespace mc {

// The places in the preview that take the keyboard: the two step buttons, and the window
// itself, which takes Escape and Tab when neither button is enabled.
enum class PreviewFocus { Previous, Next, Window };

// The focus once a page shows with "< Previous" enabled when `canGoBack` and "Next >" when
// `canGoOn`, for the focus `had` before it: a button the page keeps enabled keeps the focus;
// one it disables hands it to the other button when that is enabled, else to the window; the
// window keeps it. The window opens with the focus as "Next >" had it.
PreviewFocus previewFocusAfter(PreviewFocus had, bool canGoBack, bool canGoOn);

} // namespace mc
