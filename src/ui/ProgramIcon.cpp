/*
 * Collects the icon sizes found on disk into one QIcon, skipping absent files.
 */
#include "ui/ProgramIcon.h"

#include <QFileInfo>

QString ProgramIconPath(const std::string& skinsDir, int size) {
    // Both %1 take the size: 48 gives the folder 48x48.
    return QString::fromStdString(skinsDir) +
           QStringLiteral("/icons/hicolor/%1x%1/apps/vornel.png").arg(size);
}

QIcon LoadProgramIcon(const std::string& skinsDir) {
    QIcon icon;
    for (int size : kProgramIconSizes) {
        const QString path = ProgramIconPath(skinsDir, size);
        if (QFileInfo::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
