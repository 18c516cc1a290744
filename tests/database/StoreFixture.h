#pragma once
// A fresh folder store in a temporary folder, with helpers to write and read
// items and to look at the files on disk.

#include "database/LocalStorage.h"
#include "database/Manipulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DatabaseTest {

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readAll(const std::shared_ptr<std::istream> &in)
{
    if (!in)
        return "<null>";
    return std::string((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
}

// Entries of a folder, hidden files included.
inline std::vector<std::string> listFolder(const std::string &path)
{
    std::vector<std::string> names;
    for (const QString &name : QDir(QString::fromStdString(path))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// Every file under a folder, by its path below it, with its bytes.
inline void collectFiles(const std::string &folder, const std::string &prefix,
                         std::map<std::string, std::string> *all)
{
    for (const std::string &name : listFolder(folder)) {
        const std::string path = folder + "/" + name;
        if (QFileInfo(QString::fromStdString(path)).isDir())
            collectFiles(path, prefix + name + "/", all);
        else
            (*all)[prefix + name] = readFile(path);
    }
}

inline std::map<std::string, std::string> filesUnder(const std::string &folder)
{
    std::map<std::string, std::string> all;
    collectFiles(folder, std::string(), &all);
    return all;
}

inline Database::Tag makeTag(const std::string &title, const std::string &type = "sty")
{
    return Database::Tag(title, type, "", "");
}

template <typename StorageT>
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/store";
        open();
    }

    // The store tells every replacement of its files to `replaced`, which a
    // test may set at any time to stop or fail one there.
    void open()
    {
        store = std::make_shared<StorageT>(
            root, [this](Application::IO::FileSystem::ReplaceStep step, const Application::IO::FileSystem::Path &target) {
                return !replaced || replaced(step, target);
            });
    }

    std::shared_ptr<Database::IBlob> newPack(const std::string &title)
    {
        return store->insert("", makeTag(title, ""));
    }

    // Inserts an item into the pack and writes its bytes; answers the item.
    std::shared_ptr<Database::IBlob> put(const std::string &pack, const Database::Tag &tag,
                                         const std::string &bytes)
    {
        std::istringstream in(bytes);
        if (bytes.empty()) {
            auto item = store->insert(pack, tag);
            if (item)
                item->writer().reset();
            return item;
        }
        return Database::Manipulator::import(*store, in, tag, pack);
    }

    static void rewrite(Database::IBlob &item, const std::string &bytes)
    {
        auto out = item.writer();
        ASSERT_NE(nullptr, out);
        *out << bytes;
    }

    std::string path(const std::string &key) const { return root + "/" + key; }

    QTemporaryDir dir;
    std::string root;
    Application::IO::FileSystem::ReplaceObserver replaced;
    std::shared_ptr<StorageT> store;
};

} // namespace DatabaseTest
