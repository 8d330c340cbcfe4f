/*
 * Installs a log sink that writes each message as a Qt warning in the category of its topic.
 */
#include "app/LogRouting.h"

#include <QLoggingCategory>
#include <QString>

#include "state/Log.h"

namespace {
Q_LOGGING_CATEGORY(deviceLog, "vornel.device", QtWarningMsg)
Q_LOGGING_CATEGORY(settingsLog, "vornel.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(playbackLog, "vornel.playback", QtWarningMsg)
Q_LOGGING_CATEGORY(macrosLog, "vornel.macros", QtWarningMsg)

const QLoggingCategory& CategoryOf(LogTopic topic) {
    switch (topic) {
    case LogTopic::Device: return deviceLog();
    case LogTopic::Settings: return settingsLog();
    case LogTopic::Playback: return playbackLog();
    case LogTopic::Macros: return macrosLog();
    }
    // A topic that matches no case above is logged as a device message.
    return deviceLog();
}
} // namespace

void RouteDiagnosticsToQtLogging() {
    SetLogSink([](LogTopic topic, const std::string& message) {
        // Without noquote Qt would print the text in quotation marks.
        qCWarning(CategoryOf(topic)).noquote() << QString::fromStdString(message);
    });
}
