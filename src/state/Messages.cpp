#include "state/Messages.h"

std::string PlugInMessage(int language) {
    return language != 0 ? "Please plug-in【Vornel】USB Mouse" : "请插入【Vornel】USB鼠标";
}

std::string UdevRuleMissingMessage(int language, std::string_view installCommand) {
    const std::string command(installCommand);
    if (language != 0)
        return "Vornel cannot open the mouse: the udev rule that gives you access to it is not "
               "installed.\n\nInstall it once with this command, then plug the mouse in again:\n\n" +
               command;
    return "Vornel 无法打开鼠标：没有安装允许访问鼠标的 udev 规则。\n\n"
           "请运行下面的命令安装一次，然后重新插入鼠标：\n\n" +
           command;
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
