/*
 * Turns button places into dialog ids and ids back into answers through one table, so the two
 * directions agree.
 */
#include "overwrite_answer.h"

#include "window/form_layout.h"

namespace mc::win32 {

int overwriteButtonId(std::size_t index) {
    if (form::kOverwriteButtons.at(index).answer == form::kOverwriteEscape)
        return kIdCancel;
    return kOverwriteFirstId + static_cast<int>(index);
}

Answer overwriteAnswer(int id) {
    for (std::size_t i = 0; i < form::kOverwriteButtons.size(); ++i)
        if (overwriteButtonId(i) == id)
            return form::kOverwriteButtons[i].answer;
    // Button ids other than Cancel's start at 100, so 6 and 7 come only from the message box.
    switch (id) {
    case kIdYes:
        return Answer::Yes;
    case kIdNo:
        return Answer::No;
    default:
        return form::kOverwriteEscape;
    }
}

} // namespace mc::win32
