// The facade on a temporary profile: what its initialization lays out, the
// "Custom" overrides, the MIDI port choice and the install-target proxies.
#include "application/facade/Facade.h"

#include "application/root/DataModelRoot.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/target/DataModelTarget.h"
#include "application/target/InstallTarget.h"
#include "application/waves/DataModelWave.h"
#include "application/waves/WavesDataSource.h"
#include "database/Unofficial.h"
#include "foundation/MessageCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Application;

namespace {

class FacadeTest : public ::testing::Test {
protected:
    FacadeTest()
    {
        environment.profileLocation = dir.filePath(QStringLiteral("profile"));
        QDir().mkpath(environment.profileLocation);
    }

    QString settingsPath() const
    {
        return QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + ".ini");
    }

    void preset(const QString &key, const QVariant &value) const
    {
        QSettings(settingsPath(), QSettings::IniFormat).setValue(key, value);
    }

    QTemporaryDir dir;
    Environment environment;
};

} // namespace

TEST_F(FacadeTest, CustomOverridesWinOnceTheSettingsAreOpen)
{
    preset(QStringLiteral("Custom/Compiler/Thread/Interval"), QStringLiteral("abc"));
    preset(QStringLiteral("Custom/Count"), QStringLiteral("7"));
    preset(QStringLiteral("Custom/Empty"), QString());
    Facade facade(environment, nullptr);
    const QString interval = QStringLiteral("Compiler/Thread/Interval");
    EXPECT_EQ(facade.custom<int>(interval, 50000), 50000) << "no file is open before the initialization";
    facade.initialize();
    EXPECT_EQ(facade.custom<int>(interval, 50000), 0);
    EXPECT_EQ(facade.custom<int>(QStringLiteral("Count"), 1), 7);
    EXPECT_EQ(facade.custom<long long>(QStringLiteral("Count"), 1), 7);
    EXPECT_EQ(facade.custom<unsigned int>(QStringLiteral("Count"), 1u), 7u);
    EXPECT_EQ(facade.custom<int>(QStringLiteral("Absent"), 50000), 50000);
    EXPECT_EQ(facade.custom<QString>(QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(facade.custom<int>(QStringLiteral("Empty"), 3), 0);
}

TEST_F(FacadeTest, InitializationLaysOutTheProfileAndBuildsEveryMember)
{
    preset(QStringLiteral("Custom/Database/Exterior/Packs"), QStringLiteral("Library/Packs"));
    preset(QStringLiteral("SoftSynth/MIDI In Driver"), QStringLiteral("Gone Keyboard"));
    Facade facade(environment, nullptr);
    TestSupport::MessageCapture capture;
    facade.initialize();
    for (const auto &m : capture.messages())
        EXPECT_NE(m.type, QtCriticalMsg) << m.text.toStdString();

    const QDir profile(environment.profileLocation);
    for (const char *folder : {"Library/Packs", "InstallTargets", "Waves"})
        EXPECT_TRUE(QFileInfo(profile.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    EXPECT_FALSE(profile.exists(QStringLiteral("Packs")));
    EXPECT_EQ(Database::Unofficial::basedir_(), profile.filePath(QStringLiteral("Library/Packs")));
    QSettings settings(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Application/Version")).toString(), QCoreApplication::applicationVersion());
    EXPECT_EQ(settings.value(QStringLiteral("Database/Version")).toString(), QCoreApplication::applicationVersion());

    ASSERT_TRUE(facade.data.target && facade.data.source.pack && facade.data.source.target && facade.data.source.wave);
    ASSERT_TRUE(facade.data.model.target && facade.data.model.root && facade.data.model.pack &&
                facade.data.model.voice && facade.data.model.wave);
    EXPECT_TRUE(facade.data.target->key().empty());
    EXPECT_FALSE(facade.data.model.voice->isOpen());
    EXPECT_EQ(facade.data.model.target->instruments(), &facade.instruments);
    EXPECT_EQ(facade.data.model.root->toSource(0).first, facade.data.source.pack.get());

    // The remembered port name goes to the port, which stays closed.
    ASSERT_TRUE(facade.midiInDevice && facade.midiOutDevice && facade.midiIn && facade.midiOut);
    EXPECT_EQ(facade.midiInDevice->getDeviceName(), "Gone Keyboard");
    EXPECT_FALSE(facade.midiInDevice->isRunning());
    EXPECT_EQ(facade.midiOutDevice->getDeviceName(), "");
    EXPECT_EQ(facade.midiIn->objectName(), QStringLiteral("MIDI Input"));
    EXPECT_EQ(facade.midiOut->text(), QString());
}

TEST_F(FacadeTest, ChoosingAPortRemembersItAndStartsIt)
{
    Facade facade(environment, nullptr);
    {
        // Before the initialization there is no port: the command declines.
        TestSupport::MessageCapture capture;
        facade.command<Facade::Command::Input>()(QStringLiteral("Early"));
        ASSERT_FALSE(capture.messages().empty());
        EXPECT_TRUE(facade.command<Facade::Command::Input>().result());
    }
    facade.initialize();
    QSignalSpy text(facade.midiOut.get(), &IParameterFacade::textChanged);
    facade.command<Facade::Command::Output>()(QStringLiteral("Synth Out"));
    EXPECT_EQ(facade.midiOutDevice->getDeviceName(), "Synth Out");
    EXPECT_FALSE(facade.midiOutDevice->isRunning()) << "no such port on this system";
    EXPECT_EQ(text.count(), 1);
    facade.command<Facade::Command::Output>()(QStringLiteral("Synth Out"));
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value(QStringLiteral("SoftSynth/MIDI Out Driver")),
              QStringLiteral("Synth Out"));
    facade.midiOut->increment();
    EXPECT_EQ(facade.midiOut->text(), QStringLiteral("Synth Out"));
}

TEST_F(FacadeTest, OneProxyPerTargetKey)
{
    Facade facade(environment, nullptr);
    facade.initialize();
    Target::Proxy &first = facade.target(QStringLiteral("Arvena"));
    EXPECT_EQ(&facade.target(QStringLiteral("Arvena")), &first);
    EXPECT_NE(&facade.target(QStringLiteral("arvena")), &first);
    EXPECT_EQ(first.key(), "Arvena");
}

// A step that fails names its key in the log; the members built before it
// stay and the facade goes on.
TEST_F(FacadeTest, AFailingStepLogsItsKey)
{
    QFile blocker(QDir(environment.profileLocation).filePath(QStringLiteral("InstallTargets")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Facade facade(environment, nullptr);
    TestSupport::MessageCapture capture;
    facade.initialize();
    bool named = false;
    for (const auto &m : capture.messages())
        named = named || (m.type == QtCriticalMsg && m.text.endsWith(QStringLiteral(" data.source.target")));
    EXPECT_TRUE(named);
    EXPECT_TRUE(facade.data.source.pack);
    EXPECT_FALSE(facade.data.source.wave);
    EXPECT_FALSE(facade.data.model.root);
    EXPECT_FALSE(facade.midiIn);
    facade.command<Facade::Command::Input>()(QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo(QDir(environment.profileLocation).filePath(QStringLiteral("Packs"))).isDir());
}
