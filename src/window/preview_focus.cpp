/*
 * Tries the button that had the focus, then the other one, then the window, so the result is never
 * a button the new page disables.
 */
#include "window/preview_focus.h"

namespace mc {

PreviewFocus previewFocusAfter(PreviewFocus had, bool canGoBack, bool canGoOn) {
    switch (had) {
    case PreviewFocus::Previous:
        return canGoBack ? PreviewFocus::Previous
               : canGoOn ? PreviewFocus::Next
                         : PreviewFocus::Window;
    case PreviewFocus::Next:
        return canGoOn     ? PreviewFocus::Next
               : canGoBack ? PreviewFocus::Previous
                           : PreviewFocus::Window;
    case PreviewFocus::Window:
        break;
    }
    return PreviewFocus::Window;
}

} // namespace mc
