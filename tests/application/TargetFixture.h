#pragma once
// A facade on a temporary profile whose "Instruments.ini" the test writes
// before the initialization: the install targets read their instruments
// from it.

#include "Application/Facade/Facade.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace ApplicationTest {

class TargetFixture : public ::testing::Test {
protected:
    TargetFixture()
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        environment.temporaryLocation = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(environment.profileLocation);
        QDir().mkpath(environment.temporaryLocation);
    }

    QString instrumentsPath() const { return QDir(environment.profileLocation).filePath(QStringLiteral("Instruments.ini")); }

    // Writes one value of the instrument store, before or after the start.
    void instrument(const QString &id, const QString &key, const QVariant &value)
    {
        if (facade) {
            facade->instruments.settings(id)->setValue(key, value);
            return;
        }
        QSettings settings(instrumentsPath(), QSettings::IniFormat);
        settings.setValue(id + QLatin1Char('/') + key, value);
    }

    // An instrument as the instrument link stores it.
    void arvena(const QString &id, quint32 waveMiB = 20, quint32 xpid = 0)
    {
        instrument(id, QStringLiteral("ModelName"), QStringLiteral("Arvena"));
        instrument(id, QStringLiteral("ID"), id);
        instrument(id, QStringLiteral("VoiceWaveRomSize"), QString::number(waveMiB));
        instrument(id, QStringLiteral("AudioStyleWaveRomSize"), QStringLiteral("3"));
        instrument(id, QStringLiteral("PackInstallDataIdentification"), QString::number(xpid));
    }

    void start()
    {
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
    }

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
};

} // namespace ApplicationTest
