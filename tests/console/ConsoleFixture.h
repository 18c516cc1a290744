#pragma once
// A console over a real facade on a temporary profile: every command line
// runs through the dispatcher and its output is read back as text.

#include "application/facade/Facade.h"
#include "console/Dispatcher.h"
#include "console/Models.h"
#include "support/ControlBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

namespace ConsoleTest {

class Console : public ::testing::Test {
protected:
    Console() : facade(environment(), nullptr, stores()), dispatcher(facade, output, "Ombrel test")
    {
        facade.initialize();
        CLI::Models::setNoteLength(std::chrono::milliseconds(0));
    }
    ~Console() override
    {
        CLI::Models::useVoice(nullptr);
        CLI::Models::setNoteLength(std::chrono::milliseconds(1000));
    }

    // Runs the line and answers what it printed, which holds no control
    // byte but the line end and TAB.
    std::string run(const char *line)
    {
        output.str(std::string());
        dispatcher(line);
        const std::string printed = output.str();
        EXPECT_EQ(controlByteIn(printed), std::string()) << "after " << line;
        return printed;
    }

    // The lines a command line printed.
    std::vector<std::string> lines(const char *line)
    {
        std::vector<std::string> all;
        std::istringstream in(run(line));
        for (std::string one; std::getline(in, one);)
            all.push_back(one);
        return all;
    }

    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // An instrument store naming the given "ID=ModelName" instruments.
    void instruments(const std::vector<std::pair<const char *, const char *>> &entries)
    {
        QByteArray text;
        for (const auto &entry : entries)
            text += QByteArray("[") + entry.first + "]\nModelName=" + entry.second + "\nID=" + entry.first + "\n";
        QFile f(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        facade.instruments.open(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
    }

    // One known instrument of the model, its record stored as the search
    // stores it, and its user waves open.
    void openWaves(const std::string &id, const std::string &model)
    {
        instruments({{id.c_str(), model.c_str()}});
        run("device-open");
        facade.data.source.target->insert("", Database::Tag(id, "", "", ""));
        EXPECT_EQ(run(("wave-open " + id).c_str()), "done:wave-open " + model + " " + id + "\n");
    }

    QString profile() const { return dir.filePath(QStringLiteral("profile")); }

    // Paths in the test's folder that are no file a reader can take, each
    // with the reason every reader gives: a folder, a pipe, a device and a
    // missing file.
    struct NoFile {
        std::string path;
        std::string reason;
    };
    std::vector<NoFile> noFiles()
    {
        const std::string folder = dir.filePath(QStringLiteral("folder.wav")).toStdString();
        EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string fifo = dir.filePath(QStringLiteral("pipe.wav")).toStdString();
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        return {{folder, "a folder, not a file"},
                {fifo, "a pipe, not a file"},
                {"/dev/zero", "a device, not a file"},
                {dir.filePath(QStringLiteral("missing.wav")).toStdString(), "no such file"}};
    }

    // A file of these bytes in the test's folder, by its path.
    std::string write(const std::string &name, const std::string &bytes)
    {
        return file(name.c_str(), QByteArray(bytes.data(), int(bytes.size()))).toStdString();
    }

    // Every content file the library holds, by path (the store's own
    // records start with ".").
    QStringList stored() const
    {
        QStringList out;
        QDirIterator it(QDir(profile()).filePath(QStringLiteral("Packs")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!it.fileName().startsWith(QLatin1Char('.')))
                out << path;
        }
        out.sort();
        return out;
    }

    QTemporaryDir dir;
    // The facade's stores tell every replacement of their files to
    // `replaced`, which a test may set to stop or fail one there.
    Application::IO::FileSystem::ReplaceObserver replaced;
    Application::Facade facade;
    std::ostringstream output;
    CLI::Dispatcher dispatcher;

private:
    Application::Facade::Stores stores()
    {
        Application::Facade::Stores given;
        given.replaceObserver = [this](Application::IO::FileSystem::ReplaceStep step,
                                       const Application::IO::FileSystem::Path &target) {
            return !replaced || replaced(step, target);
        };
        return given;
    }

    Application::Environment environment() const
    {
        Application::Environment e;
        e.profileLocation = profile();
        QDir().mkpath(e.profileLocation);
        return e;
    }
};

} // namespace ConsoleTest
