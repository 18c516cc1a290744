#pragma once
// A facade on a temporary profile whose "Instruments.ini" the test writes
// before the initialization: the install targets read their instruments
// from it.

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "database/Manipulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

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

    // A new pack of the library, made as the library root makes one (with a
    // bank-select LSB, listed as a row); answers its key.
    std::string pack(const std::string &title)
    {
        Application::DataModelRoot &root = *facade->data.model.root;
        std::set<std::string> before;
        for (std::size_t row = 0; row < root.size(); ++row)
            before.insert(root.query(row).key);
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = QString::fromStdString(title);
        auto &command = root.command<Application::DataModelRoot::Command::NewPack>();
        command(argument);
        for (std::size_t row = 0; row < root.size(); ++row)
            if (before.count(root.query(row).key) == 0) {
                Database::Tag tag;
                if (const auto made = facade->data.source.pack->query(root.query(row).key)) {
                    made->tag(&tag);
                    EXPECT_EQ(tag.title, title) << "the library root kept the name";
                }
                return root.query(row).key;
            }
        ADD_FAILURE() << "no pack " << title;
        return std::string();
    }

    // A new item of a pack; answers its key.
    std::string item(const std::string &pack, const std::string &title, const std::string &type,
                     const std::string &bytes = std::string("data"))
    {
        Application::DataSource &packs = *facade->data.source.pack;
        const auto made = Database::Manipulator::import(
            packs, [&bytes](std::ostream &out) -> std::ostream & { return out << bytes; },
            Database::Tag(title, type, "", ""), pack);
        EXPECT_TRUE(made) << title;
        packs.commit();
        return made ? made->key() : std::string();
    }

    Application::InstallTarget &target() { return *facade->data.target; }

    bool open(const std::string &key)
    {
        auto &command = target().command<Application::InstallTarget::Command::Open>();
        command(key);
        return command.result();
    }

    // Waits until the open target's compiler has run every job.
    void settle()
    {
        if (const Application::PackCompiler *compiler = target().compiler())
            compiler->sync();
        QCoreApplication::processEvents();
    }

    quint32 figure(Application::InstallTarget::DisplayItem::Type item)
    {
        return static_cast<quint32>(target().parameter(item).value());
    }

    QTemporaryDir dir;
    Application::Environment environment;
    std::unique_ptr<Application::Facade> facade;
};

} // namespace ApplicationTest
