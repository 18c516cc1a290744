#pragma once
// A fresh profile in a temporary folder with the program's wiring over it:
// the facade made and initialised on its own profile, documents, program-data
// and temporary folders. Needs no widgets.

#include "application/facade/Facade.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace BenchSupport {

struct FreshProfile {
    FreshProfile()
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        environment.documentsLocation = dir.filePath(QStringLiteral("documents"));
        environment.preInstalledDataPath = dir.filePath(QStringLiteral("program-data"));
        environment.temporaryLocation = dir.filePath(QStringLiteral("tmp"));
        for (const QString &path : {environment.profileLocation, environment.documentsLocation,
                                    environment.preInstalledDataPath, environment.temporaryLocation})
            QDir().mkpath(path);
        facade = std::make_unique<Application::Facade>(environment, nullptr);
        facade->initialize();
    }

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
};

} // namespace BenchSupport
