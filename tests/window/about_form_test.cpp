#include "fake_view.h"

#include "window/about_form.h"
#include "window/app_config.h"

#include <gtest/gtest.h>

namespace mc {
namespace {

TEST(AboutForm, LinkOpensTheSiteEachTimeItIsClicked) {
    test::FakeView view;
    TAboutBox about(view);
    about.LbURLClick();
    about.LbURLClick();
    ASSERT_EQ(view.shellCalls.size(), 2u);
    for (const test::ShellCall& call : view.shellCalls) {
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.target, "https://circuiteer.example.org/");
    }
    EXPECT_TRUE(view.errors.empty());
}

TEST(AboutForm, ShownAddressIsTheSitesHost) {
    EXPECT_STREQ(config::kSiteHost, "circuiteer.example.org");
    EXPECT_STREQ(config::kProgramName, "MarrowgateCircuiteer");
    EXPECT_STREQ(config::kVersion, "V1.0");
}

} // namespace
} // namespace mc
