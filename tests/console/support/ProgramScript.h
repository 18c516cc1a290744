#pragma once
// Console scripts run through the program itself, with "--no-gui --batch",
// on a temporary profile whose instrument store names one Arvena; and the
// chunks of the files the scripts write, read back with the project's chunk
// reader.

#include "common/LocalLink.h"
#include "foundation/IO/ChunkReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ConsoleTest {

inline std::string idText(std::uint32_t identifier)
{
    return {static_cast<char>(identifier >> 24), static_cast<char>((identifier >> 16) & 0xFF),
            static_cast<char>((identifier >> 8) & 0xFF), static_cast<char>(identifier & 0xFF)};
}

using Chunks = std::vector<std::pair<std::string, std::string>>;

// Identifier and body of each chunk of the stream, in file order (later
// chunks of one identifier are appended).
inline Chunks chunks(std::istream &in)
{
    Chunks found;
    for (Application::IO::ChunkReader::iterator it(in, Application::IO::Aligner{4}), end; it != end; ++it) {
        std::string body;
        if (const std::shared_ptr<std::istream> stream = it.toStream()) {
            std::ostringstream bytes;
            bytes << stream->rdbuf();
            body = bytes.str();
        }
        found.emplace_back(idText(it->identifier), body);
    }
    return found;
}

class ProgramScript : public ::testing::Test {
protected:
    ProgramScript()
    {
        QDir().mkpath(profile());
        TestSupport::keepLinkLocal(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")));
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
    }

    QString profile() const { return dir.filePath(QStringLiteral("profile")); }

    static void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Runs the script in the temporary folder, waiting at most `timeoutMs`;
    // answers what it printed after the version line and sets `*status` to
    // the program's exit code.
    QStringList runScript(const QByteArray &script, int timeoutMs, int *status)
    {
        write(dir.filePath(QStringLiteral("script.txt")), script);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WOQ_PROFILE"), profile());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(OMBREL_EXECUTABLE),
                      {QStringLiteral("--no-gui"), QStringLiteral("--batch"), dir.filePath(QStringLiteral("script.txt"))});
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(timeoutMs));
        *status = program.exitCode();
        QStringList printed = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (!printed.isEmpty())
            printed.removeFirst(); // the version line
        if (!printed.isEmpty() && printed.last().isEmpty())
            printed.removeLast();
        return printed;
    }

    QTemporaryDir dir;
};

} // namespace ConsoleTest
