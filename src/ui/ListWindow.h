#pragma once
#include <QWidget>

// A borderless pop-up window of the function lists owned by `owner`: it
// stays above its owner, is not activated when shown (the main window keeps
// the keyboard) and is painted entirely by its class, so nothing is erased.
// On Wayland it is a pop-up attached to its owner, placed relative to it.
void MakeListWindow(QWidget& list, const QString& title);
