// Draws a track's preview page and writes the track again, each time on a thread that then
// ends, as the window's drawings and the thumbnail provider's calls do. Run under wine with
// its heap checks (scripts/wine-tests.sh): memory a thread held for itself and freed a second
// time when it ended shows there as a warning.
// Usage: threads_that_end TRACK OUTPUT_FOLDER [ROUNDS]   (prints "N threads ended")

#include "track/track_file.h"
#include "window/track_preview.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: threads_that_end TRACK OUTPUT_FOLDER [ROUNDS]\n");
        return 2;
    }
    const std::filesystem::path track = argv[1], folder = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 8;
    int ended = 0;
    for (int round = 0; round < rounds; ++round) {
        bool ok = false;
        std::thread([&] {
            try {
                mc::PreviewRequest request;
                request.fileName = track.string();
                request.count = 1;
                request.pictureSize = 256;
                request.options = {.mirror = true, .reverse = (round % 2) != 0};
                const mc::PreviewPage page = mc::makePreviewPage(request);
                mc::TGRTrack loaded;
                mc::LoadTrack(loaded, track);
                mc::WriteTrack(loaded, folder / ("round " + std::to_string(round) + ".trk"));
                ok = page.error.empty() && page.before.width == 256;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "round %d: %s\n", round, e.what());
            }
        }).join();
        if (!ok)
            return 1;
        ++ended;
    }
    std::printf("%d threads ended\n", ended);
    return 0;
}
