// Main window painting with the shipped skin: one full paint of each page
// (images cached between paints as the program runs, and decoded afresh),
// one hover change (pointer model, plan and composition), and the pointer
// sweeping across the advanced page's controls. Each repetition is a single
// paint (a single move for the sweep), so the median, p95 and p99 are those
// of paints. The main page's full paint and hover change run again for
// screens scaled 1.5 and 2 (names ending "@1.5", "@2"): the page is then
// composed at the device's resolution from the 2x pictures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <utility>
#include <vector>

#include "device/hid/NullHidServices.h"
#include "platform/NullPointerSettings.h"
#include "platform/Prompts.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/Fonts.h"
#include "ui/MainWindowPainter.h"
#include "ui/SkinImages.h"
#include "skin/Layout.h"
#include "ui/model/PointerModel.h"

namespace {

class SilentPrompts : public Prompts {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

struct Fixture {
    Fixture() {
        RegisterFontSubstitutions();
        fonts = CreateSkinFonts();
        state.skinsDir = VORNEL_DATA_DIR "/skins";
        state.language = 1;
        state.profileNumber = 1;
        state.profile = FactoryProfile1();
        SilentPrompts prompts;
        LoadSkinLayouts(state.skin, state.skinsDir, state.language, {prompts, [] {}});
        const QImage mask = LoadSkinImage(SkinImagePath(state.skinsDir, SkinImage::MainMask));
        state.skin.skinWidth = mask.width();
        state.skin.skinHeight = mask.height();
        for (int s = 0; s < kDpiStages; ++s)
            state.device.stageDeviceCode[s] = DpiCodeTable[state.profile.DPI_SET[s]];
    }
    ProgramState state;
    SkinFonts fonts;
    MainWindowPainter painter;
};

Fixture& Shared() {
    static int argc = 1;
    static char arg0[] = "paint_bench";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static Fixture* fixture = new Fixture;
    return *fixture;
}

double P95(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0.0 : s[std::min(s.size() - 1, s.size() * 95 / 100)];
}

void FullPaint(benchmark::State& bench, Page page, bool decodeEachTime, double ratio) {
    Fixture& f = Shared();
    f.state.page.currentPage = static_cast<uint8_t>(page);
    f.painter.Compose(f.state, f.fonts, ratio); // warm the cache
    for (auto _ : bench) {
        if (decodeEachTime)
            f.painter.Release();
        benchmark::DoNotOptimize(f.painter.Compose(f.state, f.fonts, ratio).constBits());
    }
}

// Paints when the model asks, as the window does.
class PaintingActions : public PointerActions {
public:
    explicit PaintingActions(Fixture& f, double ratio = 1.0) : f_(f), ratio_(ratio) {}
    void Repaint(RepaintArea) override { pending_ = true; }
    void PaintNow() override {
        if (pending_)
            benchmark::DoNotOptimize(f_.painter.Compose(f_.state, f_.fonts, ratio_).constBits());
        pending_ = false;
    }
    void StartWindowDrag() override {}
    void Minimise() override {}
    void HideToTray() override {}
    void OpenAddress(const std::string&) override {}
    void StartLedPreview() override {}
    void CreateMacroControls() override {}
    void DestroyMacroControls() override {}
    void RebuildMacroList() override {}
    void OpenFunctionList(int) override {}
    void CloseFunctionList() override {}
    void ImportProfile() override {}
    void ExportProfile() override {}
    void ResetToDefaults() override {}
    bool ConfirmProfileWithoutLeftButton(int32_t) override { return false; }
    void SwitchLanguage(int) override {}
    void ImportMacros() override {}
    void ExportMacros() override {}
    void AddMacro() override {}
    void DeleteMacro() override {}
    void ToggleRecording() override {}
    void ApplyRepeatCount() override {}
    void ToggleRepeat() override {}
    void ToggleHoldMode() override {}
    bool BeforeCommand(UserCommand) override { return true; }

private:
    Fixture& f_;
    double ratio_;
    bool pending_ = false;
};

void HoverChange(benchmark::State& bench, double ratio) {
    Fixture& f = Shared();
    f.state.page.currentPage = static_cast<uint8_t>(Page::Main);
    NullPointerSettings pointer;
    PaintingActions actions(f, ratio);
    NullHidServices noMouse;
    PointerModel model(f.state, noMouse, pointer, actions);
    // Between two DPI cells: every move changes the hover and paints.
    const LayoutEntry& a = f.state.skin.mainLayout[70];
    const LayoutEntry& b = f.state.skin.mainLayout[71];
    bool onA = false;
    for (auto _ : bench) {
        const LayoutEntry& e = onA ? b : a;
        onA = !onA;
        model.OnPointerMove(e.x + 1, e.y + 1);
    }
}

// The pointer moving over the advanced page from control to control, so
// every move changes what is under it and repaints. The sweep goes on from
// where the last repetition left it.
void HoverSweep(benchmark::State& bench) {
    Fixture& f = Shared();
    f.state.page.currentPage = static_cast<uint8_t>(Page::Advanced);
    NullPointerSettings pointer;
    PaintingActions actions(f);
    NullHidServices noMouse;
    PointerModel model(f.state, noMouse, pointer, actions);
    static std::vector<std::pair<int32_t, int32_t>> path;
    static std::size_t next = 0;
    if (path.empty()) {
        for (const LayoutEntry& e : f.state.skin.advancedLayout)
            if (!e.IsEmpty())
                path.emplace_back(e.x + e.width / 2, e.y + e.height / 2);
        // Once over the page, so every image a hover needs is decoded.
        for (auto [x, y] : path)
            model.OnPointerMove(x, y);
    }
    for (auto _ : bench) {
        const auto [x, y] = path[next++ % path.size()];
        model.OnPointerMove(x, y);
    }
}

double P99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0.0 : s[std::min(s.size() - 1, s.size() * 99 / 100)];
}

template <typename... Args> void Register(const char* name, int repetitions, Args&&... args) {
    benchmark::RegisterBenchmark(name, std::forward<Args>(args)...)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("p95", P95)
        ->ComputeStatistics("p99", P99)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    Shared();
    Register("full_paint/main", 200, FullPaint, Page::Main, false, 1.0);
    Register("full_paint/advanced", 200, FullPaint, Page::Advanced, false, 1.0);
    Register("full_paint/color", 200, FullPaint, Page::Color, false, 1.0);
    Register("full_paint_decoding/main", 200, FullPaint, Page::Main, true, 1.0);
    Register("full_paint_decoding/advanced", 200, FullPaint, Page::Advanced, true, 1.0);
    Register("full_paint_decoding/color", 200, FullPaint, Page::Color, true, 1.0);
    Register("hover_change/main", 200, HoverChange, 1.0);
    Register("full_paint/main@1.5", 200, FullPaint, Page::Main, false, 1.5);
    Register("hover_change/main@1.5", 200, HoverChange, 1.5);
    Register("full_paint/main@2", 200, FullPaint, Page::Main, false, 2.0);
    Register("full_paint_decoding/main@2", 200, FullPaint, Page::Main, true, 2.0);
    Register("hover_change/main@2", 200, HoverChange, 2.0);
    Register("hover_sweep/advanced", 1000, HoverSweep);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
