// The pack compiler's worker over a fake ROM generator: what is queued and
// what is refused, the finishing job that drops the voices the voice image
// cannot hold, the installed-wave record handed in before the generator
// exists, the sections the generator's images give by ROM type with their
// findings, and the voice compile cache's item chunk.
#include "application/converter/UVxConverter.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/StreamFactory.h"
#include "application/pack-compiler/VoiceCache.h"
#include "application/voice/VoiceTraits.h"
#include "model-specs/ModelSpec.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfLogger.h"
#include "vsf/utility/vsf_msg.h"
#include "application/voice/VsfStreams.h"
#include "application/waves/WavesDataSource.h"
#include "FakeRomGenerator.h"
#include "TargetFixture.h"
#include "application/support/ChunkBytes.h"
#include "foundation/MessageCapture.h"
#include "vsf/voicerom/vsf_waverom_cache.h"
#include "common/OwnTemporaries.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace Application;
using ApplicationTest::FakeRomGenerator;
using ApplicationTest::TargetFixture;

namespace {

struct Part {
    std::string id;
    std::string body;
};

std::vector<Part> partsOf(const std::string &bytes, unsigned alignment)
{
    std::istringstream in(bytes);
    std::vector<Part> out;
    for (IO::ChunkReader::iterator it(in, IO::Aligner{alignment}), end; it != end; ++it) {
        std::ostringstream body;
        if (const auto stream = it.toStream())
            body << stream->rdbuf();
        out.push_back({IO::Chunk::toText(it->identifier), body.str()});
    }
    return out;
}

using ApplicationTest::bytesOf;

std::string packCompilerWorkerBodyOf(const IO::Chunk &chunk) { return bytesOf(chunk).substr(8, chunk.length); }

std::string packCompilerWorkerIds(const std::vector<Part> &parts)
{
    std::string out;
    for (const Part &part : parts)
        out += (out.empty() ? "" : " ") + part.id;
    return out;
}

std::string packCompilerWorkerIds(const IO::ChunkContainer &container)
{
    std::string out;
    for (const IO::Chunk &chunk : container)
        out += (out.empty() ? "" : " ") + IO::Chunk::toText(chunk.identifier);
    return out;
}

std::string chunkBytes(const std::string &id, const std::string &body)
{
    const auto n = static_cast<std::uint32_t>(body.size());
    return id + std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                            static_cast<char>(n)} + body;
}

struct ProgressSink : IProgressSender {
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &) override { return *this; }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

class PackCompilerWorker : public TargetFixture {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
    static void TearDownTestSuite() { ContentTraits::setVoiceContentReader(nullptr); }

    // A stored universal voice with its numbers and information texts.
    std::string voice(const std::string &pack, const std::string &title, std::uint8_t msb, std::uint8_t lsb,
                      const VSF::UVF_MULTI_LANG &texts = VSF::UVF_MULTI_LANG(), const std::string &demo = std::string(),
                      const std::string &type = "uvf.universal.n.user")
    {
        const auto made = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, {msb, lsb, 4}, 0);
        EXPECT_TRUE(made);
        made->Information().voiceInformationText = texts;
        made->Information().voiceDemo = VSF::UVF_BASE64BINARY(demo);
        std::ostringstream file;
        made->Output(file);
        return item(pack, title, type, file.str());
    }

    // A compiler of its own over the facade's stores and the target's proxy.
    std::unique_ptr<PackCompiler> compiler()
    {
        return std::make_unique<PackCompiler>(facade->data.source.pack->source(), *facade->data.source.wave,
                                              facade->target(QStringLiteral("AR-1")));
    }

    std::shared_ptr<Database::IBlob> blob(const std::string &key) { return facade->data.source.pack->query(key); }

    // The record of installed waves as its file holds it.
    static std::string xmlOf(VSF::WaveRomCache &record)
    {
        std::ostringstream xml;
        {
            VsfParts::XmlWriter writer(xml);
            record.save(writer);
        }
        return xml.str();
    }

    // The record of installed waves `compiling` saves, read back into `loaded`.
    static ::testing::AssertionResult reloadSaved(PackCompiler &compiling, VSF::WaveRomCache &loaded)
    {
        std::ostringstream saved;
        if (!compiling.saveInstalledWaveInfo(saved))
            return ::testing::AssertionFailure() << "the record of installed waves was not saved";
        std::istringstream back(saved.str());
        VsfParts::XmlReader reader(back);
        if (!loaded.load(reader))
            return ::testing::AssertionFailure() << "the saved record did not read back";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(PackCompilerWorker, ItemsThatCannotBeCompiledAreRefusedAndNothingIsQueued)
{
    FakeRomGenerator::Install fake;
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string listed = pack("Listed");
    // A pack the library root does not list (no bank entry).
    DataSource &packs = *facade->data.source.pack;
    const auto hidden = packs.insert(std::string(), Database::Tag("Hidden", "", "", ""));
    ASSERT_TRUE(hidden);
    packs.commit();
    const std::string other = item(listed, "Other", "ppf");
    const std::string inHidden = item(hidden->key(), "Song", "mid");
    const std::string song = item(listed, "Song", "mid");

    const auto compiling = compiler();
    PackCompiler::Queue &queue = compiling->queue();
    const struct {
        const char *what;
        std::shared_ptr<Database::IBlob> item;
    } refused[] = {
        {"no item", nullptr},
        {"a kind the instrument does not install", blob(other)},
        {"an item whose pack the library root does not list", blob(inHidden)},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(compiling->pushContent(c.item, &queue)) << c.what;
        EXPECT_TRUE(queue.isEmpty()) << c.what;
    }
    EXPECT_FALSE(compiling->eraseWave(blob(song), &queue)) << "no wave was ever queued";
    EXPECT_TRUE(compiling->eraseContent(blob(song), &queue)) << "never compiled: queued, changes nothing";
    compiling->sync();
    EXPECT_EQ(compiling->size(), 0u);
    EXPECT_EQ(compiling->contentToBeInstalled(), 0u);
    EXPECT_FALSE(compiling->generator()) << "only voices and waves build the back end";

    // Twice queued, compiled once and counted once.
    EXPECT_TRUE(compiling->pushContent(blob(song), &queue));
    EXPECT_TRUE(compiling->pushContent(blob(song), &queue));
    compiling->sync();
    EXPECT_EQ(compiling->size(), 1u);
    EXPECT_EQ(compiling->contentToBeInstalled(), Instrument::ModelSpec::userAreaSize("Arvena", "mid", 4));
    EXPECT_EQ(compiling->download().toAdd + compiling->stream().toAdd, 0u) << "no generator: no wave sizes";
}

TEST_F(PackCompilerWorker, TheLastJobOfABurstReportsTheSizesBeforeItsCount)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const auto compiling = compiler();
    std::vector<std::string> order;
    QObject::connect(compiling.get(), &PackCompiler::sizesChanged, [&order] { order.push_back("sizes"); });
    QObject::connect(compiling.get(), &PackCompiler::compiled,
                     [&order](unsigned int remaining) { order.push_back("compiled " + std::to_string(remaining)); });
    {
        auto batch = compiling->queue().lock();
        for (const char *title : {"One", "Two"})
            EXPECT_TRUE(compiling->pushContent(blob(item(packKey, title, "mid")), &batch));
    }
    compiling->sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"compiled 1", "sizes", "compiled 0"}));
}

TEST_F(PackCompilerWorker, VoicesTheVoiceImageCannotHoldAreDroppedAndReported)
{
    FakeRomGenerator::Install fake;
    fake.state->skip = {0};
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string first = voice(packKey, "First", 63, 0);
    const std::string second = voice(packKey, "Second", 63, 0);
    const std::string broken = item(packKey, "Broken", "uvf.universal.n.user", "<voiceData version=\"1.10\">");
    const auto compiling = compiler();
    TestSupport::MessageCapture capture;
    {
        // Queued as one batch: the worker may run between two separate
        // pushes, and the finishing job that drops what the image cannot
        // hold runs each time the queue runs dry. After the first voice
        // alone it would drop that one, and after the second the second
        // (each is then the first registered, which the fake leaves out).
        auto batch = compiling->queue().lock();
        for (const std::string &key : {first, second, broken})
            ASSERT_TRUE(compiling->pushContent(blob(key), &batch));
    }
    compiling->sync();

    // The first voice registered is the one the fake leaves out.
    EXPECT_FALSE(compiling->isExist(first));
    EXPECT_TRUE(compiling->isExist(second));
    EXPECT_FALSE(compiling->isExist(broken));
    EXPECT_EQ(fake.state->registered.size(), 1u) << "a dropped cache withdraws its voice";
    EXPECT_EQ(compiling->voiceParameterToBeInstalled(), fake.state->voiceImage.size());
    bool logged = false;
    for (const auto &m : capture.messages())
        logged = logged || (m.type == QtDebugMsg && m.text.startsWith(QStringLiteral("Arvena #063-000-005 ")));
    EXPECT_TRUE(logged) << "each left-out voice is logged with its numbers";
    const auto refused = compiling->refused();
    EXPECT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused.count(first), 1u);
    EXPECT_EQ(refused.count(broken), 1u);

    // The installation file leaves both out and says so.
    PackCompiler::Headers headers;
    IO::ChunkContainer out;
    ProgressSink progress;
    ASSERT_TRUE(PPI::toChunks<PackCompiler::Temporary::Memory>(headers, *facade->data.source.pack,
                                                              facade->target(QStringLiteral("AR-1")), *compiling,
                                                              progress, out));
    const QString report = compiling->leftOut().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QString::fromStdString(first))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromStdString(broken))) << report.toStdString();
    EXPECT_FALSE(report.contains(QString::fromStdString(second))) << report.toStdString();
    EXPECT_EQ(packCompilerWorkerIds(out), "XPIH VPRS PACK") << "the fake's voice image, no wave";

    // Deselected, an item no longer counts as left out.
    compiling->eraseContent(blob(broken), &compiling->queue());
    compiling->sync();
    EXPECT_EQ(compiling->refused().count(broken), 0u);
}

TEST_F(PackCompilerWorker, InstalledWavesHandedInEarlyReachTheGeneratorItsFirstVoiceMakes)
{
    FakeRomGenerator::Install fake;
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string lead = voice(packKey, "Lead", 0, 0);
    const auto compiling = compiler();

    // Without a generator the record written is an empty generator's.
    std::ostringstream empty;
    EXPECT_TRUE(compiling->saveInstalledWaveInfo(empty));
    EXPECT_NE(empty.str().find('<'), std::string::npos);

    VSF::WaveRomCache record;
    record.setRomType(3);
    record.setEnds(4096, 8192);
    const std::string xml = xmlOf(record);
    QSignalSpy sizes(compiling.get(), &PackCompiler::sizesChanged);
    std::istringstream in(xml);
    EXPECT_TRUE(compiling->loadInstalledWaveInfo(in)) << "kept for later";
    QCoreApplication::processEvents();
    EXPECT_EQ(sizes.count(), 0);
    compiling->clearInstalledWaveInfo();
    EXPECT_EQ(sizes.count(), 0) << "nothing to clear without a generator";

    ASSERT_TRUE(compiling->pushContent(blob(lead), &compiling->queue()));
    compiling->sync();
    VSF::WaveRomCache loaded;
    ASSERT_TRUE(reloadSaved(*compiling, loaded));
    EXPECT_EQ(loaded.downloadEnd(), 4096u) << "the record reached the new generator";
    EXPECT_EQ(loaded.streamEnd(), 8192u);

    // A record of another ROM type is refused by the generator.
    QCoreApplication::processEvents();
    sizes.clear();
    VSF::WaveRomCache other;
    other.setRomType(0);
    const std::string otherXml = xmlOf(other);
    std::istringstream otherIn(otherXml);
    EXPECT_FALSE(compiling->loadInstalledWaveInfo(otherIn));
    std::istringstream again(xml);
    EXPECT_TRUE(compiling->loadInstalledWaveInfo(again));
    QCoreApplication::processEvents();
    EXPECT_EQ(sizes.count(), 1);
}

TEST(PackCompilerSections, TheImagesGiveTheSectionsOfTheRomType)
{
    const std::string runOfWaves = chunkBytes("VWDL", "abc") + chunkBytes("VWST", "de");
    const struct {
        int romType;
        std::string waveImage;
        const char *ids;
    } cases[] = {
        {0, "waves", "VWDT VPRM"},
        {1, "waves", "VWD8 VPR8"},
        {2, runOfWaves, "VWDL VWST VPRS"},
        {3, runOfWaves, "VWDL VWST VPRS"},
        {3, chunkBytes("VWDL", "abc") + chunkBytes("VWST", ""), "VWDL VPRS"},
        {4, "waves", ""},
    };
    for (const auto &c : cases) {
        const auto state = std::make_shared<FakeRomGenerator::State>();
        state->waveImage = c.waveImage;
        FakeRomGenerator generator(state, c.romType);
        ASSERT_TRUE(generator.Add(reinterpret_cast<VSF::VOICEDATA *>(&generator)));
        Target::Spec spec;
        spec.model = "Arvena";
        spec.romType = c.romType;
        spec.waveCapacity = 1u << 20;
        spec.voiceParameterCapacity = 1u << 20;
        IO::ChunkContainer out;
        PPI::SectionReport report;
        EXPECT_TRUE(PPI::appendVoices(generator, spec, PackCompiler::Headers(),
                                      IO::StreamFactory::temporary(), IO::StreamFactory::temporary(), out, 1u << 20,
                                      &report))
            << c.romType;
        EXPECT_EQ(packCompilerWorkerIds(out), c.ids) << c.romType;
        EXPECT_TRUE(report.findings.isEmpty()) << c.romType;
        if (c.romType == 3 && c.waveImage == runOfWaves) {
            EXPECT_EQ(packCompilerWorkerBodyOf(out.at(0)), "abc");
            EXPECT_EQ(packCompilerWorkerBodyOf(out.at(1)), "de");
            EXPECT_EQ(packCompilerWorkerBodyOf(out.at(2)), state->voiceImage);
        }
    }
}

TEST(PackCompilerSections, FindingsAndFailuresOfBuildingTheImages)
{
    Target::Spec spec;
    spec.model = "Arvena";
    spec.romType = 3;
    spec.waveCapacity = 2;
    spec.voiceParameterCapacity = 5;
    const auto state = std::make_shared<FakeRomGenerator::State>();
    state->waveImage = chunkBytes("VWDL", "abc") + chunkBytes("VWST", "de");
    FakeRomGenerator generator(state, 3);
    ASSERT_TRUE(generator.Add(reinterpret_cast<VSF::VOICEDATA *>(&generator)));
    PackCompiler::Headers headers;
    headers.download = 4096;
    headers.stream = 8192;

    // Over the estimate, over the wave capacity, over the voice capacity:
    // logged and reported, the sections still made.
    TestSupport::MessageCapture capture;
    IO::ChunkContainer out;
    PPI::SectionReport report;
    ASSERT_TRUE(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                  IO::StreamFactory::temporary(), out, 4, &report));
    EXPECT_EQ(packCompilerWorkerIds(out), "VWDL VWST VPRS");
    EXPECT_EQ(report.findings, (QStringList{QStringLiteral("WAVE over actual:5 to estimation:4"),
                                            QStringLiteral("WAVE over 3/2"), QStringLiteral("VPRM over 11/5")}));
    EXPECT_EQ(state->offsets.download, 4096u);
    EXPECT_EQ(state->offsets.stream, 8192u);
    int critical = 0;
    for (const auto &m : capture.messages())
        critical += m.type == QtCriticalMsg ? 1 : 0;
    EXPECT_EQ(critical, 3);

    // More waveforms than one image can number end the build with their own
    // exception; exactly as many still build.
    state->imageWaveforms = PPI::imageWaveformLimit + 1;
    {
        IO::ChunkContainer none;
        EXPECT_THROW(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                       IO::StreamFactory::temporary(), none, 1u << 20),
                     PackCompiler::TooManyWaveformException);
        EXPECT_TRUE(none.empty());
    }
    state->imageWaveforms = PPI::imageWaveformLimit;

    // Images the chip cannot take for a wave's form end the build with the
    // cause, which the export hands on to the user.
    state->makeRom = false;
    state->imageFailure = VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_UNKNOWN_LINEAR_FORM;
    {
        IO::ChunkContainer none;
        EXPECT_THROW(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                       IO::StreamFactory::temporary(), none, 1u << 20),
                     PackCompiler::UnknownLinearFormException);
        EXPECT_TRUE(none.empty());
    }
    state->makeRom = true;
    state->imageFailure = VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_NONE;

    // The voice library's clamp notice of a waveform number is no count: the
    // build goes on and reports it as a finding, forgotten at the next build.
    state->whileMaking = [] {
        VSF::VMSG message;
        message.level = VSF::VMSG::LEVEL_WARNING;
        message.code = 0x10B00;
        message.text = "waveformNum: Rounded to the range. (0..32767)";
        dynamic_cast<VSF::VSF_MESSENGER &>(*VsfFacade::eventLoggerInstance()).LogOutput(message);
    };
    {
        IO::ChunkContainer clamped;
        PPI::SectionReport noted;
        EXPECT_TRUE(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                      IO::StreamFactory::temporary(), clamped, 1u << 20, &noted));
        EXPECT_EQ(packCompilerWorkerIds(clamped), "VWDL VWST VPRS");
        EXPECT_EQ(noted.findings.filter(QStringLiteral("waveform number out of range")).size(), 1)
            << noted.findings.join(QStringLiteral("; ")).toStdString();
    }
    state->whileMaking = nullptr;
    {
        IO::ChunkContainer again;
        PPI::SectionReport clean;
        EXPECT_TRUE(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                      IO::StreamFactory::temporary(), again, 1u << 20, &clean));
        EXPECT_TRUE(clean.findings.filter(QStringLiteral("waveform number")).isEmpty())
            << "the noted condition is forgotten at the next build";
    }

    // Failures make nothing.
    const struct {
        const char *what;
        std::uint64_t download;
        bool makeRom;
        bool streams;
    } failures[] = {
        {"a download offset beyond 32 bits", 4294967296u, true, true},
        {"images that cannot be made", 0, false, true},
        {"no stream to build into", 0, true, false},
    };
    for (const auto &f : failures) {
        state->made = 0;
        state->makeRom = f.makeRom;
        headers.download = f.download;
        IO::ChunkContainer none;
        EXPECT_FALSE(PPI::appendVoices(generator, spec, headers, IO::StreamFactory::temporary(),
                                       f.streams ? IO::StreamFactory::temporary() : nullptr, none, 1u << 20))
            << f.what;
        EXPECT_TRUE(none.empty()) << f.what;
        if (f.download > 0xFFFFFFFFu || !f.streams) {
            EXPECT_EQ(state->made, 0) << f.what << ": no image is built";
        }
    }
}

TEST_F(PackCompilerWorker, AVoiceCacheWritesTheSetupFileTextsAndDemoAndRegistersTheFittedVoice)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    VSF::UVF_MULTI_LANG texts;
    texts.en = "abc";
    texts.jp = "\xE3\x81\x82"; // HIRAGANA LETTER A
    const std::string user = voice(packKey, "User", 63, 9, texts, "AQID", "uvf.something.else");
    const std::string preset = voice(packKey, "Preset", 0, 9);
    const Target::Spec &spec = facade->target(QStringLiteral("AR-1")).spec();
    const auto state = std::make_shared<FakeRomGenerator::State>();
    FakeRomGenerator generator(state, 3);
    const auto read = [&](const std::string &key) {
        const auto in = blob(key)->reader();
        return std::shared_ptr<VSF::VOICEDATA>(VsfFacade::Uneditable::open(*in));
    };

    const struct {
        const char *what;
        std::string key;
        std::uint8_t lsb;
        std::uint8_t registeredLsb;
        std::uint8_t midiLsb;
        const char *fbin;
    } cases[] = {
        {"a user-bank voice takes the pack's LSB", user, 5, 5, 5, "MThd MTrk IIFT IADM"},
        {"254 keeps the voice's own", user, ContentCache::KeepLsb, 9, 9, "MThd MTrk IIFT IADM"},
        {"a preset-bank voice keeps its own", preset, 5, 9, 9, "MThd MTrk"},
    };
    for (const auto &c : cases) {
        const std::shared_ptr<VSF::VOICEDATA> data = read(c.key);
        ASSERT_TRUE(data) << c.what;
        VoiceCache cache(ContentId::VOICE, generator, data, blob(c.key), spec, c.lsb);
        ASSERT_EQ(state->registered.size(), 1u) << c.what;
        EXPECT_EQ(state->registered.front(), data.get()) << c.what;
        EXPECT_EQ(data->Information().voiceLsb, c.registeredLsb) << c.what;

        IO::Chunk chunk;
        ASSERT_TRUE(cache.toBlob(blob(c.key), facade->target(QStringLiteral("AR-1")), chunk)) << c.what;
        EXPECT_EQ(chunk.length, cache.size()) << c.what << ": the size is the chunk's";
        const std::vector<Part> parts = partsOf(packCompilerWorkerBodyOf(chunk), 4);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.back().id, "FBIN") << c.what;
        for (const Part &part : parts) {
            if (part.id == "EEXT") {
                EXPECT_EQ(part.body, VoiceTraits::toExtention(*data)) << c.what << ": the content extension";
            }
        }
        const std::vector<Part> fbin = partsOf(parts.back().body, 1);
        EXPECT_EQ(packCompilerWorkerIds(fbin), c.fbin) << c.what;
        // Bank select LSB (CC 32) on channel 1.
        const std::string track = fbin.at(1).body;
        EXPECT_NE(track.find(std::string{'\xB0', 0x20, static_cast<char>(c.midiLsb)}), std::string::npos) << c.what;
        if (fbin.size() == 4) {
            const std::vector<Part> itxt = partsOf(fbin[2].body, 1);
            ASSERT_EQ(itxt.size(), 2u);
            EXPECT_EQ(itxt[0].body, std::string("\0\0\0\x04\0\0\0\x01" "abc", 11)) << "English first";
            EXPECT_EQ(itxt[1].body, std::string("\0\0\0\x04\0\0\0\0\x82\xA0", 10)) << "Japanese in Shift-JIS";
            EXPECT_EQ(fbin[2].body.substr(0, 19), chunkBytes("ITXT", itxt[0].body)) << "no padding inside";
            EXPECT_EQ(fbin[3].body, std::string("\x01\x02\x03", 3));
        }
    }
    EXPECT_TRUE(state->registered.empty()) << "each cache withdrew its voice";

    // The generator refusing the voice fails the construction.
    state->accept = false;
    EXPECT_THROW(VoiceCache(ContentId::VOICE, generator, read(user), blob(user), spec, 5), std::runtime_error);
    state->accept = true;
    EXPECT_TRUE(state->registered.empty());
    const VoiceCache empty(ContentId::VOICE, generator, nullptr, blob(user), spec, 5);
    EXPECT_EQ(empty.size(), 0u);
    IO::Chunk none;
    EXPECT_FALSE(empty.toBlob(blob(user), facade->target(QStringLiteral("AR-1")), none));
}

namespace {

// A converter program that answers `result` and, on an in-place LSB
// change (/modify CVLSB <lsb> /e <type> <path>), appends " lsb=<lsb> type=<type>"
// to the file; every run's arguments are noted.
class LsbConverter {
public:
    explicit LsbConverter(int result)
    {
        const QString path = dir.filePath(QStringLiteral("Vorcast"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string script = "#!/bin/sh\necho \"$@\" >> '" + dir.filePath(QStringLiteral("runs")).toStdString() +
                                   "'\nif [ \"$1 $2 $4\" = \"/modify CVLSB /e\" ]; then printf ' lsb=%s type=%s' \"$3\" \"$5\" >> \"$6\"; fi\n"
                                   "echo result=" + std::to_string(result) + "\n";
        file.write(script.data(), static_cast<qint64>(script.size()));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        UVxConverter::setProgram(path);
    }
    ~LsbConverter() { UVxConverter::setProgram(QString()); }

    QString runs() const
    {
        QFile file(dir.filePath(QStringLiteral("runs")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir dir;
};

std::string fbinOf(const IO::Chunk &blob)
{
    std::ostringstream out;
    IO::ChunkWriter(out, IO::Aligner{4})(blob);
    std::istringstream in(out.str().substr(8));
    for (IO::ChunkReader::iterator it(in, IO::Aligner{4}), end; it != end; ++it)
        if (it->identifier == IO::Chunk::id("FBIN")) {
            std::ostringstream body;
            body << it.toStream()->rdbuf();
            return body.str();
        }
    return "<none>";
}

} // namespace

TEST_F(PackCompilerWorker, AnItemOfAPackArchiveIsWrittenWithThePacksLsbSetByTheConverter)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const auto item = blob(this->item(pack("Archive"), "Song", "mid", "MThd-song"));
    ASSERT_TRUE(item);
    Database::Tag tag;
    item->tag(&tag);
    const struct {
        const char *what;
        std::uint8_t lsb;
        int result;
        bool written;
        std::string fbin;
    } cases[] = {
        {"the converter sets the LSB in a copy", 5, 0, true, "MThd-song lsb=005 type=mid"},
        {"LSB 0 is an LSB too", 0, 0, true, "MThd-song lsb=000 type=mid"},
        {"254 keeps the item as stored, no converter run", ContentCache::KeepLsb, 0, true, "MThd-song"},
        {"a failed change writes nothing", 5, -1, false, ""},
    };
    for (const auto &c : cases) {
        const LsbConverter converter(c.result);
        const auto cache = ContentCache::make(item, tag, ContentId::Type(4), 9, c.lsb);
        {
            // The changed copy is read when the chunk is written, and goes
            // with the chunk.
            IO::Chunk chunk;
            EXPECT_EQ(cache->toBlob(item, facade->target(QStringLiteral("AR-1")), chunk), c.written) << c.what;
            if (c.written) {
                EXPECT_EQ(fbinOf(chunk), c.fbin) << c.what;
                EXPECT_EQ(fbinOf(chunk), c.fbin) << c.what << ": written again, the same bytes";
            }
        }
        EXPECT_EQ(converter.runs().isEmpty(), c.lsb == ContentCache::KeepLsb) << c.what;
        if (!converter.runs().isEmpty()) {
            EXPECT_TRUE(converter.runs().contains(environment.temporaryLocation + QLatin1Char('/')))
                << c.what << ": the copy lies in the application's temporary folder: " << converter.runs().toStdString();
        }
        EXPECT_TRUE(TestSupport::leftIn(environment.temporaryLocation).isEmpty()) << c.what << ": and is gone afterwards";
    }
    std::ostringstream stored;
    stored << item->reader()->rdbuf();
    EXPECT_EQ(stored.str(), "MThd-song") << "the stored item never changes";
}

TEST_F(PackCompilerWorker, AudioStylesCountAWholeExtraBlockOfWaveBytesAndEraseBackToNothing)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const struct {
        const char *what;
        std::string bytes;
        std::uint64_t kib;
    } cases[] = {
        {"a style of exactly one block", std::string(131072, 'a'), 256},
        {"an empty style", std::string(), 128},
        {"a style just over one block", std::string(131073, 'a'), 256},
    };
    const auto compiling = compiler();
    for (const auto &c : cases) {
        const auto style = blob(item(packKey, c.what, "aus", c.bytes));
        ASSERT_TRUE(style) << c.what;
        ASSERT_TRUE(compiling->pushContent(style, &compiling->queue())) << c.what;
        compiling->sync();
        EXPECT_EQ(compiling->audioStyleWaveToBeInstalled(), c.kib) << c.what;
        ASSERT_TRUE(compiling->eraseContent(style, &compiling->queue())) << c.what;
        compiling->sync();
        EXPECT_EQ(compiling->audioStyleWaveToBeInstalled(), 0u) << c.what;
        EXPECT_EQ(compiling->contentToBeInstalled(), 0u) << c.what;
        EXPECT_EQ(compiling->size(), 0u) << c.what;
    }
}

TEST_F(PackCompilerWorker, AVoiceTheGeneratorRefusesStaysUncompiledAndIsReported)
{
    FakeRomGenerator::Install fake;
    fake.state->accept = false;
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string lead = voice(pack("Pack"), "Lead", 63, 0);
    const auto compiling = compiler();
    TestSupport::MessageCapture capture;
    ASSERT_TRUE(compiling->pushContent(blob(lead), &compiling->queue()));
    compiling->sync();
    EXPECT_FALSE(compiling->isExist(lead));
    EXPECT_EQ(compiling->contentToBeInstalled(), 0u);
    EXPECT_EQ(compiling->refused().count(lead), 1u);
    bool critical = false;
    for (const auto &m : capture.messages())
        critical = critical || (m.type == QtCriticalMsg && m.text.contains(QString::fromStdString(lead)));
    EXPECT_TRUE(critical) << "the job's failure is logged with the item's key";

    // Accepted once queued again, the item is no longer reported.
    fake.state->accept = true;
    ASSERT_TRUE(compiling->pushContent(blob(lead), &compiling->queue()));
    compiling->sync();
    EXPECT_TRUE(compiling->isExist(lead));
    EXPECT_EQ(compiling->refused().count(lead), 0u);
}

TEST_F(PackCompilerWorker, TheSetupFileCarriesTheEffectTypeTheModelHas)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string key = voice(pack("Pack"), "Lead", 63, 0);
    const auto in = blob(key)->reader();
    const std::shared_ptr<VSF::VOICEDATA> data(VsfFacade::Uneditable::open(*in));
    ASSERT_TRUE(data);
    if (!data->HasInsertionEffect()) {
        ASSERT_TRUE(data->CreateInsertionEffect());
    }
    // The selection of the insertion type: F0 09 43 10 4C 03 00 00 <msb> <lsb> F7.
    const auto typeEvent = [](int msb, int lsb) {
        return std::string{'\xF0', 0x09, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x00, static_cast<char>(msb),
                           static_cast<char>(lsb), '\xF7'};
    };
    const struct {
        const char *what;
        const char *model;
        int msb, lsb;
        int sentMsb, sentLsb;
    } cases[] = {
        {"a type the model has is sent as it is", "ZELTA-R60", 1, 0, 1, 0},
        {"an unknown variant goes as the first of its group", "ZELTA-R60", 1, 0x7F, 1, 0},
        {"a model that maps nothing sends the voice's own", "Arvena", 1, 0x7F, 1, 0x7F},
    };
    for (const auto &c : cases) {
        data->InsertionEffect().typeMsb = static_cast<std::uint8_t>(c.msb);
        data->InsertionEffect().typeLsb = static_cast<std::uint8_t>(c.lsb);
        const Target::Spec spec = Target::Spec::of(c.model, 30);
        ASSERT_EQ(Instrument::ModelSpec::normalizeDSPType(c.model, {c.msb, c.lsb}),
                  (Instrument::ModelSpec::EffectType{c.sentMsb, c.sentLsb}))
            << c.what << ": the model's own mapping";
        IO::Chunk chunk;
        ASSERT_TRUE(VoiceCache::toBlobStatic(data.get(), spec, blob(key), std::nullopt, chunk)) << c.what;
        const std::vector<Part> parts = partsOf(packCompilerWorkerBodyOf(chunk), 4);
        ASSERT_FALSE(parts.empty()) << c.what;
        const std::vector<Part> fbin = partsOf(parts.back().body, 1);
        ASSERT_GE(fbin.size(), 2u) << c.what;
        const std::string &track = fbin[1].body;
        EXPECT_NE(track.find(typeEvent(c.sentMsb, c.sentLsb)), std::string::npos) << c.what;
        if (c.sentLsb != c.lsb) {
            EXPECT_EQ(track.find(typeEvent(c.msb, c.lsb)), std::string::npos) << c.what;
        }
        EXPECT_EQ(data->InsertionEffect().typeLsb, c.lsb) << c.what << ": the voice keeps its own type";
    }
}

TEST_F(PackCompilerWorker, ClearingDropsTheCompiledStateAndTheNextVoiceBuildsAFreshBackEnd)
{
    FakeRomGenerator::Install fake;
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string lead = voice(packKey, "Lead", 63, 0);
    const std::string song = item(packKey, "Song", "mid");
    const auto compiling = compiler();

    // A record of installed waves handed to the first generator.
    VSF::WaveRomCache record;
    record.setRomType(3);
    record.setEnds(4096, 8192);
    const std::string xml = xmlOf(record);
    std::istringstream in(xml);
    ASSERT_TRUE(compiling->loadInstalledWaveInfo(in));
    for (const std::string &key : {lead, song})
        ASSERT_TRUE(compiling->pushContent(blob(key), &compiling->queue()));
    compiling->sync();
    ASSERT_EQ(compiling->size(), 2u);
    ASSERT_EQ(fake.state->registered.size(), 1u);
    const auto installedEnd = [&compiling] {
        VSF::WaveRomCache loaded;
        EXPECT_TRUE(reloadSaved(*compiling, loaded));
        return loaded.downloadEnd();
    };
    ASSERT_EQ(installedEnd(), 4096u);

    compiling->clear();
    EXPECT_EQ(compiling->size(), 0u) << "every cache is gone";
    EXPECT_FALSE(compiling->isExist(lead));
    EXPECT_TRUE(fake.state->registered.empty()) << "its voice was withdrawn";
    EXPECT_FALSE(compiling->generator()) << "the back end is gone";
    EXPECT_EQ(compiling->wholeWaveToBeInstalled(), 0u);

    // The worker still runs: the next voice builds a new back end, which
    // starts without the earlier record of installed waves.
    ASSERT_TRUE(compiling->pushContent(blob(lead), &compiling->queue()));
    compiling->sync();
    EXPECT_TRUE(compiling->isExist(lead));
    EXPECT_TRUE(compiling->generator());
    EXPECT_EQ(fake.state->registered.size(), 1u);
    EXPECT_EQ(installedEnd(), 0u) << "handed in again or not at all";

    // A record kept for a generator not yet made goes with the clearing too.
    const auto fresh = compiler();
    std::istringstream early(xml);
    ASSERT_TRUE(fresh->loadInstalledWaveInfo(early));
    fresh->clear();
    ASSERT_TRUE(fresh->pushContent(blob(lead), &fresh->queue()));
    fresh->sync();
    VSF::WaveRomCache loaded;
    EXPECT_TRUE(reloadSaved(*fresh, loaded));
    EXPECT_EQ(loaded.downloadEnd(), 0u) << "the record handed in before the clearing is not applied";
}

TEST_F(PackCompilerWorker, AnItemOfAPackArchiveIsCompiledWithTheLsbOfItsLibraryRow)
{
    arvena(QStringLiteral("AR-1"));
    start();
    DataSource &packs = *facade->data.source.pack;
    const auto archive = packs.insert(std::string(), Database::Tag("Archive", "cpf", "", ""));
    ASSERT_TRUE(archive);
    packs.commit();
    Pack::BankMap map;
    map.open(&packs, ".serial");
    map.setLsb(archive->key(), 9);
    DataModelRoot &root = *facade->data.model.root;
    root.command<DataModelRoot::Command::ReOpen>()();
    bool listed = false;
    for (DataModelRoot::IndexType row = 0; row < root.size(); ++row)
        listed = listed || (root.query(row).key == archive->key() && root.query(row).isArchive());
    ASSERT_TRUE(listed) << "the archive is a row of the library root";
    const std::string song = item(archive->key(), "Song", "mid", "MThd-song");
    ASSERT_FALSE(song.empty());

    const auto compiling = compiler();
    ASSERT_TRUE(compiling->pushContent(blob(song), &compiling->queue()));
    compiling->sync();
    ASSERT_TRUE(compiling->isExist(song));
    const LsbConverter converter(0);
    IO::ChunkContainer items;
    ASSERT_TRUE(compiling->toChunk(blob(song), &items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(fbinOf(items.front()), "MThd-song lsb=009 type=mid") << "written with the row's LSB";
}
