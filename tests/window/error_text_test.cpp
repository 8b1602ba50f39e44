#include "window/error_text.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

struct ErrorTextCase {
    const char* message;
    const char* shown;
};

class ErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorText, AppendsAFullStopAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorText,
    ::testing::Values(ErrorTextCase{"Stream-Lesefehler", "Stream-Lesefehler."},
                      ErrorTextCase{"Stream-Lesefehler.", "Stream-Lesefehler."},
                      ErrorTextCase{"Failed (x)", "Failed (x)"}, ErrorTextCase{"a,", "a,"},
                      ErrorTextCase{"a-", "a-"}, ErrorTextCase{"in /tmp/", "in /tmp/."},
                      ErrorTextCase{"Datei 1", "Datei 1."},
                      ErrorTextCase{"geöffnet: \xC3\xA4", "geöffnet: \xC3\xA4."},
                      ErrorTextCase{"", ""}));

} // namespace
} // namespace mc
