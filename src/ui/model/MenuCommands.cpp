/*
 * Turns a menu command number into a language-neutral command. The search takes the first row of a
 * constant table that holds the number in either of its two language columns and returns that
 * row's action whole, so callers need not know which language the menu was in.
 */
#include "ui/model/MenuCommands.h"

namespace {

struct Route {
    int32_t english;
    int32_t chinese;
    MenuCommandAction does;
};

constexpr uint8_t kLeft = 240, kRight = 241, kMiddle = 242;
constexpr uint8_t kPress = 1, kRelease = 2;

// The lookup compares both columns at once, so a number may stand in one row only. For example,
// 32804 and 32820 both give InsertBefore with code 241 and action 1, the right button's press.
constexpr Route kRoutes[] = {
    {32801, 32837, {MenuCommand::ShowWindow}},
    {32800, 32838, {MenuCommand::ExitDriver}},
    {32802, 32817, {MenuCommand::InsertBefore, kLeft, kPress}},
    {32803, 32818, {MenuCommand::InsertBefore, kLeft, kRelease}},
    {32804, 32820, {MenuCommand::InsertBefore, kRight, kPress}},
    {32805, 32821, {MenuCommand::InsertBefore, kRight, kRelease}},
    {32806, 32823, {MenuCommand::InsertBefore, kMiddle, kPress}},
    {32807, 32824, {MenuCommand::InsertBefore, kMiddle, kRelease}},
    {32809, 32829, {MenuCommand::InsertAfter, kLeft, kPress}},
    {32810, 32830, {MenuCommand::InsertAfter, kLeft, kRelease}},
    {32811, 32831, {MenuCommand::InsertAfter, kRight, kPress}},
    {32812, 32832, {MenuCommand::InsertAfter, kRight, kRelease}},
    {32813, 32833, {MenuCommand::InsertAfter, kMiddle, kPress}},
    {32814, 32834, {MenuCommand::InsertAfter, kMiddle, kRelease}},
    {32780, 32835, {MenuCommand::ModifyDelay}},
    {32781, 32836, {MenuCommand::DeleteEvent}},
};

} // namespace

MenuCommandAction MenuCommandFor(int32_t commandId) {
    for (const Route& r : kRoutes)
        if (r.english == commandId || r.chinese == commandId)
            return r.does;
    return {};
}
