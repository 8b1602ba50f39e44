// Drawing track pictures: the preview of a typical track and of the largest ones, at the
// smallest preview size (256) and at one pixel a cell (512, as circuiteer --picture writes);
// and the file manager's thumbnails (128 and 256 px, as circuiteer --thumbnail writes them).
#include "sample_tracks.h"

#include "picture/png_file.h"
#include "picture/track_picture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mc;

void render(benchmark::State& state, const TGRTrack& track) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Image image = renderTrack(track, size);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["items"] = track.LMapCount;
}

void BM_Picture_Typical(benchmark::State& state) {
    render(state, bench::circuitTrack(1));
}
void BM_Picture_RandomLists(benchmark::State& state) {
    render(state, bench::typicalTrack(1));
}
void BM_Picture_WorstCase(benchmark::State& state) {
    render(state, bench::worstCaseTrack());
}

void BM_Picture_RandomLines(benchmark::State& state) {
    render(state, bench::randomLinesTrack());
}
void BM_Picture_Zigzag(benchmark::State& state) {
    render(state, bench::zigzagTrack());
}

// What circuiteer --thumbnail does once the track is loaded: the file manager's picture,
// encoded as PNG.
void thumbnail(benchmark::State& state, const TGRTrack& track) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::uint8_t> png = encodePng(renderThumbnail(track, size));
        benchmark::DoNotOptimize(png.data());
    }
}

void BM_Thumbnail_Typical(benchmark::State& state) {
    thumbnail(state, bench::circuitTrack(1));
}
void BM_Thumbnail_RandomLines(benchmark::State& state) {
    thumbnail(state, bench::randomLinesTrack());
}
void BM_Thumbnail_WorstCase(benchmark::State& state) {
    thumbnail(state, bench::worstCaseTrack());
}
void BM_Thumbnail_Zigzag(benchmark::State& state) {
    thumbnail(state, bench::zigzagTrack());
}

} // namespace

BENCHMARK(BM_Thumbnail_Typical)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail_RandomLines)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail_WorstCase)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail_Zigzag)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_Typical)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_RandomLists)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_WorstCase)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_RandomLines)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Picture_Zigzag)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
