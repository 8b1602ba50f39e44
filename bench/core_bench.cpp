#include "sample_tracks.h"

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "track/lmap.h"
#include "track/track_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

using namespace mc;

TRLELMap itemsOf(const std::vector<std::uint8_t>& cells)
{
    return encodeCells(ConstCellStream(cells.data(), cells.size()));
}

// Decoding into the grid and encoding it again, as the cell map's two public operations.
void unpackPack(benchmark::State& state, const TRLELMap& items)
{
    auto grid = std::make_unique<TLMapGrid>();
    TRLELMap out;
    std::int32_t count = 0;
    for (auto _ : state) {
        UnpackLMap(items, static_cast<std::int32_t>(items.size()), *grid);
        PackLMap(*grid, out, count);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}

void BM_UnpackPack_WorstCase(benchmark::State& state) { unpackPack(state, itemsOf(bench::worstCaseCells())); }
void BM_UnpackPack_Typical(benchmark::State& state) { unpackPack(state, itemsOf(bench::typicalCells(1))); }

void BM_MirrorTrack_Typical(benchmark::State& state)
{
    const TGRTrack track = bench::typicalTrack(1);
    for (auto _ : state) {
        TGRTrack t = track;
        MirrorTrack(t);
        benchmark::DoNotOptimize(t.LMap.data());
    }
}

void BM_MirrorTrack_WorstCase(benchmark::State& state)
{
    TGRTrack track = bench::typicalTrack(1);
    track.LMap = itemsOf(bench::worstCaseCells());
    track.LMapCount = static_cast<std::int32_t>(track.LMap.size());
    for (auto _ : state) {
        TGRTrack t = track;
        MirrorTrack(t);
        benchmark::DoNotOptimize(t.LMap.data());
    }
}

void BM_LoadWrite_Typical(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "mc-bench-loadwrite";
    fs::create_directories(dir);
    TGRTrack source = bench::typicalTrack(1);
    WriteTrack(source, dir / "in.trk");
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "in.trk"));
    TGRTrack t;
    for (auto _ : state) {
        LoadTrack(t, dir / "in.trk");
        WriteTrack(t, dir / "out.trk");
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_UnpackPack_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackPack_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorTrack_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorTrack_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWrite_Typical)->Unit(benchmark::kMicrosecond);
