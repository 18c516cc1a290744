#pragma once
// The application facade on a temporary profile, initialised as the window
// start-up does, for the tests that read settings or the library through it.

#include "application/facade/Facade.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace GuiTest {

class FacadeFixture : public ::testing::Test {
protected:
    FacadeFixture()
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        environment.documentsLocation = dir.filePath(QStringLiteral("documents"));
        environment.preInstalledDataPath = dir.filePath(QStringLiteral("program-data"));
        environment.temporaryLocation = dir.filePath(QStringLiteral("tmp"));
        for (const QString &path : {environment.profileLocation, environment.documentsLocation,
                                    environment.preInstalledDataPath, environment.temporaryLocation})
            QDir().mkpath(path);
    }

    QString settingsPath() const
    {
        return QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + ".ini");
    }

    // A "Custom" override, written before the facade opens the file.
    void preset(const QString &key, const QVariant &value) const
    {
        QSettings(settingsPath(), QSettings::IniFormat).setValue(QStringLiteral("Custom/") + key, value);
    }

    Application::Facade &start()
    {
        // The facade's stores tell every replacement of their files to
        // `replaced`, which a test may set to stop or fail one there.
        Application::Facade::Stores stores;
        stores.replaceObserver = [this](Application::IO::FileSystem::ReplaceStep step,
                                        const Application::IO::FileSystem::Path &target) {
            return !replaced || replaced(step, target);
        };
        facade = std::make_unique<Application::Facade>(environment, systemClipboard, stores);
        facade->initialize();
        return *facade;
    }

    void stop() { facade.reset(); }

    // The clipboard the facade's store presents; none gives it a board of its
    // own in memory, which no other program reaches.
    QClipboard *systemClipboard = nullptr;

    QTemporaryDir dir;
    Application::Environment environment;
    Application::IO::FileSystem::ReplaceObserver replaced;
    std::unique_ptr<Application::Facade> facade;
};

} // namespace GuiTest
