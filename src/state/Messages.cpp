/*
 * Builds the user's texts, in Chinese for language 0 and in English for any other value. Nothing
 * is cached, so a text asked for after a language switch comes in the new language, while one
 * already handed out stays as it was. Paths, reasons and commands passed in are inserted as given,
 * untranslated. The longer control names are put together from shorter ones: the DPI switch and
 * cell names start from the stage name, and a slot's description from the button name, so a change
 * to those wordings reaches the composed names too.
 */
#include "state/Messages.h"

std::string PlugInMessage(int language) {
    return language != 0 ? "Please plug-in【Vornel】USB Mouse" : "请插入【Vornel】USB鼠标";
}

std::string UdevRuleMissingMessage(int language, std::string_view installCommand) {
    // The view is copied into a string first because a string literal and a view cannot be joined
    // with +.
    const std::string command(installCommand);
    if (language != 0)
        return "Vornel cannot open the mouse: the udev rule that gives you access to it is not "
               "installed.\n\nInstall it once with this command, then plug the mouse in again:\n\n" +
               command;
    return "Vornel 无法打开鼠标：没有安装允许访问鼠标的 udev 规则。\n\n"
           "请运行下面的命令安装一次，然后重新插入鼠标：\n\n" +
           command;
}

std::string UdevRuleNotAppliedMessage(int language, std::string_view triggerCommand) {
    const std::string command(triggerCommand);
    if (language != 0)
        return "Vornel cannot open the mouse yet: its udev rule is installed but has not reached "
               "the "
               "mouse, which was plugged in before.\n\nPlug the mouse in again, or run this "
               "command "
               "once:\n\n" +
               command;
    return "Vornel 暂时无法打开鼠标：udev 规则已安装，但尚未作用于之前插入的鼠标。\n\n"
           "请重新插入鼠标，或运行一次下面的命令：\n\n" +
           command;
}

std::string NothingSavedMessage(int language, const std::string& reason) {
    // The sentence runs on around `reason`, so it should be a fragment without its own full stop:
    // "disk full" gives "Vornel cannot keep your settings: disk full."
    if (language != 0)
        return "Vornel cannot keep your settings: " + reason +
               ".\n\nIt runs with the installed settings; nothing you change will be saved.";
    return "Vornel 无法保存您的设置：" + reason +
           "。\n\n程序将使用安装时的设置运行；您所做的任何更改都不会被保存。";
}

std::string RecordingRefusedMessage(int language) {
    return language != 0
               ? "Recording cannot start: another program holds the keyboard. Close it and try again."
               : "无法开始录制：键盘正被其他程序占用。请关闭该程序后再试。";
}

std::string LibraryNotWrittenMessage(int language, const std::string& path) {
    return language != 0 ? "The macro library could not be written:\n" + path
                         : "无法写入宏文件：\n" + path;
}

Question UnsavedMacrosQuestion(int language) {
    // The answers stand in the order of UnsavedMacrosAnswer, in both languages, since a caller
    // knows them by index. Cancel must stay last: closing the box gives the last answer, which
    // then neither saves nor drops the macros.
    if (language != 0)
        return {"The macro library has changes that are not saved yet. Save them before going on?",
                {"Save", "Don't Save", "Cancel"}};
    return {"宏库有尚未保存的更改。继续之前要保存吗？", {"保存", "不保存", "取消"}};
}

Question KeptMacrosQuestion(int language) {
    // Same rule as above, with KeptMacrosAnswer: index 2 is the answer that puts the decision off,
    // so closing the box does not discard the kept macros.
    if (language != 0)
        return {"Vornel ended last time with macro changes that were not saved, and kept them.\n\n"
                "Restore them? They stay unsaved until you click Set.",
                {"Restore", "Discard", "Ask Next Time"}};
    return {"Vornel 上次结束时有未保存的宏更改，已将其保留。\n\n是否恢复？恢复后在点击“设定”之前仍未保存。",
            {"恢复", "丢弃", "下次再问"}};
}

std::string UnsavedMacrosMark(int language) {
    return language != 0 ? "Not saved: Set saves the library" : "未保存：点击“设定”保存宏库";
}

std::string WaylandRecordingHint(int language) {
    return language != 0 ? "Only keys typed into this window are recorded."
                         : "只录制在本窗口中输入的按键。";
}

std::string ProfileNotImportedMessage(int language, const std::string& path) {
    return language != 0
               ? "This file holds no profile ([Config7]) or cannot be read:\n" + path +
                     "\n\nNothing was changed."
               : "此文件中没有配置（[Config7]），或无法读取：\n" + path + "\n\n未做任何更改。";
}

std::string ProfileNotWrittenMessage(int language, const std::string& path) {
    return language != 0 ? "The profile could not be written:\n" + path
                         : "无法写入配置文件：\n" + path;
}

// --- What screen readers call the controls --------------------------------------

std::string ControlName(int language, ControlText control) {
    const bool en = language != 0;
    // There is no default case, so a compiler that checks enum switches can point out a control
    // added without a name.
    switch (control) {
    case ControlText::Minimise: return en ? "Minimise" : "最小化";
    case ControlText::Close: return en ? "Close to the tray" : "关闭到托盘";
    case ControlText::WebSite: return en ? "Web site" : "官方网站";
    case ControlText::FireTime: return en ? "Rapid-fire interval" : "连发间隔";
    case ControlText::FireTimeUp: return en ? "Longer rapid-fire interval" : "增加连发间隔";
    case ControlText::FireTimeDown: return en ? "Shorter rapid-fire interval" : "减少连发间隔";
    case ControlText::RepeatCountField: return en ? "Repeat count" : "重复次数";
    case ControlText::MacroNameField: return en ? "Macro name" : "宏名称";
    case ControlText::MacroList: return en ? "Macros" : "宏列表";
    case ControlText::EventList: return en ? "Macro events" : "宏事件";
    case ControlText::MainWindowPages: return en ? "Mouse settings" : "鼠标设置";
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

std::string ProfileTabName(int language, int number) {
    // The parentheses matter: + binds tighter than ?:, so without them the number would be added
    // to the Chinese form only. `number` already counts from 1 and is not shifted.
    return (language != 0 ? "Profile " : "配置 ") + std::to_string(number);
}

std::string ButtonSlotName(int language, int slot) {
    // Both tables are indexed by slot and must keep the same order and length.
    static constexpr std::string_view kEnglish[] = {"Left button",    "Right button", "Middle button",
                                                    "Forward button", "Back button",  "DPI button"};
    static constexpr std::string_view kChinese[] = {"左键", "右键", "中键", "前进键", "后退键", "DPI 键"};
    // The limit 6 is the length of both tables; slots -1 and 6 give an empty name instead of a
    // read outside them.
    if (slot < 0 || slot >= 6)
        return {};
    return std::string(language != 0 ? kEnglish[slot] : kChinese[slot]);
}

std::string ButtonSlotWithFunction(int language, int slot, const std::string& function) {
    const std::string button = ButtonSlotName(language, slot);
    // A slot without a function name is called by its button alone, with no colon left dangling.
    if (function.empty())
        return button;
    return button + (language != 0 ? ": " : "：") + function;
}

std::string CurrentDpiName(int language, int dpi) {
    return (language != 0 ? "Current DPI: " : "当前 DPI：") + std::to_string(dpi);
}

std::string DpiStageName(int language, int stage) {
    // Stages count from 0 in the code and from 1 for the user: stage 3 reads "Stage 4".
    return (language != 0 ? "Stage " : "档位 ") + std::to_string(stage + 1);
}

std::string DpiStageSwitchName(int language, int stage) {
    // The word order differs by language: English puts the action after the stage name, Chinese
    // before it.
    return language != 0 ? DpiStageName(language, stage) + " in use"
                         : "启用" + DpiStageName(language, stage);
}

std::string DpiCellName(int language, int stage, int dpi) {
    // Stage 1 with 1600 gives "Stage 2, 1600 DPI"; only the stage is shifted, while `dpi` is the
    // value itself and not a cell index.
    return DpiStageName(language, stage) + (language != 0 ? ", " : "，") + std::to_string(dpi) + " DPI";
}

std::string PointerSpeedName(int language, int step) {
    return (language != 0 ? "Pointer speed " : "指针速度 ") + std::to_string(step);
}

std::string WheelSpeedName(int language, int lines) {
    // Chinese has no plural form, so it is settled first; in English 1 gives "1 line" and 3 gives
    // "3 lines".
    if (language == 0)
        return "滚轮速度 " + std::to_string(lines) + " 行";
    return "Scroll speed " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}
