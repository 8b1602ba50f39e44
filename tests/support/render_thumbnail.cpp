// render_thumbnail TRACK SIZE OUT.png: the thumbnail of a track as the Linux build draws it,
// for scripts/wine-tests.sh, which compares the Windows handler's bitmap with it.

#include "picture/png_file.h"
#include "picture/track_picture.h"
#include "track/track_file.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: render_thumbnail TRACK SIZE OUT.png\n";
        return 2;
    }
    try {
        mc::TGRTrack track;
        mc::LoadTrack(track, argv[1]);
        mc::writePng(mc::renderThumbnail(track, std::atoi(argv[2])), argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "render_thumbnail: " << e.what() << "\n";
        return 1;
    }
}
