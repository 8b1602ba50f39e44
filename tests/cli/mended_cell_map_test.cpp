// --info says when a cell map's runs do not cover exactly 262144 cells.

#include "cli/cli.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mc {
namespace {

std::string info(const std::filesystem::path& file) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"--info", file.string()}, {in, out, err, false}), 0) << err.str();
    return out.str();
}

TEST(MendedCellMapInfo, ALineOnlyForAMapThatIsNotWhole) {
    test::TempDir dir;
    struct Case {
        std::vector<std::uint16_t> items;
        const char* line; // empty: none
    };
    std::vector<std::uint16_t> full;
    for (int i = 0; i < 64; ++i)
        full.push_back(0xFFF1);                              // 4095 cells of 1
    full.push_back(static_cast<std::uint16_t>(64 * 16 + 1)); // 64 more: 262144 in all
    std::vector<std::uint16_t> over = full;
    over.push_back(0x0071); // 7 cells past the map
    const Case cases[] = {
        {{static_cast<std::uint16_t>(1000 * 16 + 1)},
         "  LMap coverage 1000 of 262144 cells (converted padded with 0)\n"},
        {over, "  LMap coverage 262151 of 262144 cells (converted cut)\n"},
        {full, ""},
    };
    for (const Case& c : cases) {
        TGRTrack track = test::sampleTrack();
        track.LMap = c.items;
        track.LMapCount = static_cast<std::int32_t>(c.items.size());
        test::writeBytes(dir / "a.trk", test::buildTrackFile(track, {}));
        const std::string text = info(dir / "a.trk");
        const std::string line = c.line;
        if (line.empty())
            EXPECT_EQ(text.find("LMap coverage"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(" items\n" + line + "  HMap height map"), std::string::npos)
                << text;
    }
}

} // namespace
} // namespace mc
