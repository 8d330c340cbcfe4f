#pragma once

// Sends the program's diagnostics to the logging categories vornel.device,
// vornel.settings, vornel.playback and vornel.macros: warnings are shown by
// default, and QT_LOGGING_RULES can silence a category ("vornel.*=false").
void RouteDiagnosticsToQtLogging();
