// Outline of the shipped main-window mask: the banded-runs builder against
// the plain rule applied literally (one 1 x 1 region toggled per cut pixel).
#include <benchmark/benchmark.h>

#include "ui/SkinImages.h"

namespace {

// The static is filled on the first call, which both benchmarks make before their timed loop, so
// decoding the picture is not measured.
const QImage& MainMask() {
    static const QImage mask =
        LoadSkinImage(SkinImagePath(std::string(VORNEL_DATA_DIR) + "/skins", SkinImage::MainMask));
    return mask;
}

// Starts from the full rectangle and relies on visiting each pixel once: XOR takes a covered pixel
// out, and a second toggle would put it back. A 3 x 1 mask with only its middle pixel cut leaves
// two 1 x 1 rectangles.
QRegion NaiveOutline(const QImage& mask) {
    QRegion region(0, 0, mask.width(), mask.height());
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y < mask.height(); ++y)
            if (IsCutMaskPixel(mask.pixel(x, y)))
                region ^= QRegion(x, y, 1, 1);
    return region;
}

void BM_OutlineByRuns(benchmark::State& state) {
    const QImage& mask = MainMask();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWindowOutline(mask));
    // Built once more after the loop, so counting adds nothing to the time.
    state.counters["rects"] = BuildWindowOutline(mask).rectCount();
}

void BM_OutlineNaive(benchmark::State& state) {
    const QImage& mask = MainMask();
    for (auto _ : state)
        benchmark::DoNotOptimize(NaiveOutline(mask));
    state.counters["rects"] = NaiveOutline(mask).rectCount();
}

BENCHMARK(BM_OutlineByRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineNaive)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
