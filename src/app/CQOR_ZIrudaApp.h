#pragma once

// Runs the program: single instance, main window, start-up and the event loop.
int RunVornel(int argc, char** argv);
