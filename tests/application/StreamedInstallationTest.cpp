// The installation file written as it is made (PPI::StreamedFile): each
// chunk goes into the aside-file as it is appended and the wave image as the
// generator makes it, so that the compile holds neither whole; the file is
// byte for byte what the whole-in-memory form (the container written by
// PPI::toFile) makes, on every ROM type, for the sections of every image
// form and for a real compile of user waves, a drum kit and a stored item
// on every model; and a file not made whole never takes the path's place.
#include "FakeRomGenerator.h"
#include "LibraryFixture.h"
#include "TargetFixture.h"
#include "WavTestCodec.h"
#include "application/pack-compiler/InstallationFile.h"
#include "application/pack-compiler/InstallationSink.h"
#include "application/pack/DataModelPack.h"
#include "application/support/ProgramWiring.h"
#include "application/support/TargetExport.h"
#include "application/waves/DataModelWave.h"
#include "foundation/MessageCapture.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/StreamFactory.h"
#include "model-specs/ModelSpec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Application;

namespace {

std::string streamedBe32(std::uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

std::string streamedChunk(const char *id, const std::string &body)
{
    return std::string(id) + streamedBe32(static_cast<std::uint32_t>(body.size())) + body;
}

// Bytes that tell apart where each lands.
std::string streamedPattern(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

std::string streamedIds(const IO::ChunkContainer &container)
{
    std::string out;
    for (const IO::Chunk &chunk : container)
        out += (out.empty() ? "" : " ") + IO::Chunk::toText(chunk.identifier) + ":" + std::to_string(chunk.length);
    return out;
}

// What goes into the file after the header and the wave image.
IO::ChunkContainer streamedTail()
{
    IO::ChunkContainer tail;
    tail.push_back(IO::Chunk::make(IO::Chunk::id("VPRS"), std::string("voice")));
    IO::ChunkContainer items;
    items.push_back(IO::Chunk::make(IO::Chunk::id("BLOB"), std::string("item")));
    tail.push_back(items.toChunk(IO::Chunk::id("PACK"), IO::Aligner{4}));
    return tail;
}

Target::Spec streamedSpec(int romType)
{
    Target::Spec spec;
    spec.model = "Arvena";
    spec.romType = romType;
    return spec;
}

struct StreamedMade {
    std::string bytes;
    std::pair<std::uint64_t, std::uint64_t> sizes;
    std::string chunks;
};

// The header, the image's wave section and the tail, through the sink.
void streamedFill(PPI::Sink &sink, int romType, const std::string &image, std::size_t piece,
                  std::pair<std::uint64_t, std::uint64_t> &sizes)
{
    IO::ChunkContainer header;
    PPI::appendHeader(PackCompiler::Headers(), streamedSpec(romType), header);
    sink.append(header.front());
    const std::shared_ptr<std::ostream> waves = sink.waveImage(romType);
    ASSERT_TRUE(waves);
    for (std::size_t at = 0; at < image.size(); at += piece)
        waves->write(image.data() + at, static_cast<std::streamsize>(std::min(piece, image.size() - at)));
    waves->flush();
    sizes = sink.appendWaves(romType);
    for (const IO::Chunk &chunk : streamedTail())
        sink.append(chunk);
}

StreamedMade streamedInMemory(int romType, const std::string &image)
{
    StreamedMade made;
    IO::ChunkContainer out;
    PPI::ContainerSink sink(out, [] { return IO::StreamFactory::temporary(); });
    streamedFill(sink, romType, image, image.size() + 1, made.sizes);
    std::ostringstream file;
    IO::ChunkWriter(file, IO::Aligner{4})(out);
    made.bytes = file.str();
    made.chunks = streamedIds(out);
    return made;
}

StreamedMade streamedToFile(const QTemporaryDir &dir, int romType, const std::string &image, std::size_t piece)
{
    StreamedMade made;
    const std::string path = dir.filePath(QStringLiteral("streamed.ppi")).toStdString();
    BasicProgress progress;
    {
        PPI::StreamedFile file(path, progress);
        EXPECT_TRUE(file.isOpen());
        streamedFill(file, romType, image, piece, made.sizes);
        made.chunks = streamedIds(file.written());
        EXPECT_TRUE(file.place());
    }
    made.bytes = ApplicationTest::readFile(path);
    return made;
}

} // namespace

TEST(StreamedInstallation, EverySectionFormIsWrittenAsTheContainerWritesIt)
{
    const std::string download = streamedPattern(200001, 'd');
    const std::string stream = streamedPattern(70003, 's');
    const struct {
        const char *what;
        int romType;
        std::string image;
    } cases[] = {
        {"one wave chunk", 0, "waves"},
        {"one wave chunk, ROM type 1", 1, streamedPattern(150007, 'w')},
        {"no waves: no wave chunk", 0, ""},
        {"the image's run, larger than the writer's buffer", 2, streamedChunk("VWDL", download) + streamedChunk("VWST", stream)},
        {"an empty stream part", 3, streamedChunk("VWDL", "abc") + streamedChunk("VWST", "")},
        {"an empty download part", 3, streamedChunk("VWDL", "") + streamedChunk("VWST", "de")},
        {"a run ended by identifier 0", 3,
         streamedChunk("VWDL", "abcde") + std::string(8, '\0') + streamedChunk("VWST", "not read")},
        {"a part cut short", 3, streamedChunk("VWDL", "abcdef") + "VWST" + streamedBe32(100) + "short"},
        {"a header cut short", 2, streamedChunk("VWDL", "abcdefg") + "VWS"},
        {"no wave section for the type", 4, "waves"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::MessageCapture capture;
        const StreamedMade whole = streamedInMemory(c.romType, c.image);
        const std::size_t warnings = capture.messages().size();
        for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(65536), c.image.size() + 1}) {
            SCOPED_TRACE(piece);
            TestSupport::MessageCapture streamedCapture;
            const StreamedMade streamed = streamedToFile(dir, c.romType, c.image, piece);
            EXPECT_EQ(streamed.bytes, whole.bytes);
            EXPECT_EQ(streamed.sizes, whole.sizes);
            EXPECT_EQ(streamed.chunks, whole.chunks);
            EXPECT_EQ(streamedCapture.messages().size(), warnings) << "the same warnings";
        }
    }
}

TEST(StreamedInstallation, AFileNotMadeWholeNeverTakesThePathsPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pack.ppi"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto files = [&dir] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    const struct {
        const char *what;
        IO::Chunk chunk;
        bool cancel;
        bool tooLong;
    } cases[] = {
        {"a chunk longer than a chunk may be", IO::Chunk(IO::Chunk::id("PACK"), 0xFFFFFFE1u, IO::Chunk::empty), false,
         true},
        {"a body that comes out short", IO::Chunk(IO::Chunk::id("VPRS"), 10, IO::Chunk::fromSource(std::string("short"))),
         false, false},
        {"a cancel", IO::Chunk::make(IO::Chunk::id("VPRS"), std::string("voice")), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BasicProgress progress;
        {
            PPI::StreamedFile file(path.toStdString(), progress);
            ASSERT_TRUE(file.isOpen());
            IO::ChunkContainer header;
            PPI::appendHeader(PackCompiler::Headers(), streamedSpec(3), header);
            file.append(header.front());
            if (c.cancel)
                progress.cancel();
            file.append(c.chunk);
            EXPECT_FALSE(file.good());
            EXPECT_EQ(file.tooLong(), c.tooLong);
            EXPECT_EQ(file.cancelled(), c.cancel);
            EXPECT_FALSE(file.place());
        }
        EXPECT_EQ(ApplicationTest::readFile(path.toStdString()), "old");
        EXPECT_EQ(files(), QStringList{QStringLiteral("Pack.ppi")}) << "nothing left aside";
    }
    BasicProgress progress;
    PPI::StreamedFile nowhere(dir.filePath(QStringLiteral("missing/Pack.ppi")).toStdString(), progress);
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
}

namespace {

class StreamedInstallationExport : public ApplicationTest::TargetFixture {
protected:
    QString wav(const char *name, std::uint32_t frames) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = ApplicationTest::makeWav(1, 44100, 16, frames);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    ApplicationTest::ProgramWiring wiring;
};

std::uint32_t streamedXpidOf(const std::string &file)
{
    std::istringstream in(file);
    IO::ChunkReader::iterator it(in, IO::Aligner{4}), end;
    if (it == end || IO::Chunk::toText(it->identifier) != "XPIH")
        return 0;
    const std::shared_ptr<std::istream> header = it.toStream();
    for (IO::ChunkReader::iterator sub(*header, IO::Aligner{4}); sub != end; ++sub) {
        if (IO::Chunk::toText(sub->identifier) != "XPID")
            continue;
        std::ostringstream body;
        body << sub.toStream()->rdbuf();
        const std::string b = body.str();
        return b.size() == 4 ? (std::uint32_t(std::uint8_t(b[0])) << 24) | (std::uint32_t(std::uint8_t(b[1])) << 16) |
                                   (std::uint32_t(std::uint8_t(b[2])) << 8) | std::uint32_t(std::uint8_t(b[3]))
                             : 0;
    }
    return 0;
}

// The file with the minute its voice image was made left out (each image
// carries the minute it was made in).
std::string streamedUndated(std::string file)
{
    const std::string mark = "UTG VPRM ";
    for (std::size_t at = file.find(mark); at != std::string::npos; at = file.find(mark, at + 1))
        file.replace(at + mark.size(), std::min<std::size_t>(15, file.size() - at - mark.size()), 15, '-');
    return file;
}

} // namespace

// The export command's file, on every model, against the container form of
// the same compile with the same header numbers.
TEST_F(StreamedInstallationExport, TheExportedFileIsTheWholeInMemoryFormOnEveryModel)
{
    std::vector<std::string> models;
    for (const Instrument::ModelSpec::SPEC *spec : Instrument::ModelSpec::specs()) {
        models.push_back(spec->name());
        const QString id = QStringLiteral("ID-") + QString::fromStdString(spec->name());
        instrument(id, QStringLiteral("ModelName"), QString::fromStdString(spec->name()));
        instrument(id, QStringLiteral("ID"), id);
        instrument(id, QStringLiteral("VoiceWaveRomSize"), QStringLiteral("64"));
    }
    ASSERT_FALSE(models.empty());
    start();
    const std::string packKey = pack("Mixed");
    DataModelPack &packs = *facade->data.model.pack;
    packs.command<DataModelPack::Command::Open>()({facade->data.source.pack.get(), packKey});
    auto &create = packs.command<DataModelPack::Command::CreateDrum>();
    create({QStringLiteral("Kit"), 79});
    std::string kit;
    for (std::uint64_t row = 0; row < packs.size(); ++row)
        if (packs.query(row).name == QStringLiteral("Kit"))
            kit = packs.query(row).key;
    const std::string song = item(packKey, "Song", "mid", "MThd-song");
    ASSERT_FALSE(kit.empty());

    std::set<int> compared;
    for (const std::string &model : models) {
        SCOPED_TRACE(model);
        const std::string id = "ID-" + model;
        ASSERT_TRUE(open(id));
        DataModelWave &waves = *facade->data.model.wave;
        waves.command<DataModelWave::Command::Open>()(QString::fromStdString(id));
        for (const char *name : {"a.wav", "b.wav"}) {
            auto &import = waves.command<DataModelWave::Command::ImportWave>();
            import(wav(name, name[0] == 'a' ? 3000 : 9000));
        }
        target().select(kit);
        target().select(song);
        settle();

        const QString streamedPath = dir.filePath(QStringLiteral("streamed.ppi"));
        using Export = InstallTarget::Command::ExportPack;
        const Export::ResultType result = ApplicationTest::exportPack(target(), streamedPath, false, false, false);
        if (result.code != Export::SUCCESS)
            continue; // a model this compile does not suit (its result is another test's)
        const std::string streamed = ApplicationTest::readFile(streamedPath.toStdString());

        // The same compile as the whole file in memory: the header numbers
        // the export used, the instrument's waves counted as not installed.
        auto &compiler = const_cast<PackCompiler &>(*target().compiler());
        compiler.clearInstalledWaveInfo();
        PackCompiler::Headers headers;
        headers.XPID = streamedXpidOf(streamed);
        BasicProgress progress;
        IO::ChunkContainer container;
        ASSERT_TRUE(PPI::toChunks<PackCompiler::Temporary::Memory>(headers, *facade->data.source.pack,
                                                                   *target().proxy(), compiler, progress, container));
        const std::string inMemoryPath = dir.filePath(QStringLiteral("in-memory.ppi")).toStdString();
        ASSERT_TRUE(PPI::toFile(container, progress, inMemoryPath));
        EXPECT_EQ(streamedUndated(streamed), streamedUndated(ApplicationTest::readFile(inMemoryPath)))
            << "byte for byte";
        EXPECT_NE(PPI::length(container, PackFile::toVwdlId(target().proxy()->spec().romType)) +
                      PPI::length(container, PackFile::toVwstId(target().proxy()->spec().romType)),
                  0u)
            << "the file holds the waves";
        compared.insert(target().proxy()->spec().romType);
        target().unselect(kit);
        target().unselect(song);
        settle();
    }
    for (const int romType : {0, 2, 3})
        EXPECT_EQ(compared.count(romType), 1u) << "no model of ROM type " << romType << " was compared";
}
