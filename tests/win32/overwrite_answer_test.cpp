// The overwrite question's native answers, mapped to the window's Answer: the task dialog's
// ids and the plain message box's, against the codes the answers keep (2, 6, 7, 9, 10).

#include "win32/overwrite_answer.h"

#include <gtest/gtest.h>

namespace mc::win32 {
namespace {

TEST(OverwriteAnswer, TheTaskDialogsButtonIdsInTheTablesOrder) {
    // "&Ja", "&Nein", "Abbrechen" (the Escape answer: IDCANCEL), "&Alle Nein", "A&lle Ja".
    const int ids[] = {100, 101, 2, 103, 104};
    const int codes[] = {6, 7, 2, 9, 10};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(overwriteButtonId(i), ids[i]) << i;
        EXPECT_EQ(static_cast<int>(overwriteAnswer(ids[i])), codes[i]) << ids[i];
    }
}

TEST(OverwriteAnswer, ThePlainMessageBoxsAnswersAndAnythingElse) {
    const struct {
        int id;
        Answer answer;
    } cases[] = {
        {6, Answer::Yes},      {7, Answer::No},       {2, Answer::Cancel},  // IDYES, IDNO, IDCANCEL
        {0, Answer::Cancel},   {1, Answer::Cancel},   {99, Answer::Cancel}, // no answer: as Escape
        {102, Answer::Cancel}, {105, Answer::Cancel}, {-1, Answer::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overwriteAnswer(c.id), c.answer) << c.id;
}

} // namespace
} // namespace mc::win32
