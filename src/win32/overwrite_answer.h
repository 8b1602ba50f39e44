#pragma once
// The overwrite question's native answers as the window's Answer: the task dialog's button
// ids, and what the plain message box returns where the task dialog is missing.

#include "convert/converter.h"

namespace mc::win32 {

// The ids the question's buttons carry in the task dialog: the button that answers as Escape
// does carries IDCANCEL (the id Escape and the close box end the dialog with), the others
// kOverwriteFirstId on, by their place in the layout table's list of buttons.
inline constexpr int kOverwriteFirstId = 100;
// IDCANCEL, IDYES and IDNO of <windows.h>: what MessageBoxW returns for its buttons.
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The task dialog's id for the button at `index` of the layout table's list.
int overwriteButtonId(std::size_t index);

// The answer of a question that ended with `id`: a task dialog button's id, or the plain
// message box's IDYES, IDNO or IDCANCEL. Any other id answers as Escape does.
Answer overwriteAnswer(int id);

} // namespace mc::win32
