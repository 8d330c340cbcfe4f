#pragma once
#include <QWidget>

// A borderless top-level window of the function lists owned by `owner`: it
// stays above its owner, is not activated when shown (the main window keeps
// the keyboard) and is painted entirely by its class, so nothing is erased.
void MakeListWindow(QWidget& list, const QString& title);
