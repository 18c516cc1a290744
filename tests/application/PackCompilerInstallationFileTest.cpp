// The installation file's header, its sections by ROM type, the wave offsets
// carried from one installation to the next, and writing the file.
#include "LibraryFixture.h"
#include "PackFileSupport.h"

#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "application/pack-compiler/InstallationFile.h"
#include "foundation/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>

using namespace Application;

namespace {

std::string written(const IO::ChunkContainer &container)
{
    std::ostringstream out;
    IO::ChunkWriter(out, IO::Aligner{4})(container);
    EXPECT_TRUE(out.good());
    return out.str();
}

std::string ids(const IO::ChunkContainer &container)
{
    std::string out;
    for (const IO::Chunk &chunk : container)
        out += (out.empty() ? "" : " ") + IO::Chunk::toText(chunk.identifier);
    return out;
}

std::string packCompilerInstallationFileBe32(std::uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

Target::Spec spec(const std::string &model, int romType, std::uint64_t alignment = 0)
{
    Target::Spec s;
    s.model = model;
    s.romType = romType;
    s.waveAlignment = alignment;
    return s;
}

// A wave image of the stream form: a run of chunks at alignment 1.
std::shared_ptr<std::iostream> waveImage(const std::string &download, const std::string &stream)
{
    auto image = std::make_shared<std::stringstream>();
    *image << "VWDL" << packCompilerInstallationFileBe32(static_cast<std::uint32_t>(download.size())) << download << "VWST"
           << packCompilerInstallationFileBe32(static_cast<std::uint32_t>(stream.size())) << stream;
    return image;
}

} // namespace

TEST(InstallationHeader, LaidOutAsTheInstrumentReadsIt)
{
    PackCompiler::Headers headers;
    headers.XPID = 0x01020304;
    IO::ChunkContainer out;
    ASSERT_TRUE(PPI::appendHeader(headers, spec("Arvena", 3), out));
    out.push_back(IO::Chunk::make(IO::Chunk::id("NEXT"), std::string()));
    const std::string file = written(out);
    const std::string expected = std::string("XPIH") + packCompilerInstallationFileBe32(44) + "XMDL" + packCompilerInstallationFileBe32(6) + "Arvena" + std::string(2, '\0') +
                                 "XCCC" + packCompilerInstallationFileBe32(5) + "UTF-8" + std::string(3, '\0') + "XPID" + packCompilerInstallationFileBe32(4) +
                                 packCompilerInstallationFileBe32(0x01020304) + "NEXT" + packCompilerInstallationFileBe32(0);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.find("NEXT"), 52u);

    struct Case {
        const char *name;
        std::string model;
        std::uint32_t xpip;
        std::string body;
    };
    const std::vector<Case> cases{
        {"code 0, builds on 7", "CORVIK5", 7,
         "XMDL" + packCompilerInstallationFileBe32(7) + "CORVIK5" + std::string(1, '\0') + "XPID" + packCompilerInstallationFileBe32(4) + packCompilerInstallationFileBe32(9) + "XPIP" + packCompilerInstallationFileBe32(4) + packCompilerInstallationFileBe32(7)},
        {"no model: the empty specification takes UTF-8", "", 0,
         "XCCC" + packCompilerInstallationFileBe32(5) + "UTF-8" + std::string(3, '\0') + "XPID" + packCompilerInstallationFileBe32(4) + packCompilerInstallationFileBe32(9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PackCompiler::Headers numbers;
        numbers.XPID = 9;
        numbers.XPIP = c.xpip;
        IO::ChunkContainer header;
        PPI::appendHeader(numbers, spec(c.model, 0), header);
        EXPECT_EQ(written(header), "XPIH" + packCompilerInstallationFileBe32(static_cast<std::uint32_t>(c.body.size())) + c.body);
    }
}

TEST(InstallationSections, ChunksByRomType)
{
    struct Case {
        int romType;
        std::string expected;
        std::pair<std::uint64_t, std::uint64_t> waveSizes;
        std::uint64_t voiceSize;
    };
    const std::vector<Case> cases{
        {0, "VWDT VPRM", {21, 0}, 5},
        {1, "VWD8 VPR8", {21, 0}, 5},
        {2, "VWDL VWST VPRS", {3, 2}, 5},
        {3, "VWDL VWST VPRS", {3, 2}, 5},
        {4, "", {0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.romType);
        TestSupport::MessageCapture capture;
        IO::ChunkContainer out;
        const auto voices = std::make_shared<std::stringstream>("voice");
        EXPECT_EQ(PackFile::toVwdt(c.romType, waveImage("abc", "de"), out), c.waveSizes);
        EXPECT_EQ(PackFile::toVprm(c.romType, voices, out), c.voiceSize);
        EXPECT_EQ(ids(out), c.expected);
        EXPECT_EQ(capture.messages().size(), c.romType == 4 ? 2u : 0u) << "a warning each for an unknown type";
        if (c.romType == 2) {
            // Each part of the image is taken over with its own bytes.
            EXPECT_EQ(written(out), "VWDL" + packCompilerInstallationFileBe32(3) + "abc" + std::string(1, '\0') + "VWST" + packCompilerInstallationFileBe32(2) + "de" +
                                        std::string(2, '\0') + "VPRS" + packCompilerInstallationFileBe32(5) + "voice" +
                                        std::string(3, '\0'));
        }
    }

    // An empty stream part gives no chunk; an image cut short stops there.
    IO::ChunkContainer out;
    EXPECT_EQ(PackFile::toVwdt(2, waveImage("abc", ""), out), (std::pair<std::uint64_t, std::uint64_t>(3, 0)));
    EXPECT_EQ(ids(out), "VWDL");
    IO::ChunkContainer cut;
    auto image = std::make_shared<std::stringstream>();
    *image << "VWDL" << packCompilerInstallationFileBe32(100) << "abc";
    EXPECT_EQ(PackFile::toVwdt(3, image, cut), (std::pair<std::uint64_t, std::uint64_t>(0, 0)));
    EXPECT_TRUE(cut.empty());
    // An image that shrinks after the section was taken fails the write.
    auto shrinking = std::make_shared<std::stringstream>("0123456789");
    IO::ChunkContainer section;
    PackFile::toVprm(0, shrinking, section);
    shrinking->str("01");
    std::ostringstream sink;
    IO::ChunkWriter(sink, IO::Aligner{4})(section);
    EXPECT_TRUE(sink.bad());
}

TEST(InstallationHeader, OffsetsAdvancePastTheWrittenWaves)
{
    struct Case {
        const char *name;
        int romType;
        std::uint64_t alignment;
        std::uint64_t waveLength;
        std::uint64_t streamLength;
        std::uint64_t download;
        std::uint64_t stream;
    };
    const std::vector<Case> cases{
        {"stream form, 4 KiB", 2, 4096, 4097, 0, 8192, 0},
        {"stream form, both parts", 3, 4096, 10, 4096, 4096, 4096},
        {"ROM type 0", 0, 262144, 5000, 0, 262144, 0},
        {"no alignment", 0, 0, 5000, 0, 5000, 0},
        {"ROM type 1", 1, 16, 17, 0, 32, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IO::ChunkContainer written;
        written.push_back(IO::Chunk(PackFile::toVwdlId(c.romType), c.waveLength, IO::Chunk::empty));
        if (c.streamLength)
            written.push_back(IO::Chunk(IO::Chunk::id("VWST"), c.streamLength, IO::Chunk::empty));
        PackCompiler::Headers headers;
        headers.download = 100;
        headers.stream = 7;
        PPI::advance(headers, spec("M", c.romType, c.alignment), written);
        EXPECT_EQ(headers.download, 100 + c.download);
        EXPECT_EQ(headers.stream, 7 + c.stream);
    }
    EXPECT_EQ(PPI::length({}, IO::Chunk::id("VWDT")), 0u);
    EXPECT_EQ(PPI::length({IO::Chunk(IO::Chunk::id("VWDT"), 9, IO::Chunk::empty)}, 0), 0u);
}

TEST(InstallationFile, ChunkSizeLimit)
{
    auto one = [](std::uint64_t length) {
        return IO::ChunkContainer{IO::Chunk(IO::Chunk::id("VWDT"), length, IO::Chunk::empty)};
    };
    EXPECT_TRUE(PPI::isValidOnChunkSize({}));
    EXPECT_TRUE(PPI::isValidOnChunkSize(one(0xFFFFFFE0u)));
    EXPECT_FALSE(PPI::isValidOnChunkSize(one(0xFFFFFFE1u)));
    EXPECT_FALSE(PPI::isValidOnChunkSize(one(std::uint64_t(1) << 32)));
}

TEST(InstallationFile, WrittenAsideAndPutInPlaceWhole)
{
    QTemporaryDir dir;
    BasicProgress progress;
    const std::string path = dir.filePath(QStringLiteral("Pack.ppi")).toStdString();
    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

    // A body that comes out short: nothing replaces the old file.
    IO::ChunkContainer broken;
    PPI::appendHeader(PackCompiler::Headers(), spec("Arvena", 3), broken);
    broken.push_back(IO::Chunk(IO::Chunk::id("VPRS"), 10, IO::Chunk::fromSource(std::string("short"))));
    EXPECT_FALSE(PPI::toFile(broken, progress, path));
    EXPECT_EQ(ApplicationTest::readFile(path), "old");
    EXPECT_EQ(files(), QStringList{QStringLiteral("Pack.ppi")});

    IO::ChunkContainer good;
    PPI::appendHeader(PackCompiler::Headers(), spec("Arvena", 3), good);
    EXPECT_TRUE(PPI::toFile(good, progress, path));
    EXPECT_EQ(ApplicationTest::readFile(path), written(good));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Pack.ppi")});

    BasicProgress untouched;
    EXPECT_FALSE(PPI::toFile(good, untouched, dir.filePath(QStringLiteral("missing/Pack.ppi")).toStdString()));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
    EXPECT_EQ(untouched.denominator(), 0);
}


TEST(InstallationPacks, OnePackPerPackWithItsCompiledItemsByCategory)
{
    PackFileTest::Library library;
    const std::string first = library.pack("First", "A001");
    const std::string song = library.item(first, "Song", "mid", "m");
    const std::string style = library.item(first, "Style", "sty", "s");
    const std::string style2 = library.item(first, "Style 2", "sty", "t");
    const std::string notCompiled = library.item(first, "Skipped", "txt", "x");
    const std::string voice = library.item(first, "Voice", "uvf", "v");
    const std::string empty = library.pack("Nothing compiled");
    library.item(empty, "Other", "txt", "x");
    const std::string failing = library.pack("Failing");
    const std::string broken = library.item(failing, "Broken", "sty", "b");

    library.packs->open();
    const std::set<std::string> compiled{song, style, style2, voice, broken};
    std::vector<std::string> asked;
    TestSupport::MessageCapture capture;
    BasicProgress progress;
    IO::ChunkContainer out;
    const std::vector<std::string> leftOut = PPI::appendPacks(
        *library.packs, spec("Arvena", 3), [&](const std::string &key) { return compiled.count(key) > 0; },
        [&](const std::string &key, IO::ChunkContainer &items) {
            asked.push_back(key);
            if (key == broken)
                return false;
            items.push_back(IO::Chunk::make(IO::Id::BLOB, key));
            return true;
        },
        progress, out);

    EXPECT_EQ(leftOut, std::vector<std::string>{broken});
    EXPECT_EQ(ids(out), "PACK") << "packs without a chunk are left out";
    // Voices, then styles in the store's order, then songs.
    std::vector<std::string> firstPack;
    for (const std::string &key : asked)
        if (key != broken)
            firstPack.push_back(key);
    EXPECT_EQ(firstPack, (std::vector<std::string>{voice, style, style2, song}));
    EXPECT_EQ(asked.size(), 5u);
    const std::string file = written(out);
    EXPECT_EQ(file.substr(8, 4), "ETIT");
    for (const std::string &key : {voice, style, style2, song})
        EXPECT_NE(file.find(key), std::string::npos);
    EXPECT_NE(file.find("EICO"), std::string::npos);
    bool logged = false;
    for (const auto &m : capture.messages())
        logged = logged || (m.type == QtCriticalMsg && m.text.contains(QString::fromStdString(broken)));
    EXPECT_TRUE(logged);
}
