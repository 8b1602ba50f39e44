// Which chosen tracks a batch converts when a folder holds outputs of others.

#include "in_temp_folder.h"

#include "platform/fs_path.h"
#include "window/batch_sources.h"

#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mc {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class BatchSourcesTest : public ::testing::Test {
  protected:
    std::string track(const std::string& name, std::uint16_t version = 0x105) const {
        test::FixtureOptions options;
        options.headerVersion = version;
        const fs::path path = fs::current_path() / name;
        test::writeBytes(path, test::buildTrackFile(test::sampleTrack(), options));
        return platform::utf8FromPath(path);
    }

  private:
    test::InTempFolder m_folder;
};

// The output of a track that is itself left out is no output of the batch: it stays a source.
TEST_F(BatchSourcesTest, OutputOfATrackLeftOutStaysASource) {
    const std::string x = track("X.trk");
    const std::string xm = track("X M.trk");
    const std::string xmm = track("X M M.trk");
    const BatchSources batch = batchSources({xmm, xm, x}, {x, xm, xmm}, {.mirror = true});
    EXPECT_EQ(batch.sources, (Names{xmm, x}));
    EXPECT_EQ(batch.leftOut, Names{xm});
}

// Only a file found in a folder is left out; a named one is a source.
TEST_F(BatchSourcesTest, NamedTrackIsNeverLeftOut) {
    const std::string x = track("X.trk");
    const std::string xr = track("X R.trk");
    EXPECT_EQ(batchSources({xr, x}, {x}, {.reverse = true}).sources, (Names{xr, x}));
    EXPECT_EQ(batchSources({xr, x}, {xr, x}, {.reverse = true}).sources, Names{x});
    // Beside another file of the folder whose name could be an output of X.trk.
    const std::string xm = track("X M.trk");
    EXPECT_EQ(batchSources({xm, xr, x}, {xm, x}, {.reverse = true}).sources, (Names{xm, xr, x}));
    EXPECT_EQ(batchSources({xm, xr, x}, {xm, x}, {.mirror = true}).sources, (Names{xr, x}));
}

// A track that does not load writes nothing, so it leaves nothing out; nor does a current
// track without an option.
TEST_F(BatchSourcesTest, TrackThatWritesNothingLeavesNothingOut) {
    const std::string x = track("X.trk");
    const std::string xu = track("X U.trk");
    EXPECT_EQ(batchSources({xu, x}, {xu, x}, {}).sources, (Names{xu, x}));
    const std::string y = track("Y.trk", 0x100);
    const std::string ym = track("Y M.trk");
    const std::string ymu = track("Y MU.trk");
    EXPECT_EQ(batchSources({ym, ymu, y}, {ym, ymu, y}, {.mirror = true}).leftOut, Names{ymu});
    std::ofstream(platform::pathFromUtf8(y), std::ios::binary | std::ios::trunc) << "GR";
    EXPECT_TRUE(batchSources({ym, ymu, y}, {ym, ymu, y}, {.mirror = true}).leftOut.empty());
}

} // namespace
} // namespace mc
