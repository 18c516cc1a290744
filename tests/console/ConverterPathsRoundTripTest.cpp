// A pack saved as a pack file by the console is imported beside it as a new
// pack of another bank, through the converter program that lies beside the
// program: the same items with the same bytes, except that the bank select
// inside its song follows the new pack's LSB.
#include "Wav.h"
#include "support/ProgramScript.h"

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

using ConsoleTest::chunks;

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

class ConverterPathsRoundTrip : public ConsoleTest::ProgramScript {
protected:
    ConverterPathsRoundTrip()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        write(dir.filePath(QStringLiteral("Song.mid")), song(0));
    }

    QStringList run(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 60000, &status);
        EXPECT_EQ(status, 0);
        return printed;
    }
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
    ASSERT_EQ(printed.size(), 10) << all.toStdString();
    EXPECT_EQ(printed.mid(0, 6), (QStringList{"done:root-new-pack Demo", "done:pack-open Demo",
                                            "done:pack-import-item Kick.wav", "done:pack-import-item Song.mid",
                                            "done:pack-export-pack out.ppf", "done:root-import-pack Demo 001"}))
        << all.toStdString();
    EXPECT_TRUE(printed[6].startsWith(QStringLiteral("#0\t@0\tDemo\t"))) << all.toStdString();
    EXPECT_TRUE(printed[7].startsWith(QStringLiteral("#1\t@1\t"))) << all.toStdString();
    EXPECT_EQ(printed[8], QStringLiteral("done:pack-open Demo 001")) << all.toStdString();
    EXPECT_EQ(printed[9], QStringLiteral("done:pack-export-pack back.ppf")) << all.toStdString();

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
