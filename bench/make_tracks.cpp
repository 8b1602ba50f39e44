// make_tracks FOLDER COUNT [mixed]: writes COUNT generated tracks into FOLDER. Without
// "mixed", all of typical size. With it, tracks of mixed sizes: most small or typical, and
// every tenth one with a noisy cell map of 16,000 to 250,000 items. With "largest", the
// largest tracks the format holds (as make_tracks FOLDER extremes writes them), in turn.
// make_tracks FOLDER extremes: the largest tracks the format holds (WorstCase.trk,
// RandomLines.trk, Zigzag.trk) and a typical circuit (Typical.trk).

#include "sample_tracks.h"

#include "track/track_file.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "extremes") {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        const std::pair<mc::TGRTrack, const char*> tracks[] = {
            {mc::bench::worstCaseTrack(), "WorstCase.trk"},
            {mc::bench::randomLinesTrack(), "RandomLines.trk"},
            {mc::bench::zigzagTrack(), "Zigzag.trk"},
            {mc::bench::circuitTrack(1), "Typical.trk"}};
        for (auto [track, name] : tracks)
            mc::WriteTrack(track, folder / name); // signs the copy's comment
        return 0;
    }
    const std::string mix = argc == 4 ? argv[3] : "";
    if (argc != 3 && !(argc == 4 && (mix == "mixed" || mix == "largest"))) {
        std::cerr << "usage: make_tracks FOLDER COUNT [mixed|largest] | make_tracks FOLDER "
                     "extremes\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::stoi(argv[2]);
    const bool mixed = mix == "mixed";
    std::filesystem::create_directories(folder);
    if (mix == "largest") {
        const mc::TGRTrack largest[] = {mc::bench::worstCaseTrack(), mc::bench::randomLinesTrack(),
                                        mc::bench::zigzagTrack()};
        for (int i = 0; i < count; ++i) {
            mc::TGRTrack t = largest[i % 3];
            t.FinalValue = static_cast<unsigned>(i);
            mc::WriteTrack(t, folder / ("Track" + std::to_string(i) + ".trk"));
        }
        return 0;
    }
    // A handful of distinct circuits, repeated: generating each one is the slow part.
    std::vector<mc::TGRTrack> shapes;
    for (unsigned s = 0; s < 16; ++s)
        shapes.push_back(mixed && s % 2 == 1 ? mc::bench::circuitTrack(s)
                                             : mc::bench::typicalTrack(s));
    const int noisy = count / 10;
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<unsigned>(i);
        mc::TGRTrack t;
        if (!mixed)
            t = shapes[u % shapes.size()];
        else if (i % 10 == 9) // 16,000 to 250,000 items, spread evenly
            t = mc::bench::noisyTrack(
                16000 + static_cast<std::size_t>(234000 * (i / 10) / std::max(1, noisy - 1)), u);
        else if (i % 10 >= 5)
            t = mc::bench::smallTrack(u);
        else
            t = shapes[u % shapes.size()];
        t.FinalValue = u;
        mc::WriteTrack(t, folder / ("Track" + std::to_string(i) + ".trk"));
    }
    return 0;
}
