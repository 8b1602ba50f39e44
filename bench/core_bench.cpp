/*
 * Times the cell map and track operations with Google Benchmark: decoding and encoding, mirroring,
 * and whole conversions through files. Inputs come from the sample generators with fixed seeds and
 * are built before the timed loop, so generating them is not measured. Shared helpers hold the
 * loop where several benchmarks differ only in their input. The registrations at the end choose
 * the unit and, for the noisy maps, the item counts that the functions read back through
 * `state.range(0)`.
 */
#include "sample_tracks.h"

#include "convert/mirror.h"
#include "convert/reverse.h"
#include "track/lmap.h"
#include "track/track_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <memory>

namespace {

using namespace mc;

// The stream gets just a pointer and a length, so `cells` must outlive the call. A temporary
// vector passed by a caller does, because it lives to the end of the full expression.
TRLELMap itemsOf(const std::vector<std::uint8_t>& cells) {
    return encodeCells(ConstCellStream(cells.data(), cells.size()));
}

// Decoding into the grid and encoding it again, as the cell map's two public operations.
void unpackPack(benchmark::State& state, const TRLELMap& items) {
    // Grid and output are created once, outside the loop, so every pass works on the same two
    // objects and their construction is not timed.
    auto grid = std::make_unique<TLMapGrid>();
    TRLELMap out;
    std::int32_t count = 0;
    for (auto _ : state) {
        UnpackLMap(items, static_cast<std::int32_t>(items.size()), *grid);
        PackLMap(*grid, out, count);
        // Makes the result count as used, so that the optimizer cannot drop the work that produced
        // it.
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}

void BM_UnpackPack_WorstCase(benchmark::State& state) {
    unpackPack(state, itemsOf(bench::worstCaseCells()));
}
void BM_UnpackPack_Typical(benchmark::State& state) {
    unpackPack(state, itemsOf(bench::typicalCells(1)));
}

void BM_MirrorTrack_Typical(benchmark::State& state) {
    const TGRTrack track = bench::typicalTrack(1);
    for (auto _ : state) {
        // MirrorTrack changes its argument in place, so each pass needs a fresh copy. The copy is
        // part of the measured time.
        TGRTrack t = track;
        MirrorTrack(t);
        benchmark::DoNotOptimize(t.LMap.data());
    }
}

void BM_MirrorTrack_WorstCase(benchmark::State& state) {
    TGRTrack track = bench::typicalTrack(1);
    track.LMap = itemsOf(bench::worstCaseCells());
    // The count must follow the new map: typicalTrack set it for the cells that were just
    // replaced.
    track.LMapCount = static_cast<std::int32_t>(track.LMap.size());
    for (auto _ : state) {
        TGRTrack t = track;
        MirrorTrack(t);
        benchmark::DoNotOptimize(t.LMap.data());
    }
}

void BM_LoadWrite_Typical(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "mc-bench-loadwrite";
    fs::create_directories(dir);
    TGRTrack source = bench::typicalTrack(1);
    WriteTrack(source, dir / "in.trk");
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "in.trk"));
    // One object takes every load, so from the second pass on it already holds a track when
    // LoadTrack fills it.
    TGRTrack t;
    for (auto _ : state) {
        LoadTrack(t, dir / "in.trk");
        WriteTrack(t, dir / "out.trk");
    }
    fs::remove_all(dir);
}

// A whole conversion of one track with a noisy cell map of `range(0)` items: load, mirror,
// reverse, write, as circuiteer does it.
void BM_LoadMirrorReverseWrite_Noisy(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The item count is part of the folder name, which keeps the runs for 16000 and 250000 items
    // apart.
    const fs::path dir =
        fs::temp_directory_path() / ("mc-bench-noisy-" + std::to_string(state.range(0)));
    fs::create_directories(dir);
    TGRTrack source = bench::noisyTrack(static_cast<std::size_t>(state.range(0)), 3);
    WriteTrack(source, dir / "in.trk");
    // Reports the items really encoded. The generator changes values by chance, so this lies near
    // `range(0)` rather than on it.
    state.counters["items"] = static_cast<double>(source.LMap.size());
    TGRTrack t;
    for (auto _ : state) {
        LoadTrack(t, dir / "in.trk");
        MirrorTrack(t);
        ReverseTrack(t);
        WriteTrack(t, dir / "out.trk");
        // A new output each time, as in a batch: replacing one costs the file system more.
        state.PauseTiming();
        fs::remove(dir / "out.trk");
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}

// Mirroring alone at every density of the cell map.
void BM_MirrorTrack_Noisy(benchmark::State& state) {
    const TGRTrack track = bench::noisyTrack(static_cast<std::size_t>(state.range(0)), 3);
    TGRTrack t = track;
    for (auto _ : state) {
        // Only the cell map and its count are restored, inside the measured time. Whatever else
        // MirrorTrack changes carries over from pass to pass.
        t.LMap = track.LMap;
        t.LMapCount = track.LMapCount;
        MirrorTrack(t);
        benchmark::DoNotOptimize(t.LMap.data());
    }
    state.counters["items"] = static_cast<double>(track.LMap.size());
}

// The cell map's mirror alone, on the runs, as a batch does it for each track.
void mirrorItems(benchmark::State& state, const TRLELMap& items) {
    for (auto _ : state) {
        TRLELMap out = mirrorLMap(items, static_cast<std::int32_t>(items.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
void BM_MirrorLMap_Typical(benchmark::State& state) {
    mirrorItems(state, itemsOf(bench::typicalCells(1)));
}
void BM_MirrorLMap_Circuit(benchmark::State& state) {
    // The temporary track lives until the call returns, so the reference to its map stays valid
    // throughout the loop.
    mirrorItems(state, bench::circuitTrack(1).LMap);
}
void BM_MirrorLMap_Small(benchmark::State& state) {
    mirrorItems(state, bench::smallTrack(1).LMap);
}
void BM_MirrorLMap_WorstCase(benchmark::State& state) {
    mirrorItems(state, itemsOf(bench::worstCaseCells()));
}

} // namespace

BENCHMARK(BM_MirrorLMap_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorLMap_Circuit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorLMap_Small)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorLMap_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMirrorReverseWrite_Noisy)->Arg(16000)->Arg(250000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorTrack_Noisy)
    ->Arg(1000)
    ->Arg(16000)
    ->Arg(60000)
    ->Arg(250000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackPack_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackPack_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorTrack_Typical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorTrack_WorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWrite_Typical)->Unit(benchmark::kMicrosecond);
