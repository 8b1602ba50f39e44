// make_tracks FOLDER COUNT: writes COUNT generated tracks of typical size into FOLDER.

#include "sample_tracks.h"

#include "track/track_file.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_tracks FOLDER COUNT\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::stoi(argv[2]);
    std::filesystem::create_directories(folder);
    // A handful of distinct circuits, repeated: generating each one is the slow part.
    std::vector<mc::TGRTrack> shapes;
    for (unsigned s = 0; s < 16; ++s)
        shapes.push_back(mc::bench::typicalTrack(s));
    for (int i = 0; i < count; ++i) {
        mc::TGRTrack t = shapes[static_cast<std::size_t>(i) % shapes.size()];
        t.FinalValue = static_cast<std::uint32_t>(i);
        mc::WriteTrack(t, folder / ("Track" + std::to_string(i) + ".trk"));
    }
    return 0;
}
