#pragma once
#include <string>

// The executable's file name without its extension: the caption of the
// program's message boxes, which every layer may show.
std::string ApplicationName();
