// "/n": pack files written again with the pack's LSB given to their items.

#include "vorcast/ConverterSupport.h"
#include "vorcast/MidiBytes.h"
#include "vorcast/StrictChunks.h"

#include "vorcast/Vorcast.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace VorcastTest;

namespace {

using Entries = std::vector<std::pair<const char *, QByteArray>>;

QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

// Chunks in the pack-file form: each padded to 4 but the last of a list.
QByteArray list(const Entries &entries, bool padLast)
{
    QByteArray out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QByteArray one = chunk(entries[i].first, entries[i].second);
        out += (i + 1 < entries.size() || padLast) ? padded(one) : one;
    }
    return out;
}

QByteArray blob(const char *title, const char *type, const QByteArray &bytes)
{
    return list({{"EUID", title}, {"ETIT", title}, {"EEXT", type}, {"FBIN", bytes}}, false);
}

QByteArray song(int lsb)
{
    return midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, lsb}) + endOfTrack()});
}

QByteArray packFile(int lsb, const QByteArray &wave)
{
    return list({{"XPFH", QByteArray()},
                 {"EUID", "{pack}"},
                 {"ETIT", "Mine"},
                 {"BLOB", blob("Song", "mid", song(lsb))},
                 {"BLOB", blob("Voice", "uvf", testVoice({63, lsb, 3}))},
                 {"BLOB", blob("Piano", "uvf", testVoice({0, 2, 3}))},
                 // A voice of a type the converter cannot write keeps its bytes.
                 {"BLOB", blob("Alien", "uvf", alienVoice({63, 2, 3}))},
                 {"BLOB", blob("Damaged song", "mid", song(2).left(20))},
                 {"BLOB", blob("Registration", "rgt", song(2))},
                 {"BLOB", blob("{user}/1", "s", wave)},
                 {"BLOB", blob("Wave", "APCp", wave + "x")},
                 {"BLOB", QByteArray()}},
                true);
}

class Normalize : public ::testing::Test {
protected:
    std::int32_t run(const QStringList &arguments)
    {
        warnings.clear();
        return Vorcast::run(arguments, warnings);
    }
    RegisteredTestType type;
    QTemporaryDir dir;
    QStringList warnings;
};

} // namespace

TEST_F(Normalize, ItemsTakeTheLsbAndEverythingElsePassesAsItIs)
{
    const QByteArray wave("FORM\0\0\0\x05KTWV", 13);
    const QString in = dir.filePath("in.ppf");
    const QString out = dir.filePath("out.ppf");
    ASSERT_TRUE(writeFile(in, packFile(2, wave)));
    EXPECT_EQ(run({"/n", in, out, "007"}), 0);
    EXPECT_EQ(readFile(out), packFile(7, wave));
    EXPECT_EQ(readFile(in), packFile(2, wave));
    // Already the pack's LSB: the same file again.
    EXPECT_EQ(run({"/n", out, dir.filePath("again.ppf"), "7"}), 0);
    EXPECT_EQ(readFile(dir.filePath("again.ppf")), packFile(7, wave));
    EXPECT_EQ(entries(dir.path()), (QStringList{"again.ppf", "in.ppf", "out.ppf"}));
}

TEST_F(Normalize, DamagedPackFilesWriteNothing)
{
    const QByteArray good = packFile(2, "wave");
    QByteArray overrun = good;
    overrun[7] = 1;  // XPFH claims a body
    QByteArray blobOverrun = list({{"XPFH", QByteArray()}, {"BLOB", blob("Song", "mid", song(2))}}, true);
    blobOverrun[8 + 8 + 4 + 3] = char(0x70);  // the BLOB's first sub-chunk runs past it
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not a pack file", song(2)},
        {"empty", QByteArray()},
        {"header body past the pack's first item", overrun},
        {"cut inside the last item", good.left(good.size() - 12)},
        {"sub-chunk past its BLOB", blobOverrun},
        {"huge length", list({{"XPFH", QByteArray()}}, true) + QByteArray("BLOB\xff\xff\xff\xf0", 8)},
    };
    for (const auto &c : cases) {
        const QString in = dir.filePath("in.ppf");
        ASSERT_TRUE(writeFile(in, c.bytes));
        EXPECT_EQ(run({"/n", in, dir.filePath("out.ppf"), "7"}), -2) << c.what;
        EXPECT_FALSE(warnings.isEmpty()) << c.what;
        EXPECT_EQ(entries(dir.path()), QStringList{"in.ppf"}) << c.what;
        QFile::remove(dir.filePath("out.ppf"));
    }
    EXPECT_EQ(run({"/n", dir.filePath("in.ppf"), dir.filePath("in.ppf"), "7"}), -2);
    EXPECT_EQ(run({"/n", dir.filePath("missing.ppf"), dir.filePath("out.ppf"), "7"}), -2);
    EXPECT_EQ(run({"/n", dir.filePath("in.ppf"), dir.filePath("out.ppf"), "128"}), -2);
}

// Whatever the length of the last item, the file written ends with that
// item's padding, and a reader that follows the container rule to the
// letter takes it - also when the file read lacked that padding.
TEST_F(Normalize, TheLastItemIsPaddedAsEveryOther)
{
    for (int extra = 0; extra < 4; ++extra) {
        const QByteArray text = QByteArray("words").left(1 + extra);
        const QByteArray whole = list({{"XPFH", QByteArray()},
                                       {"ETIT", "Mine"},
                                       {"BLOB", blob("Song", "mid", song(2))},
                                       {"BLOB", blob("Notes", "txt", text)}},
                                      true);
        for (const QByteArray &input : {whole, whole.left(whole.lastIndexOf(text) + text.size())}) {
            const QString in = dir.filePath("in.ppf");
            const QString out = dir.filePath("out.ppf");
            ASSERT_TRUE(writeFile(in, input));
            ASSERT_EQ(run({"/n", in, out, "7"}), 0) << warnings.join('|').toStdString();
            const QByteArray written = readFile(out);
            EXPECT_EQ(written.size() % 4, 0) << text.size();
            QString why;
            const std::vector<StrictChunk> chunks = readStrictly(written, why);
            EXPECT_TRUE(why.isEmpty()) << why.toStdString() << " after an item of " << text.size() << " bytes";
            ASSERT_EQ(chunks.size(), 4u);
            ASSERT_EQ(chunks.back().children.size(), 4u);
            EXPECT_EQ(chunks.back().children.back().body, text);
            EXPECT_EQ(chunks[2].children.back().body, song(7));
        }
    }
}
