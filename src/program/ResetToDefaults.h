#pragma once
#include <functional>
#include <string>

class HidServices;
class PointerSettings;
class Prompts;
struct ProgramState;

// The default macro library of a language, shipped with the skin:
// skinsDir + "/INI_EN/defMacro.dat" (any language but 0) or "/INI_CN/defMacro.dat".
std::string DefaultMacroLibraryPath(const std::string& skinsDir, int language);

// Returns the five user profiles and the user macro library of the current
// language to their factory state and sends the result to the mouse, in this
// order: profile 1 from the built-in values (keeping the MACRO_MODE2 the
// active profile holds), profiles 5 down to 2 from their factory sections
// (a missing section gives a profile of zeros), the active profile reloaded
// from its fresh section (the profile number stays), the default macro
// library loaded, `rebuildMacroListIfShown` called, that library saved as
// the user library of the language, and ApplyProfile. The other language's
// library, the language and the layouts are left alone. `hid` null: nothing
// is sent, the settings file is written all the same.
// A reset profile in which no button holds the left button (a factory
// section missing from the settings file) is applied only when
// `confirmWithoutLeftButton` answers true; otherwise (or without the hook)
// the reset ends before ApplyProfile: nothing is sent and nothing more
// written, and the mouse keeps the profile it has.
void ResetToDefaults(ProgramState& state, HidServices& hid, PointerSettings& pointer,
                     Prompts& prompts, const std::function<void()>& rebuildMacroListIfShown,
                     const std::function<bool()>& confirmWithoutLeftButton);
