#pragma once
// A library on a temporary profile: the three folder stores, their data
// sources, an install target that tests can steer, and the library root.

#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "application/waves/WavesDataSource.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace ApplicationTest {

// An install target that can take the keys it is told and remembers its
// selection.
class SteerableTarget : public Application::InstallTarget {
public:
    using InstallTarget::InstallTarget;

    bool query(const Database::KeyType &key) const override { return selection.count(key) > 0; }
    bool selectable(const Database::KeyType &key) const override { return takes.count(key) > 0; }
    void select(const Database::KeyType &key) override
    {
        if (selectable(key) && selection.insert(key).second)
            emit add(key);
    }
    void unselect(const Database::KeyType &key) override
    {
        if (selection.erase(key) > 0)
            emit remove(key);
    }

    std::set<std::string> takes;
    std::set<std::string> selection;
};

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture()
        : packsFolder(dir.filePath(QStringLiteral("Packs")).toStdString()),
          packs(std::make_shared<Application::DataSource>(
              Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>(
                  packsFolder))),
          targets(Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Targets>(
              dir.filePath(QStringLiteral("InstallTargets")).toStdString())),
          waves(std::make_shared<Application::Waves::DataSource>(
              Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>(
                  dir.filePath(QStringLiteral("Waves")).toStdString()))),
          target(*targets, *packs, *waves), root(target, *waves)
    {
    }

    template <typename Tag, typename... A>
    const typename Application::ICommandFacade<Tag>::ResultType &run(const A &...argument)
    {
        auto &command = root.command<Tag>();
        command(argument...);
        return command.result();
    }

    void open() { run<Application::DataModelRoot::Command::Open>(packs.get()); }

    void newPack(const QString &name)
    {
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = name;
        run<Application::DataModelRoot::Command::NewPack>(argument);
    }

    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (std::size_t row = 0; row < root.size(); ++row)
            out.push_back(root.query(row).name);
        return out;
    }

    // The row of a title; size() when there is none.
    std::size_t rowOf(const QString &name) const
    {
        for (std::size_t row = 0; row < root.size(); ++row)
            if (root.query(row).name == name)
                return row;
        return root.size();
    }

    Database::Tag packTag(const std::string &key) const
    {
        return Database::Manipulator::ToTag(*packs)(key);
    }

    QTemporaryDir dir;
    std::string packsFolder;
    std::shared_ptr<Application::DataSource> packs;
    std::shared_ptr<Database::IStorage> targets;
    std::shared_ptr<Application::Waves::DataSource> waves;
    SteerableTarget target;
    Application::DataModelRoot root;
};

} // namespace ApplicationTest
