#include "form_window.h"

#include "message_boxes.h"
#include "platform/utf16.h"

#include "window/app_config.h"
#include "window/error_text.h"

namespace mc::win32 {

void reportUncaught(const std::exception& error) noexcept {
    try {
        showError(nullptr, platform::widen(config::kProgramName),
                  platform::widen(errorBoxText(error.what())));
    } catch (...) {
        // Not even the box could be shown (out of memory): nothing more to do.
    }
}

} // namespace mc::win32
