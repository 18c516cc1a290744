// A pack saved as a pack file by the console is imported beside it as a new
// pack of another bank, through the converter program that lies beside the
// program: the same items with the same bytes, except that the bank select
// inside its song follows the new pack's LSB.
#include "Application/IO/ChunkReader.h"

#include "Wav.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string idText(std::uint32_t identifier)
{
    return {static_cast<char>(identifier >> 24), static_cast<char>((identifier >> 16) & 0xFF),
            static_cast<char>((identifier >> 8) & 0xFF), static_cast<char>(identifier & 0xFF)};
}

using Chunks = std::vector<std::pair<std::string, std::string>>;

Chunks chunks(std::istream &in)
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

struct Item {
    std::string type;
    std::string bytes;
    bool operator==(const Item &other) const { return type == other.type && bytes == other.bytes; }
};

// The items of a pack file by title: type text and stored bytes.
std::map<std::string, Item> itemsOf(const QString &path)
{
    std::map<std::string, Item> out;
    std::ifstream file(path.toStdString(), std::ios::binary);
    EXPECT_TRUE(file.good()) << path.toStdString();
    for (const auto &top : chunks(file)) {
        if (top.first != "BLOB")
            continue;
        std::istringstream body(top.second);
        std::string title;
        Item item;
        for (const auto &inner : chunks(body)) {
            if (inner.first == "ETIT")
                title = inner.second;
            else if (inner.first == "EEXT")
                item.type = inner.second;
            else if (inner.first == "FBIN")
                item.bytes = inner.second;
        }
        out[title] = item;
    }
    return out;
}

QByteArray song(int lsb)
{
    // One track: bank select 63/<lsb> and a program change on channel 1.
    const char track[] = {0, char(0xB0), 0, 63, 0, char(0xB0), 0x20, char(lsb), 0, char(0xC0), 5,
                          0, char(0xFF), 0x2F, 0};
    const QByteArray body(track, sizeof track);
    const char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0),
                           'M', 'T', 'r', 'k', 0, 0, 0, char(sizeof track)};
    return QByteArray(header, sizeof header) + body;
}

class ConverterPathsRoundTrip : public ::testing::Test {
protected:
    ConverterPathsRoundTrip()
    {
        QDir().mkpath(profile());
        write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
              "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n");
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        write(dir.filePath(QStringLiteral("Song.mid")), song(0));
    }

    QString profile() const { return dir.filePath(QStringLiteral("profile")); }

    void write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QStringList run(const QByteArray &script)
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
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0);
        QStringList printed = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (!printed.isEmpty())
            printed.removeFirst(); // the version line
        if (!printed.isEmpty() && printed.last().isEmpty())
            printed.removeLast();
        return printed;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConverterPathsRoundTrip, APackImportedIntoAnotherBankTakesItsSongAlong)
{
    const QStringList printed = run("root-new-pack Demo\n"
                                    "pack-open demo\n"
                                    "pack-import-item Kick.wav\n"
                                    "pack-import-item Song.mid\n"
                                    "pack-export-pack -o out.ppf #0 #1\n"
                                    "root-import-pack out.ppf\n"
                                    "root-view\n"
                                    "pack-open #1\n"
                                    "pack-export-pack -o back.ppf #0 #1\n"
                                    "exit\n");
    const QString all = printed.join(QLatin1Char('\n'));
    ASSERT_EQ(printed.size(), 2) << all.toStdString();
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("#0\t@0\tDemo\t"))) << all.toStdString();
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("#1\t@1\t"))) << all.toStdString();

    const auto sent = itemsOf(dir.filePath(QStringLiteral("out.ppf")));
    const auto back = itemsOf(dir.filePath(QStringLiteral("back.ppf")));
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_TRUE(sent.count("Kick") && sent.count("Song"));
    EXPECT_EQ(back.at("Kick"), sent.at("Kick"));
    EXPECT_EQ(sent.at("Song").bytes, song(0).toStdString());
    EXPECT_EQ(back.at("Song").type, sent.at("Song").type);
    EXPECT_EQ(back.at("Song").bytes, song(1).toStdString()) << "the song's bank select follows the new pack's LSB";
}
