// make_circuit FILE [--dense]: writes a generated circuit (the one of the README's example
// picture) as a track file, with a comment, for the screenshots of the preview window; with
// --dense, a track of 65535 random lines, slow to draw, for the tests that click while the
// preview draws.

#include "sample_tracks.h"

#include "track/track_file.h"

#include <fstream>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    const bool dense = argc == 3 && std::string_view(argv[2]) == "--dense";
    if (argc != 2 && !dense) {
        std::cerr << "usage: make_circuit FILE [--dense]\n";
        return 2;
    }
    mc::TGRTrack track = dense ? mc::bench::randomLinesTrack() : mc::bench::circuitTrack(3);
    // Stored as the game stores it, in Windows-1252: "Grüße" has two bytes above 0x7F.
    constexpr std::string_view comment = "A generated circuit: sand outside the first bend, "
                                         "gravel outside the third. Gr\xFC\xDF"
                                         "e to all track builders!";
    std::copy(comment.begin(), comment.end(), track.Comment.begin());
    const std::vector<std::uint8_t> bytes = mc::serializeTrack(track);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::cerr << "make_circuit: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
