/*
 * Clicks the About box's link on a fake view that records shell calls and errors, then checks the
 * configured host, program name and version against the expected texts.
 */
#include "fake_view.h"

#include "window/about_form.h"
#include "window/app_config.h"

#include <gtest/gtest.h>

#include <string_view>

namespace mc {
namespace {

TEST(AboutForm, LinkOpensTheSiteEachTimeItIsClicked) {
    test::FakeView view;
    TAboutBox about(view);
    about.LbURLClick();
    about.LbURLClick();
    // One call per click: an earlier opening must not suppress the next.
    ASSERT_EQ(view.shellCalls.size(), 2u);
    for (const test::ShellCall& call : view.shellCalls) {
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.target, MC_TEST_HOMEPAGE);
    }
    EXPECT_TRUE(view.errors.empty());
}

TEST(AboutForm, ShownAddressIsTheSitesHost) {
    EXPECT_STREQ(config::kSiteHost, MC_TEST_HOMEPAGE_HOST);
    // The host part of the address as it is built by default.
    if (std::string_view(MC_TEST_HOMEPAGE) == "https://marrowgate.github.io/circuiteer/") {
        // Checked for the default address alone, so a build with another home page still passes.
        EXPECT_STREQ(config::kSiteHost, "marrowgate.github.io");
    }
    EXPECT_STREQ(config::kProgramName, "MarrowgateCircuiteer");
    EXPECT_STREQ(config::kVersion, "V1.0");
}

} // namespace
} // namespace mc
