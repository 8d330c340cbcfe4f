#pragma once

class QWindow;

// Asks the compositor to hand the desktop's own keyboard shortcuts to one
// window while it has the keyboard focus, as keys like any other.
class ShortcutsInhibitor {
public:
    virtual ~ShortcutsInhibitor() = default;
    // False when the compositor offers no such request (the keys it keeps
    // for itself then never reach the window).
    virtual bool Inhibit(QWindow& window) = 0;
    // Gives the shortcuts back; nothing when none are held.
    virtual void Release() = 0;
};
