#pragma once
// Keeps the instrument link of a profile on this machine: its settings file
// sends the network search to 127.0.0.1 only and shortens its window, so a
// start-up's refresh neither leaves the host nor waits the full window.

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace TestSupport {

inline void keepLinkLocal(const QString &settingsFile, int windowMs = 50)
{
    QDir().mkpath(QFileInfo(settingsFile).path());
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Custom/Network/KSDP/Addresses"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), windowMs);
    settings.sync();
}

} // namespace TestSupport
