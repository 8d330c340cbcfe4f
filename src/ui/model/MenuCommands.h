#pragma once
#include <cstdint>

// What a menu command does. The English and the Chinese menus give each
// item a different command number; both numbers of an item lead here to the
// same command.
enum class MenuCommand {
    None,
    ShowWindow,   // tray: show the main window
    ExitDriver,   // tray: end the program
    InsertBefore, // event list: insert `code`/`action` before the event
    InsertAfter,  // event list: insert `code`/`action` after the event
    ModifyDelay,  // event list: edit the delay line in place
    DeleteEvent,  // event list: delete the event
};

struct MenuCommandAction {
    MenuCommand command = MenuCommand::None;
    uint8_t code = 0;   // inserts: 240 left, 241 right, 242 middle button
    uint8_t action = 0; // inserts: 1 press, 2 release
    bool operator==(const MenuCommandAction&) const = default;
};

// The command of a menu command number of either language; None for a
// number no menu uses.
MenuCommandAction MenuCommandFor(int32_t commandId);
