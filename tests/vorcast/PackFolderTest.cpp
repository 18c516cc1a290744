// "/p": a folder of converted files packed into one pack file.

#include "vorcast/ConverterSupport.h"
#include "vorcast/StrictChunks.h"

#include "vorcast/Vorcast.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace VorcastTest;

namespace {

QByteArray chunkOf(const char *id, const QByteArray &body, bool pad)
{
    QByteArray out(id, 4);
    const quint32 n = quint32(body.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out += body;
    while (pad && out.size() % 4)
        out.append('\0');
    return out;
}

using Entries = std::vector<std::pair<const char *, QByteArray>>;

// Chunks one after the other, each padded to four; the last of a BLOB's
// list is not (its padding is the BLOB's own), the last of the file is.
QByteArray list(const Entries &entries, bool padLast)
{
    QByteArray out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        out += chunkOf(entries[i].first, entries[i].second, padLast || i + 1 < entries.size());
    return out;
}

QByteArray file(const Entries &entries)
{
    return list(entries, true);
}

QByteArray item(const char *name, const char *title, const char *type, const QByteArray &bytes)
{
    return list({{"EUID", name}, {"ETIT", title}, {"EEXT", type}, {"FBIN", bytes}}, false);
}

class PackFolder : public ::testing::Test {
protected:
    PackFolder()
    {
        put("B.uvf", b);
        put("A.uvf", a);
        put("w1.APCp", "wave one");
        put("w2.APCp", "wave 2");
        put("w3.APCp", "unused");
        put("Loop.STY", "style bytes");
        put("Loop.PAD", "pad");
    }
    void put(const QString &name, const QByteArray &bytes) const { writeFile(folder.filePath(name), bytes); }
    std::int32_t run(const QStringList &arguments)
    {
        warnings.clear();
        return Vorcast::run(arguments, warnings);
    }

    RegisteredTestType type;
    QTemporaryDir folder;
    QTemporaryDir out;
    const QByteArray a = testVoiceWithWaves({63, 0, 1}, {"w1.APCp"});
    const QByteArray b = testVoiceWithWaves({63, 0, 2}, {"w2.APCp", "w1.APCp"});
    QStringList warnings;
};

} // namespace

TEST_F(PackFolder, VoicesInByteOrderThenTheirWaves)
{
    const QString pack = out.filePath("Bank One.ppf");
    ASSERT_EQ(run({"/p", folder.path(), pack}), 0) << warnings.join('|').toStdString();
    EXPECT_EQ(readFile(pack), file({{"XPFH", QByteArray()},
                                    {"ETIT", "Bank One"},
                                    {"BLOB", item("A.uvf", "A", "uvf", a)},
                                    {"BLOB", item("B.uvf", "B", "uvf", b)},
                                    {"BLOB", item("w1.APCp", "w1", "APCp", "wave one")},
                                    {"BLOB", item("w2.APCp", "w2", "APCp", "wave 2")}}));
    EXPECT_EQ(entries(out.path()), QStringList{"Bank One.ppf"});

    // The pack normalises as any other.
    EXPECT_EQ(run({"/n", pack, out.filePath("n.ppf"), "0"}), 0);
    EXPECT_EQ(readFile(out.filePath("n.ppf")), readFile(pack));
}

TEST_F(PackFolder, TheOrderListNamesTheItems)
{
    const QString order = out.filePath("order.txt");
    writeFile(order, "Loop.sty\nLoop.PAD\nA.uvf\n");
    const QString pack = out.filePath("Loop.ppf");
    ASSERT_EQ(run({"/p", folder.path(), pack, "/order", order}), 0) << warnings.join('|').toStdString();
    EXPECT_EQ(readFile(pack), file({{"XPFH", QByteArray()},
                                    {"ETIT", "Loop"},
                                    {"BLOB", item("Loop.STY", "Loop", "STY", "style bytes")},
                                    {"BLOB", item("Loop.PAD", "Loop", "PAD", "pad")},
                                    {"BLOB", item("A.uvf", "A", "uvf", a)},
                                    {"BLOB", item("w1.APCp", "w1", "APCp", "wave one")}}));
}

TEST_F(PackFolder, AnythingMissingOrOutsideWritesNothing)
{
    const struct {
        const char *what;
        QByteArray order;
        QByteArray extraVoice;
    } cases[] = {
        {"a name missing", "A.uvf\nNone.uvf\n", QByteArray()},
        {"a name outside the folder", "../A.uvf\n", QByteArray()},
        {"a path", "/etc/passwd\n", QByteArray()},
        {"a voice naming a missing wave", "C.uvf\n", testVoiceWithWaves({63, 0, 3}, {"gone.APCp"})},
        {"a voice naming a wave outside", "C.uvf\n", testVoiceWithWaves({63, 0, 3}, {"../w1.APCp"})},
        {"an unreadable voice", "C.uvf\n", "not a voice"},
    };
    for (const auto &c : cases) {
        if (!c.extraVoice.isEmpty())
            put("C.uvf", c.extraVoice);
        const QString order = out.filePath("order.txt");
        writeFile(order, c.order);
        EXPECT_EQ(run({"/p", folder.path(), out.filePath("x.ppf"), "/order", order}), -2) << c.what;
        EXPECT_FALSE(warnings.isEmpty()) << c.what;
        EXPECT_EQ(entries(out.path()), QStringList{"order.txt"}) << c.what;
        QFile::remove(folder.filePath("C.uvf"));
    }
    // Without a list the unreadable voice fails the whole folder.
    put("C.uvf", "not a voice");
    EXPECT_EQ(run({"/p", folder.path(), out.filePath("x.ppf")}), -2);
    EXPECT_EQ(run({"/p", folder.filePath("none"), out.filePath("x.ppf")}), -2);
    EXPECT_FALSE(QFile::exists(out.filePath("x.ppf")));
}

// The file ends with the padding of its last chunk, whatever that chunk's
// length: a reader that follows the container rule to the letter takes it.
TEST_F(PackFolder, TheLastItemIsPaddedAsEveryOther)
{
    for (const QByteArray &wave : {QByteArray("w"), QByteArray("wa"), QByteArray("wav"), QByteArray("wave")}) {
        put("w1.APCp", wave);
        const QString pack = out.filePath("Bank One.ppf");
        ASSERT_EQ(run({"/p", folder.path(), pack}), 0) << warnings.join('|').toStdString();
        const QByteArray bytes = readFile(pack);
        EXPECT_EQ(bytes.size() % 4, 0) << wave.size();
        QString why;
        const std::vector<StrictChunk> chunks = readStrictly(bytes, why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString() << " after a wave of " << wave.size() << " bytes";
        ASSERT_EQ(chunks.size(), 6u) << wave.size();
        EXPECT_EQ(chunks.back().id, QByteArray("BLOB"));
        ASSERT_EQ(chunks.back().children.size(), 4u);
        EXPECT_EQ(chunks.back().children.back().body, QByteArray("wave 2"));
        EXPECT_EQ(chunks[4].children.back().body, wave);
    }
}

// The voice files are read on a few threads: the pack is the same byte for
// byte whatever their number, and a missing wave fails it as on one thread
// (the first voice of the order that names one is the one told).
TEST_F(PackFolder, OneThreadAndManyWriteTheSamePack)
{
    for (int v = 0; v < 40; ++v) {
        const QString wave = QStringLiteral("w%1.APCp").arg(v % 7 + 10);
        put(wave, QByteArray("wave ") + QByteArray::number(v % 7));
        put(QStringLiteral("V%1.uvf").arg(v, 2, 10, QLatin1Char('0')),
            testVoiceWithWaves({63, 0, std::uint8_t(v)}, {wave.toStdString(), "w1.APCp"}));
    }
    std::vector<QByteArray> packs;
    for (const char *threads : {"1", "3", "8"}) {
        qputenv("OMBREL_IMPORT_THREADS", threads);
        const QString pack = out.filePath(QStringLiteral("Many.ppf"));
        EXPECT_EQ(run({"/p", folder.path(), pack}), 0) << threads;
        packs.push_back(readFile(pack));
    }
    EXPECT_GT(packs[0].size(), 40 * a.size());
    EXPECT_TRUE(packs[1] == packs[0]);
    EXPECT_TRUE(packs[2] == packs[0]);

    put("V05.uvf", testVoiceWithWaves({63, 0, 5}, {"gone.APCp"}));
    put("V30.uvf", testVoiceWithWaves({63, 0, 30}, {"lost.APCp"}));
    QStringList told;
    for (const char *threads : {"1", "8"}) {
        qputenv("OMBREL_IMPORT_THREADS", threads);
        EXPECT_EQ(run({"/p", folder.path(), out.filePath("x.ppf")}), -2) << threads;
        told << warnings.join('|');
    }
    qunsetenv("OMBREL_IMPORT_THREADS");
    EXPECT_EQ(told[0], QStringLiteral("the wave \"gone.APCp\" of \"V05.uvf\" is missing"));
    EXPECT_EQ(told[1], told[0]);
    EXPECT_FALSE(QFile::exists(out.filePath("x.ppf")));
}

// "/nosync": the output is a temporary file its caller reads at once; it is
// written as without the word, only not synced to the disk. Another word
// there is no command line of the program.
TEST_F(PackFolder, NoSyncWritesTheSameBytes)
{
    const QString synced = out.filePath("Bank One.ppf");
    ASSERT_EQ(run({"/p", folder.path(), synced}), 0) << warnings.join('|').toStdString();
    const QString other = out.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    const QString unsynced = QDir(other).filePath("Bank One.ppf");
    ASSERT_EQ(run({"/p", folder.path(), unsynced, "/nosync"}), 0) << warnings.join('|').toStdString();
    EXPECT_EQ(readFile(unsynced), readFile(synced));
    EXPECT_EQ(entries(other), QStringList{"Bank One.ppf"}) << "nothing left beside it";

    const QString order = out.filePath("order.txt");
    writeFile(order, "A.uvf\n");
    ASSERT_EQ(run({"/p", folder.path(), out.filePath("Loop.ppf"), "/order", order}), 0);
    ASSERT_EQ(run({"/p", folder.path(), QDir(other).filePath("Loop.ppf"), "/order", order, "/nosync"}), 0);
    EXPECT_EQ(readFile(QDir(other).filePath("Loop.ppf")), readFile(out.filePath("Loop.ppf")));

    EXPECT_EQ(run({"/p", folder.path(), out.filePath("x.ppf"), "/sync"}), -2);
    EXPECT_EQ(run({"/p", folder.path(), out.filePath("x.ppf"), "/order", order, "/later"}), -2);
    EXPECT_FALSE(QFile::exists(out.filePath("x.ppf")));
}
