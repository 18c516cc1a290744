#pragma once
// The program itself, in console mode, filling a profile before a test opens
// the window or the screen on it: a home folder of its own (with the runtime
// folder the program asks for, and the instrument link kept on this machine),
// the program's environment in that home, the batch run to its end, and the
// facade on the filled profile started as the window start-up starts it.

#include "common/LocalLink.h"
#include "common/ProgramHome.h"

#include "application/facade/Facade.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace GuiTest {

// Makes `home` ready for the program on `profile`.
inline void prepareConsoleHome(const QTemporaryDir &home, const QString &profile)
{
    // The program's settings, and those of a facade this test program makes.
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile));
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile, QCoreApplication::applicationName()));
    TestSupport::runtimeFolder(home.path());
}

// The environment the program runs in: the home and its folders, none of the
// program's own overrides, the offscreen platform.
inline QProcessEnvironment consoleEnvironment(const QTemporaryDir &home)
{
    return TestSupport::programEnvironment(home.path());
}

// The program in console mode runs `batch` on `profile`, within `finishMs`;
// what it printed goes to `printed` where one is given.
inline void runConsoleBatch(const QTemporaryDir &home, const QString &profile, const QByteArray &batch,
                            int finishMs = 60000, QString *printed = nullptr)
{
    const QString path = home.filePath("fill.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(batch);
    file.close();
    QProcess process;
    process.setProcessEnvironment(consoleEnvironment(home));
    ASSERT_EQ(TestSupport::startPinned(process, QStringLiteral(OMBREL_EXECUTABLE),
                                       {"--no-gui", "-p", profile, "--batch", path}),
              QString());
    ASSERT_TRUE(process.waitForStarted(30000));
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(finishMs));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    if (printed)
        *printed = QString::fromUtf8(process.readAllStandardOutput());
}

// A profile the program filled once for the cases of a fixture that all
// start from it (made in the fixture's suite set-up); each case copies it
// into its own home with copyProfile.
class FilledProfile {
public:
    void fill(const QByteArray &batch)
    {
        prepareConsoleHome(home, profile());
        runConsoleBatch(home, profile(), batch);
    }
    QString profile() const { return home.filePath(QStringLiteral("profile")); }

    QTemporaryDir home;
};

// Copies every folder and file of the profile `from` into `to`, but the
// lock the program that filled it held.
inline void copyProfile(const QString &from, const QString &to)
{
    const QDir source(from), target(to);
    ASSERT_TRUE(QDir().mkpath(to));
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = target.filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            ASSERT_TRUE(QDir().mkpath(copy)) << copy.toStdString();
        } else if (!it.fileName().startsWith(QStringLiteral(".instance-"))) {
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(path, copy)) << path.toStdString();
        }
    }
}

// The facade on `profile`, its other folders in `home`, as the window
// start-up makes it; a profile whose search is not pinned to loopback is
// refused (std::runtime_error, which fails the test with the reason).
inline std::unique_ptr<Application::Facade> startConsoleFacade(const QTemporaryDir &home, const QString &profile)
{
    const QString unpinned = TestSupport::unpinnedReason(profile, QCoreApplication::applicationName());
    if (!unpinned.isEmpty())
        throw std::runtime_error("refused to start a facade: " + unpinned.toStdString());
    Application::Environment environment;
    environment.profileLocation = profile;
    environment.documentsLocation = home.filePath("documents");
    environment.temporaryLocation = home.filePath("tmp");
    environment.preInstalledDataPath = home.filePath("program-data");
    QDir().mkpath(environment.temporaryLocation);
    auto facade = std::make_unique<Application::Facade>(environment, nullptr);
    facade->initialize();
    return facade;
}

} // namespace GuiTest
