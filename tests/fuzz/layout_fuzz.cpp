// The fuzz input is the content of a layout file. It stands for all four
// layout files of the language, is read through the layout loaders, and the
// paint plan of each page is built from what they filled, with every DPI
// cell in use and the pointer somewhere the input decides.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Prompts.h"
#include "program/ProgramState.h"
#include "skin/Layout.h"
#include "ui/model/PaintPlan.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

class SilentPrompts : public Prompts {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

// A program folder of our own with the Chinese layout folder in it.
const std::string& ProgramDir() {
    static const std::string path = [] {
        // A memory file system where there is one.
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const auto dir = base / ("vornel-layout-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "skins/INI_CN");
        static const std::filesystem::path made = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return dir.string();
    }();
    return path;
}

void PlanEveryPage(ProgramState& state) {
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        state.page.currentPage = static_cast<uint8_t>(page);
        for (bool pressed : {false, true}) {
            state.page.pointerPressed = pressed;
            const PaintPlan plan = PlanMainWindow(state);
            Check(plan.page == page);
            for (const PaintOp& op : plan.ops)
                Check(op.kind != PaintOp::Kind::Text || !op.text.empty());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static ProgramState state; // kept between inputs: loaders overwrite, as a language switch does
    static bool ready = false;
    if (!ready) {
        SetProgramPaths(state, ProgramDir());
        state.language = 0;
        // The other three layout files are links to the main one, so one
        // write per input changes all four.
        const std::string main = LayoutFilePath(state.skinsDir, 0, LayoutFile::Main);
        std::ofstream(main, std::ios::binary | std::ios::trunc) << "";
        for (LayoutFile file : {LayoutFile::Color, LayoutFile::Advanced, LayoutFile::Warning})
            std::filesystem::create_symlink(main, LayoutFilePath(state.skinsDir, 0, file));
        ready = true;
    }
    std::ofstream(LayoutFilePath(state.skinsDir, 0, LayoutFile::Main), std::ios::binary | std::ios::trunc)
        << bytes;

    SilentPrompts prompts;
    bool ended = false;
    Check(LoadSkinLayouts(state.skin, state.skinsDir, state.language,
                          LayoutReporter{prompts, [&] { ended = true; }}));
    Check(!ended);
    Check(state.skin.functionNames[0].empty());

    // Every DPI cell filled, every stage switched on, and the pointer over an
    // entry the input picks (also past the tables' ends).
    for (int stage = 0; stage < kDpiStages; ++stage) {
        state.profile.DPI_SET[stage] = kDpiSteps - 1;
        state.profile.DPI_SET_EN[stage] = 1;
    }
    const int32_t hover = size > 0 ? data[size / 2] : kNoEntry;
    state.page.mainHover = hover;
    state.page.advancedHover = hover;
    state.page.colorHover = hover;
    PlanEveryPage(state);
    return 0;
}
