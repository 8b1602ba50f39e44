// The preview says of a link at the output name what Execute will do: ask.

#include "window/track_preview.h"

#include "platform/fs_path.h"
#include "support/track_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mc {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
TEST(PreviewOutputLine, ALinkAtTheOutputNameExists) {
    test::TempDir dir;
    test::writeBytes(dir / "a.trk", test::buildTrackFile(test::sampleTrack(), {}));
    PreviewRequest request;
    request.fileName = platform::utf8FromPath(dir / "a.trk");
    request.count = 1;
    request.options.mirror = true;
    request.pictureSize = 64;
    EXPECT_EQ(makePreviewPage(request).output, "\u2192 a M.trk");
    fs::create_symlink("nowhere.trk", dir / "a M.trk");
    EXPECT_EQ(makePreviewPage(request).output, "\u2192 a M.trk; exists: Execute will ask");
}
#endif

} // namespace
} // namespace mc
