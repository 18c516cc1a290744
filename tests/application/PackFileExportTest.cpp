// Pack-file export: the layout of the file, the types written, the waves a
// voice carries along, and the failures that must leave no file behind.
#include "LibraryFixture.h"
#include "PackFileSupport.h"

#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/MessageCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <future>
#include <thread>

using namespace Application;
using PackFileTest::Library;
using PackFileTest::voiceFile;

namespace {

struct TopChunk {
    std::string id;
    std::string body;
};

// The top-level chunks of a pack file, with their bodies.
std::vector<TopChunk> topChunks(const std::string &file)
{
    std::vector<TopChunk> out;
    std::istringstream in(file);
    IO::ChunkReader reader(in, IO::Aligner{4});
    IO::ChunkContainer chunks;
    reader.setup()(chunks);
    EXPECT_EQ(reader.result(), 0);
    for (const IO::Chunk &chunk : chunks) {
        std::ostringstream body;
        chunk.body(body);
        out.push_back({IO::Chunk::toText(chunk.identifier), body.str()});
    }
    return out;
}

std::vector<std::string> packFileExportIds(const std::vector<TopChunk> &chunks)
{
    std::vector<std::string> out;
    for (const TopChunk &c : chunks)
        out.push_back(c.id);
    return out;
}

// The sub-chunk ids and bodies of a BLOB body.
std::vector<TopChunk> inner(const std::string &body)
{
    // Sub-chunks align from the start of the file: the BLOB body starts on
    // a multiple of 4, so reading it alone aligns the same.
    return topChunks(body);
}

class PackFileExport : public ::testing::Test {
protected:
    std::string save(const std::string &pack, const std::vector<std::string> &items, bool expect = true)
    {
        std::ostringstream out;
        EXPECT_EQ(PackFile::save(from.source(), pack, items, out, progress), expect);
        return out.str();
    }

    ApplicationTest::WavTestCodec codec;
    Library from;
    BasicProgress progress;
};

} // namespace

TEST_F(PackFileExport, WritesHeaderPackEntriesThenOneBlobPerItem)
{
    const std::string pack = from.pack("Strings", "A001");
    const std::string style = from.item(pack, "Ballad", "sty", "style-bytes");
    const std::string text = from.item(pack, "Notes", "txt", "x");
    const std::string file = save(pack, {text, style});
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file.substr(0, 8), std::string("XPFH\0\0\0\0", 8));

    const auto chunks = topChunks(file);
    EXPECT_EQ(packFileExportIds(chunks), (std::vector<std::string>{"XPFH", "EUID", "ETIT", "EICO", "BLOB", "BLOB"}));
    EXPECT_EQ(chunks[1].body, pack);
    EXPECT_EQ(chunks[2].body, "Strings");
    EXPECT_EQ(chunks[3].body, "A001");
    // Items in the order given, keyed by their public key.
    const auto first = inner(chunks[4].body);
    EXPECT_EQ(packFileExportIds(first), (std::vector<std::string>{"EUID", "ETIT", "EEXT", "FBIN"}));
    EXPECT_EQ(first[0].body, PackFile::PacksKey::toPublic(text));
    EXPECT_EQ(first[1].body, "Notes");
    EXPECT_EQ(first[2].body, "txt");
    EXPECT_EQ(first[3].body, "x");
    const auto second = inner(chunks[5].body);
    EXPECT_EQ(second.back().body, "style-bytes");
}

TEST_F(PackFileExport, PackIconIsAnIdOrAPicture)
{
    struct Case {
        const char *name;
        bool picture;         // the icon field names a stored picture
        std::string bytes;    // the picture's bytes
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"picture", true, "PNG-bytes", {"XPFH", "EUID", "ETIT", "EICQ"}},
        {"empty picture", true, "", {"XPFH", "EUID", "ETIT"}},
        {"missing picture", false, "", {"XPFH", "EUID", "ETIT"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pack = from.pack(std::string("P ") + c.name);
        std::string iconKey = pack + "/no-such-picture";
        if (c.picture) {
            const auto blob = from.packs->insert(pack, Database::Tag("icon", "", "", ""));
            ASSERT_TRUE(blob);
            if (!c.bytes.empty()) {
                auto out = blob->writer();
                *out << c.bytes;
            }
            iconKey = blob->key();
        }
        Database::Tag tag = from.tag(*from.packs, pack);
        tag.icon = iconKey;
        from.packs->query(pack)->setTag(tag);
        const auto chunks = topChunks(save(pack, {}));
        EXPECT_EQ(packFileExportIds(chunks), c.expected);
        if (c.expected.back() == "EICQ") {
            EXPECT_EQ(chunks.back().body, c.bytes);
        }
    }
}

TEST_F(PackFileExport, TypeWrittenIsThePrimaryTypeOrTheWaveMark)
{
    const std::string pack = from.pack("P");
    struct Case {
        const char *type;
        std::string bytes;
        const char *expected; // null: no EEXT
    };
    const std::string ktwv = std::string("FORM") + "abcd" + "KTWV" + "COMM" + "rest";
    const std::vector<Case> cases{
        {"uvf.universal.n.user", voiceFile(0, 0, 0, {}), "uvf"},
        {"sty", "s", "sty"},
        {"", ktwv, "APCp"},
        {"", std::string("FORM") + "abcd" + "AIFF" + "COMM", nullptr},
        {"", std::string("FORM") + "abcd" + "KTWV" + "COM", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "|" + c.bytes.substr(0, 12));
        const std::string key = from.item(pack, "Item", c.type, c.bytes);
        EXPECT_EQ(PackFile::Exporter::toPrimaryType(from.tag(*from.packs, key), from.packs->query(key)),
                  c.expected ? c.expected : "");
        const auto blob = inner(topChunks(save(pack, {key})).back().body);
        const bool hasType = packFileExportIds(blob) == std::vector<std::string>{"EUID", "ETIT", "EEXT", "FBIN"};
        EXPECT_EQ(hasType, c.expected != nullptr);
        if (hasType) {
            EXPECT_EQ(blob[2].body, c.expected);
        }
        from.packs->erase(key);
    }
}

TEST_F(PackFileExport, MissingOrUntitledItemsBecomeEmptyBlobs)
{
    const std::string pack = from.pack("P");
    const std::string untitled = from.item(pack, "x", "txt", "bytes");
    Database::Tag tag = from.tag(*from.packs, untitled);
    tag.title.clear();
    from.packs->query(untitled)->setTag(tag);
    const auto chunks = topChunks(save(pack, {pack + "/gone", untitled}));
    ASSERT_EQ(packFileExportIds(chunks), (std::vector<std::string>{"XPFH", "EUID", "ETIT", "BLOB", "BLOB"}));
    EXPECT_EQ(chunks[3].body, "");
    EXPECT_EQ(chunks[4].body, "");
}

TEST_F(PackFileExport, VoicesBringTheirWavesOnceEach)
{
    const std::string pack = from.pack("P");
    const std::string kick = from.wave("Kick", 2);
    const std::string held = from.item(pack, "Loop", "APCp", "held-wave");
    // Two voices play both channels of one stereo wave and a wave of the
    // pack, named once by key and once by title.
    const std::string a = from.item(pack, "A", "uvf", voiceFile(63, 0, 0, {kick + "/0", kick + "/1"}));
    const std::string b = from.item(pack, "B", "uvf",
                                    voiceFile(63, 0, 1, {kick + "/0", PackFile::PacksKey::toPublic(held)}));
    const std::string c = from.item(pack, "C", "uvf", voiceFile(63, 0, 2, {"Loop"}));
    const auto chunks = topChunks(save(pack, {a, b, c}));
    ASSERT_EQ(packFileExportIds(chunks), (std::vector<std::string>{"XPFH", "EUID", "ETIT", "BLOB", "BLOB", "BLOB", "BLOB", "BLOB"}));
    const auto packWave = inner(chunks[6].body);
    EXPECT_EQ(packWave[0].body, PackFile::PacksKey::toPublic(held));
    EXPECT_EQ(packWave.back().body, "held-wave");
    const auto userWave = inner(chunks[7].body);
    EXPECT_EQ(userWave[0].body, kick) << "a user wave keeps its blob key";
    EXPECT_EQ(userWave[2].body, "s");
    EXPECT_EQ(userWave.back().body, from.bytes(*from.waves, kick));
}

TEST_F(PackFileExport, AWaveFoundNowhereFailsTheWholeExportAndLeavesTheOldFile)
{
    const std::string pack = from.pack("P");
    const std::string good = from.item(pack, "Good", "sty", "s");
    const std::string voice = from.item(pack, "V", "uvf", voiceFile(63, 0, 0, {"nowhere/0"}));
    TestSupport::MessageCapture capture;
    EXPECT_TRUE(save(pack, {good, voice}, false).empty());
    bool named = false;
    for (const auto &m : capture.messages())
        named = named || (m.type == QtCriticalMsg && m.text.contains(QStringLiteral("nowhere/0")));
    EXPECT_TRUE(named) << "the missing key is logged";

    const std::string path = from.dir.filePath(QStringLiteral("out.ppf")).toStdString();
    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    EXPECT_FALSE(PackFile::save(from.source(), pack, {good, voice}, path, progress));
    EXPECT_EQ(ApplicationTest::readFile(path), "old");
    EXPECT_EQ(QDir(from.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.ppf")})
        << "nothing is left aside";

    EXPECT_TRUE(PackFile::save(from.source(), pack, {good}, path, progress));
    EXPECT_EQ(topChunks(ApplicationTest::readFile(path)).size(), 4u);
    EXPECT_EQ(QDir(from.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("out.ppf")});
}

TEST_F(PackFileExport, AnItemThatShrinksBeforeWritingFailsTheWrite)
{
    // The item's length is taken when the chunks are built; a body that then
    // comes out short would misframe every chunk behind it.
    const std::string pack = from.pack("P");
    const std::string item = from.item(pack, "Shrinks", "sty", "0123456789");
    IO::ChunkContainer container;
    ASSERT_TRUE(PackFile::Exporter::toChunks(from.source(), pack, {item}, container, progress));
    *from.packs->query(item)->writer() << "01234";
    ASSERT_EQ(from.bytes(*from.packs, item), "01234");
    std::ostringstream out;
    EXPECT_FALSE(PackFile::Exporter::toFile(container, out, progress, QString()));
}

TEST_F(PackFileExport, AChunkTooLongForTheFileFailsBeforeWriting)
{
    for (std::uint64_t length : {std::uint64_t(0xFFFFFFE1u), std::uint64_t(0xFFFFFFF0u), std::uint64_t(1) << 33}) {
        IO::ChunkContainer container;
        container.push_back(IO::Chunk::make(IO::Chunk::id("XPFH"), std::string()));
        container.push_back(IO::Chunk(IO::Id::BLOB, length, IO::Chunk::empty));
        std::ostringstream out;
        EXPECT_FALSE(PackFile::Exporter::toFile(container, out, progress, QString())) << length;
        EXPECT_TRUE(out.str().empty()) << "nothing written for " << length;
    }
}

TEST_F(PackFileExport, UnknownPackOrUntitledPackWritesNothing)
{
    EXPECT_TRUE(save("no-such-pack", {}, false).empty());
    const std::string pack = from.pack("P");
    Database::Tag tag = from.tag(*from.packs, pack);
    tag.title.clear();
    from.packs->query(pack)->setTag(tag);
    EXPECT_TRUE(save(pack, {}, false).empty());
}

namespace {

// The folder of the small disk the test below runs on, when it runs in the
// private mount namespace it starts itself in; empty otherwise.
QString smallDisk() { return QString::fromLocal8Bit(qgetenv("OMBREL_TEST_SMALL_DISK")); }

// A progress that stops its export once it starts writing its file (the
// file's name is its message) until the other export has ended.
class PausedWriting : public BasicProgress {
public:
    explicit PausedWriting(std::shared_future<void> other) : m_other(std::move(other)) {}
    IProgressSender &setMessage(const QString &message) override
    {
        if (!message.isEmpty() && !m_told) {
            m_told = true;
            m_writing.set_value();
            m_other.wait();
        }
        return BasicProgress::setMessage(message);
    }
    std::future<void> writing() { return m_writing.get_future(); }

private:
    std::shared_future<void> m_other;
    std::promise<void> m_writing;
    bool m_told = false;
};

} // namespace

// Two exports at once on two threads, one onto a disk that fills up while it
// writes: that one fails with the disk's reason and leaves nothing there; the
// other, which was writing meanwhile, ends as it ends alone, its watch
// holding no failure. The disk is a small file system in a private mount
// namespace: the test starts itself there.
TEST_F(PackFileExport, TwoExportsAtOnceEachKeepTheirOwnFailure)
{
    if (smallDisk().isEmpty()) {
        QTemporaryDir disk;
        QProcess inside;
        inside.setProcessChannelMode(QProcess::MergedChannels);
        inside.start(QStringLiteral("unshare"),
                     {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" || exit 97\n"
                                     "OMBREL_TEST_SMALL_DISK=\"$0\" exec \"$1\" --gtest_filter=\"$2\""),
                      disk.path(), QCoreApplication::applicationFilePath(),
                      QStringLiteral("PackFileExport.TwoExportsAtOnceEachKeepTheirOwnFailure")});
        ASSERT_TRUE(inside.waitForFinished(120000));
        const QString printed = QString::fromLocal8Bit(inside.readAll());
        if (inside.exitCode() == 97 || inside.exitStatus() != QProcess::NormalExit)
            GTEST_SKIP() << "no private tmpfs can be mounted here (unshare -rm): " << printed.toStdString();
        EXPECT_EQ(inside.exitCode(), 0) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("[  PASSED  ] 1 test"))) << printed.toStdString();
        return;
    }

    // Each export has a library of its own; the full one's items are three
    // times the small disk.
    const std::string pack = from.pack("Alone");
    std::vector<std::string> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(from.item(pack, "Part" + std::to_string(i), "sty", std::string(256 << 10, char('a' + i))));
    Library full;
    const std::string fullPack = full.pack("Full");
    std::vector<std::string> fullItems;
    for (int i = 0; i < 3; ++i)
        fullItems.push_back(full.item(fullPack, "Big" + std::to_string(i), "sty", std::string(1 << 20, char('k' + i))));

    const std::string alonePath = from.dir.filePath(QStringLiteral("alone.ppf")).toStdString();
    ASSERT_TRUE(PackFile::save(from.source(), pack, items, alonePath, progress));
    const std::string alone = ApplicationTest::readFile(alonePath);
    ASSERT_GT(alone.size(), std::size_t(1) << 20);

    std::promise<void> fullEnded;
    PausedWriting paused(fullEnded.get_future().share());
    std::future<void> writing = paused.writing();
    const std::string otherPath = from.dir.filePath(QStringLiteral("other.ppf")).toStdString();
    bool otherSaved = false;
    int otherError = -1;
    std::thread other([&] {
        const IO::WriteFailure::Watch watch;
        otherSaved = PackFile::save(from.source(), pack, items, otherPath, paused);
        otherError = watch.error();
    });
    writing.wait();
    const std::string fullPath = QDir(smallDisk()).filePath(QStringLiteral("full.ppf")).toStdString();
    bool fullSaved = true;
    int fullError = 0;
    std::thread refused([&] {
        const IO::WriteFailure::Watch watch;
        BasicProgress own;
        fullSaved = PackFile::save(full.source(), fullPack, fullItems, fullPath, own);
        fullError = watch.error();
    });
    refused.join();
    fullEnded.set_value();
    other.join();

    EXPECT_FALSE(fullSaved);
    EXPECT_EQ(fullError, ENOSPC);
    EXPECT_EQ(IO::WriteFailure::reason(fullError), "no space left on the device");
    EXPECT_EQ(QDir(smallDisk()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "neither the file nor its aside-file is left";
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(otherError, 0) << "the other export's failure is none of its own";
    EXPECT_TRUE(ApplicationTest::readFile(otherPath) == alone) << "the same bytes as the export alone";
}
