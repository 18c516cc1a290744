// The library and its installation files through the program's own wiring
// (the voice library's messages reaching the application's messenger, the
// real wave codec and voice types): user waves imported one after another
// all reach the installation file, new drum kits of any key count install,
// kits store real filter curves, titles that could not come back from a pack
// file are refused, and waves nothing can reach are not left in the library.
#include "foundation/io/ChunkReader.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/PackEntry.h"
#include "application/pack/DataModelPack.h"
#include "application/pack-file/PackFile.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/DataModelWave.h"
#include "FakeRomGenerator.h"
#include "PackFileSupport.h"
#include "TargetFixture.h"
#include "WavTestCodec.h"
#include "application/support/ProgramWiring.h"
#include "application/support/TargetExport.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <memory>

using namespace Application;
using Export = InstallTarget::Command::ExportPack;
using PackCommand = DataModelPack::Command;

namespace {

// The top-level chunks of an installation file: identifier and body.
std::multimap<std::string, std::string> sectionsOf(const QString &path)
{
    std::multimap<std::string, std::string> out;
    std::ifstream in(path.toStdString(), std::ios::binary);
    for (IO::ChunkReader::iterator it(in, IO::Aligner{4}), end; it != end; ++it) {
        std::ostringstream body;
        if (const auto stream = it.toStream())
            body << stream->rdbuf();
        out.emplace(IO::Chunk::toText(it->identifier), body.str());
    }
    return out;
}

// The installation's number in the header section's XPID chunk.
std::uint32_t xpidOf(const std::string &header)
{
    std::istringstream in(header);
    for (IO::ChunkReader::iterator it(in, IO::Aligner{4}), end; it != end; ++it) {
        if (IO::Chunk::toText(it->identifier) != "XPID" || it->length != 4)
            continue;
        std::ostringstream body;
        if (const auto stream = it.toStream())
            body << stream->rdbuf();
        const std::string b = body.str();
        return (std::uint32_t(std::uint8_t(b[0])) << 24) | (std::uint32_t(std::uint8_t(b[1])) << 16) |
               (std::uint32_t(std::uint8_t(b[2])) << 8) | std::uint32_t(std::uint8_t(b[3]));
    }
    return 0;
}

std::uint64_t roundUp(std::uint64_t bytes, std::uint64_t to)
{
    return (bytes + to - 1) / to * to;
}

using PackFileTest::RawPackFile;

class WiredLibrary : public ApplicationTest::TargetFixture {
protected:
    QString out(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QString file(const QString &name, const std::string &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Imports an audio file as a user wave of the open target, as the
    // wave list's import command does; the command's answer.
    bool importWave(const QString &path)
    {
        DataModelWave &waves = *facade->data.model.wave;
        waves.command<DataModelWave::Command::Open>()(QString::fromStdString(target().instrument()));
        auto &import = waves.command<DataModelWave::Command::ImportWave>();
        import(path);
        return import.result();
    }

    // The keys of the stored user waves.
    std::vector<std::string> storedWaves() const
    {
        std::vector<std::string> keys;
        if (const auto pack = facade->data.source.wave->query(std::string()))
            pack->ownership().childs(&keys);
        return keys;
    }

    DataModelPack &openPack(const std::string &key)
    {
        DataModelPack &model = *facade->data.model.pack;
        model.command<PackCommand::Open>()({facade->data.source.pack.get(), key});
        EXPECT_TRUE(model.isOpen());
        return model;
    }

    // A new drum kit of the open pack, made as the console's and the
    // window's "new drum kit" make one; its key.
    std::string newKit(DataModelPack &model, const QString &name, int keys)
    {
        auto &create = model.command<PackCommand::CreateDrum>();
        create({name, keys});
        EXPECT_TRUE(create.result()) << keys;
        for (std::uint64_t row = 0; row < model.size(); ++row)
            if (model.query(row).name == name)
                return model.query(row).key;
        ADD_FAILURE() << "no kit " << name.toStdString();
        return std::string();
    }

    ApplicationTest::ProgramWiring wiring;
};

} // namespace

TEST_F(WiredLibrary, UserWavesImportedOneAfterAnotherAllReachTheWaveSection)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    // Mono 16-bit waves of more than one 4 KiB page each: the stream area.
    const std::map<std::string, std::uint32_t> frames = {{"u1.wav", 3000}, {"u2.wav", 5000}, {"u3.wav", 7000}};
    for (const auto &wave : frames)
        ASSERT_TRUE(importWave(file(QString::fromStdString(wave.first), ApplicationTest::makeWav(1, 44100, 16, wave.second))))
            << wave.first;
    const std::vector<std::string> keys = storedWaves();
    ASSERT_EQ(keys.size(), 3u);
    settle();

    const Export::ResultType result = ApplicationTest::exportPack(target(), out("waves.ppi"), false, true, false);
    ASSERT_EQ(result.code, Export::SUCCESS);
    EXPECT_TRUE(result.leftOut.isEmpty()) << result.leftOut.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(result.findings.isEmpty()) << result.findings.join(QStringLiteral("; ")).toStdString();

    // The installed-wave record of this file places every wave, and the
    // stream section holds each at its 4 KiB-aligned size.
    const std::multimap<std::string, std::string> sections = sectionsOf(out("waves.ppi"));
    const auto header = sections.find("XPIH");
    ASSERT_NE(header, sections.end());
    const std::uint32_t xpid = xpidOf(header->second);
    auto &update = target().command<InstallTarget::Command::UpdateWaveROMCache>();
    update(1);
    ASSERT_TRUE(update.result());
    const auto kept = target().proxy()->query(xpid);
    ASSERT_TRUE(kept);
    const auto in = kept->reader();
    ASSERT_TRUE(in);
    const std::string record{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
    std::uint64_t streamBytes = 0;
    for (const std::string &key : keys) {
        const std::regex wave("<wave key=\"" + key + "/0\" area=\"stream\"[^>]* bytes=\"([0-9]+)\"");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(record, found, wave)) << key << " is not in the file:\n" << record;
        streamBytes += roundUp(std::stoull(found[1].str()), 4096);
    }
    std::uint64_t section = 0;
    const auto stream = sections.equal_range("VWST");
    for (auto it = stream.first; it != stream.second; ++it)
        section += it->second.size();
    EXPECT_EQ(section, streamBytes);
    EXPECT_GE(streamBytes, roundUp(2 * 3000, 4096) + roundUp(2 * 5000, 4096) + roundUp(2 * 7000, 4096));
}

TEST_F(WiredLibrary, NewDrumKitsOfAnyKeyCountInstallOnEveryModelThatTakesKits)
{
    // Every model that takes drum kits, as an instrument of its own.
    std::vector<std::string> models;
    for (const Instrument::ModelSpec::SPEC *spec : Instrument::ModelSpec::specs())
        if (Instrument::ModelSpec::available(spec->name(), std::string("drm")) &&
            Instrument::ModelSpec::available(spec->name(), VSF::VOICE_TYPE_DRUM_KIT)) {
            models.push_back(spec->name());
            const QString id = QStringLiteral("ID-") + QString::fromStdString(spec->name());
            instrument(id, QStringLiteral("ModelName"), QString::fromStdString(spec->name()));
            instrument(id, QStringLiteral("ID"), id);
        }
    ASSERT_FALSE(models.empty());
    start();
    const std::string packKey = pack("Kits");
    DataModelPack &model = openPack(packKey);
    const int counts[] = {1, 79, 128};
    std::map<int, std::string> kits;
    for (const int count : counts)
        kits[count] = newKit(model, QStringLiteral("Kit %1").arg(count), count);

    for (const std::string &name : models) {
        ASSERT_TRUE(open("ID-" + name)) << name;
        for (const int count : counts) {
            SCOPED_TRACE(name + ", " + std::to_string(count) + " keys");
            for (const auto &kit : kits)
                target().unselect(kit.second);
            target().select(kits[count]);
            settle();
            ASSERT_TRUE(target().compiler()->isExist(kits[count])) << [this] {
                std::string why;
                for (const auto &refused : target().compiler()->refused())
                    why += refused.first + " : " + refused.second + "; ";
                return why + wiring.logText();
            }();
            const QString path = out("kit.ppi");
            const Export::ResultType result = ApplicationTest::exportPack(target(), path, false, false, false);
            EXPECT_EQ(result.code, Export::SUCCESS);
            EXPECT_TRUE(result.leftOut.isEmpty()) << result.leftOut.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(result.findings.isEmpty()) << result.findings.join(QStringLiteral("; ")).toStdString();
            const std::multimap<std::string, std::string> sections = sectionsOf(path);
            EXPECT_EQ(sections.count("VPRM") + sections.count("VPR8") + sections.count("VPRS"), 1u)
                << "the kit is in the voice section";
            QFile::remove(path);
        }
    }
}

TEST_F(WiredLibrary, AnExportRightAfterTheCompileEndedIsMadeBeforeTheLastJobIsAnnounced)
{
    instrument(QStringLiteral("ID-Q90"), QStringLiteral("ModelName"), QStringLiteral("ZELTA-Q90"));
    instrument(QStringLiteral("ID-Q90"), QStringLiteral("ID"), QStringLiteral("ID-Q90"));
    start();
    DataModelPack &model = openPack(pack("Kits"));
    const std::string small = newKit(model, QStringLiteral("Kit 79"), 79);
    const std::string wide = newKit(model, QStringLiteral("Kit 128"), 128);
    ASSERT_TRUE(open("ID-Q90"));
    target().select(small);
    settle();
    ASSERT_TRUE(target().compiler()->isExist(small));
    // An export that is written: a refused one would leave this result.
    ASSERT_EQ(ApplicationTest::exportPack(target(), out("small.ppi"), false, false, false).code, Export::SUCCESS);

    // The worker announces a job only after taking it off the queue, while
    // the finishing job reports the sizes before that: a wait can end with
    // the announcement of the burst's first job still to be delivered and
    // the last one's not yet made. The worker is held right there: the
    // finishing job's report holds it until the export below has run.
    auto &compiler = const_cast<PackCompiler &>(*target().compiler());
    struct Hold {
        std::promise<void> queued;
        std::promise<void> held;
        std::promise<void> release;
        bool started = false;
        std::atomic<bool> armed{true};
        QMetaObject::Connection connection;
        void start()
        {
            if (!started)
                queued.set_value();
            started = true;
        }
        // However the test ends, the worker goes on.
        ~Hold()
        {
            QObject::disconnect(connection);
            start();
            release.set_value();
        }
    };
    const auto hold = std::make_shared<Hold>();
    hold->connection = QObject::connect(
        &compiler, &PackCompiler::_sizesChanged, &compiler,
        [hold = hold.get(), released = hold->release.get_future().share()] {
            if (!hold->armed.exchange(false))
                return;
            hold->held.set_value();
            released.wait();
        },
        Qt::DirectConnection);
    // The kits change places in one burst, queued while the worker waits;
    // its last job leaves the queue before the finishing job runs, as it
    // does once that job has ended.
    compiler.queue().push_back([queued = hold->queued.get_future().share()] { queued.wait(); });
    target().unselect(small);
    target().select(wide);
    compiler.queue().push_back([&compiler] { compiler.queue().pop_front(); });
    hold->start();
    hold->held.get_future().wait();
    ASSERT_TRUE(compiler.queue().isEmpty());
    settle();

    ASSERT_TRUE(target().compiler()->isExist(wide));
    EXPECT_FALSE(target().compiler()->isExist(small));
    EXPECT_FALSE(target().isPending()) << "the compile has ended";
    EXPECT_TRUE(target().command<Export>().isEnable());
    const QString path = out("wide.ppi");
    const Export::ResultType result = ApplicationTest::exportPack(target(), path, false, false, false);
    EXPECT_EQ(result.code, Export::SUCCESS);
    EXPECT_TRUE(result.leftOut.isEmpty()) << result.leftOut.join(QStringLiteral("; ")).toStdString();
    const std::multimap<std::string, std::string> sections = sectionsOf(path);
    EXPECT_EQ(sections.count("XPIH"), 1u) << "the file is written";
    EXPECT_EQ(sections.count("VPRS"), 1u) << "the kit is in the voice section";
    EXPECT_EQ(sections.count("PACK"), 1u);
}

TEST_F(WiredLibrary, CompiledKitsWithoutAVoiceImageFailTheExportAndSayWhy)
{
    // The generator takes the kits but makes an empty voice image of them.
    ApplicationTest::FakeRomGenerator::Install fake;
    fake.state->voiceImage.clear();
    instrument(QStringLiteral("ID-Q90"), QStringLiteral("ModelName"), QStringLiteral("ZELTA-Q90"));
    instrument(QStringLiteral("ID-Q90"), QStringLiteral("ID"), QStringLiteral("ID-Q90"));
    start();
    DataModelPack &model = openPack(pack("Kits"));
    const std::string kit = newKit(model, QStringLiteral("Kit"), 128);
    const std::string song = item(pack("Songs"), "Song", "mid");
    ASSERT_TRUE(open("ID-Q90"));
    target().select(song);
    const QString path = out("song.ppi");
    // Without a voice, the file holds the song alone.
    ASSERT_EQ(ApplicationTest::exportPack(target(), path, false, false, false).code, Export::SUCCESS);
    EXPECT_EQ(sectionsOf(path).count("PACK"), 1u);
    ASSERT_TRUE(QFile::remove(path));

    target().select(kit);
    settle();
    ASSERT_TRUE(target().compiler()->isExist(kit));
    const Export::ResultType result = ApplicationTest::exportPack(target(), path, false, false, false);
    EXPECT_EQ(result.code, Export::NG);
    EXPECT_EQ(result.findings, QStringList{QStringLiteral("no voice image can be made of the 1 compiled voices")});
    EXPECT_FALSE(QFile::exists(path)) << "no file installs the kit's setup without the kit";
}

TEST_F(WiredLibrary, UserWavesWithoutAVoiceImageFailTheExportAndSayWhy)
{
    ApplicationTest::FakeRomGenerator::Install fake;
    fake.state->voiceImage.clear();
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    ASSERT_TRUE(importWave(file(QStringLiteral("mono.wav"), ApplicationTest::makeWav(1, 44100, 16, 3000))));
    ASSERT_TRUE(importWave(file(QStringLiteral("stereo.wav"), ApplicationTest::makeWav(2, 44100, 16, 3000))));
    settle();
    const QString path = out("waves.ppi");
    const Export::ResultType result = ApplicationTest::exportPack(target(), path, false, false, false);
    EXPECT_EQ(result.code, Export::NG);
    EXPECT_EQ(result.findings, QStringList{QStringLiteral("no voice image can be made of the 2 user waves")});
    EXPECT_FALSE(QFile::exists(path)) << "no file says it installs the waves without them";
}

TEST_F(WiredLibrary, AKitSavedAgainAfterItWasCompiledIsExportedAsSaved)
{
    for (const char *id : {"ID-Q90", "ID-Other"}) {
        instrument(QString::fromLatin1(id), QStringLiteral("ModelName"), QStringLiteral("ZELTA-Q90"));
        instrument(QString::fromLatin1(id), QStringLiteral("ID"), QString::fromLatin1(id));
    }
    start();
    DataModelPack &model = openPack(pack("Kits"));
    const std::string kit = newKit(model, QStringLiteral("Kit"), 1);
    const std::string wide = newKit(model, QStringLiteral("Wide"), 128);
    // The voice section of an export of the open target.
    const auto voices = [this](const char *name) {
        const QString path = out(name);
        EXPECT_EQ(ApplicationTest::exportPack(target(), path, false, false, false).code, Export::SUCCESS) << name;
        const std::multimap<std::string, std::string> sections = sectionsOf(path);
        const auto found = sections.find("VPRS");
        return found == sections.end() ? std::string() : found->second;
    };
    ASSERT_TRUE(open("ID-Other"));
    target().select(wide);
    settle();
    const std::string wideVoices = voices("wide.ppi");
    ASSERT_TRUE(open("ID-Q90"));
    target().select(kit);
    settle();
    const std::string kitVoices = voices("kit.ppi");
    ASSERT_FALSE(kitVoices.empty());
    ASSERT_NE(kitVoices.size(), wideVoices.size());

    // The kit is saved again, as the voice editor saves it, with all 128 keys.
    std::string bytes;
    {
        const auto in = facade->data.source.pack->query(wide)->reader();
        ASSERT_TRUE(in);
        bytes.assign(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
    }
    {
        const auto writer = facade->data.source.pack->query(kit)->writer();
        ASSERT_TRUE(writer);
        writer->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    facade->data.source.pack->commit();

    // Exported as it is stored now, still selected or selected again.
    EXPECT_EQ(voices("saved.ppi").size(), wideVoices.size()) << "the kit as saved";
    target().unselect(kit);
    target().select(kit);
    settle();
    EXPECT_EQ(voices("again.ppi").size(), wideVoices.size()) << "the kit as saved, selected again";
    // Nothing changed since: nothing is compiled again.
    EXPECT_TRUE(target().compiler()->changedSinceCompiled().empty());
}

TEST_F(WiredLibrary, NewKitsStoreTheDataCurveInTheirVelocityFilterTables)
{
    start();
    DataModelPack &model = openPack(pack("Kits"));
    const std::string key = newKit(model, QStringLiteral("Kit"), 79);
    const auto blob = facade->data.source.pack->query(key);
    ASSERT_TRUE(blob);
    const auto in = blob->reader();
    ASSERT_TRUE(in);
    std::unique_ptr<VSF::VOICEDATA> read = VsfFacade::Uneditable::open(*in);
    auto *kit = dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(read.get());
    ASSERT_NE(kit, nullptr);
    const VSF::UVF_TABLE_SENS curve = VsfParameterTraits::TouchFilterSens::Vlz::toValue(0);
    int elements = 0;
    for (std::int32_t e = kit->BeginVoiceElementNumber(); e >= 0; e = kit->NextVoiceElementNumber(e), ++elements) {
        const auto &filter = kit->ElementBlock<VSF::UVF_FILTER_BLOCK_DRUM_KIT>(e, VSF::BLOCK_KIND::FLT);
        for (const VSF::UVF_TABLE_SENS *table : {&filter.dcfVelToCutoffTable, &filter.dcfVelToResonanceTable}) {
            ASSERT_EQ(table->kind, VSF::UVF_TABLE::KIND_DATA) << "element " << e;
            EXPECT_TRUE(*table == curve) << "element " << e;
        }
    }
    EXPECT_EQ(elements, 79) << "a new kit of 79 elements has the 79 drum keys";
}

TEST_F(WiredLibrary, TitlesAPackFileCouldNotCarryBackAreRefusedOnImportAndTheRestComesBack)
{
    start();
    const std::string packKey = pack("Songs");
    DataModelPack &model = openPack(packKey);
    struct Case {
        const char *file;
        bool taken;
    };
    const Case cases[] = {
        {"..mid", false}, {"...mid", false}, {".index.mid", false}, {".INDEX.mid", false}, {"Song.mid", true},
        {"..Song.mid", true},
    };
    for (const Case &c : cases) {
        PackCommand::ImportItem::ArgumentType argument;
        argument.row = model.size();
        argument.path = file(QString::fromLatin1(c.file), "MThd-" + std::string(c.file));
        auto &import = model.command<PackCommand::ImportItem>();
        import(argument);
        EXPECT_EQ(PackCommand::ImportItem::succeeded(import.result()), c.taken) << c.file;
        EXPECT_EQ(import.result().errors.contains(QString::fromLatin1(c.file)), !c.taken) << c.file;
    }
    ASSERT_EQ(model.size(), 2u);

    // What the pack holds goes out to a pack file and comes back whole.
    PackCommand::ExportPack::ArgumentType all;
    all.selection.model = &model;
    all.selection.rows = {0, 1};
    all.path = out("Songs.ppf");
    auto &save = model.command<PackCommand::ExportPack>();
    save(all);
    ASSERT_TRUE(PackCommand::ExportPack::succeeded(save.result()));
    PackFile::Importer importer(*facade->data.source.pack, *facade->data.source.wave);
    std::ifstream in(all.path.toStdString(), std::ios::binary);
    BasicProgress progress;
    ASSERT_EQ(importer.load(in, 7, progress), 0);
    EXPECT_TRUE(importer.errorTags().empty());
    std::vector<std::string> back;
    importer.pack()->ownership().childs(&back);
    EXPECT_EQ(back.size(), 2u);
}

TEST_F(WiredLibrary, AStoredFormWaveWithoutItsDataIsRefusedWithTheReason)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    // An AIFF that says it holds compressed frames ("APCp") but carries no
    // compressed payload.
    auto chunk = [](const std::string &id, const std::string &body) {
        const auto n = static_cast<std::uint32_t>(body.size());
        return id + std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + body +
               (n % 2 ? std::string(1, '\0') : std::string());
    };
    const std::string comm = std::string{0, 1, 0, 0, 0x0F, char(0xA0), 0, 16} + // 1 channel, 4000 frames, 16 bits
                             std::string{0x40, 0x0E, char(0xAC), 0x44, 0, 0, 0, 0, 0, 0};  // 44100 Hz
    const std::string apcp = std::string{0, 0, 0, 1} + std::string(12, '\0');
    const std::string form = "AIFF" + chunk("COMM", comm) + chunk("APCp", apcp);
    const QString empty = file(QStringLiteral("Hollow.aif"), chunk("FORM", form));
    const QString good = file(QStringLiteral("Kick.wav"), ApplicationTest::makeWav(1, 44100, 16, 3000));

    EXPECT_FALSE(importWave(empty));
    EXPECT_NE(wiring.logText().find("without its wave data"), std::string::npos) << wiring.logText();
    EXPECT_TRUE(storedWaves().empty());
    EXPECT_TRUE(importWave(good)) << "a usable wave still comes in";
    EXPECT_EQ(storedWaves().size(), 1u);
}

TEST_F(WiredLibrary, AWaveThatAPackFileImportLeavesUnplayedDoesNotStay)
{
    start();
    Waves::DataSource &waves = *facade->data.source.wave;
    const std::string kept = ApplicationTest::makeWav(1, 44100, 16, 100);
    const std::string fresh = ApplicationTest::makeWav(1, 44100, 16, 200);
    // A wave already stored with the same bytes as one the files carry.
    std::istringstream stored(kept);
    const auto before = Database::Manipulator::import(waves, stored, Database::Tag("Old", "s", "", ""), "");
    ASSERT_TRUE(before);
    waves.commit();

    struct Case {
        const char *what;
        std::string file;
        int answer;
    };
    const Case cases[] = {
        {"an import that fails: its only item is damaged",
         RawPackFile("Broken").blob("k", "Kept", "s", kept).blob("f", "Fresh", "s", fresh).damaged().bytes(), 1},
        {"a voice refused: it plays a wave the file lacks, the song beside it stays",
         RawPackFile("Voices")
             .blob("k", "Kept", "s", kept)
             .blob("f", "Fresh", "s", fresh)
             .blob("v", "Lead", "uvf", PackFileTest::voiceFile(63, 0, 1, {"k", "f", "missing"}))
             .blob("s", "Song", "mid", "MThd-song")
             .bytes(),
         0},
    };
    for (const Case &c : cases) {
        PackFile::Importer importer(*facade->data.source.pack, waves);
        std::istringstream in(c.file);
        BasicProgress progress;
        EXPECT_EQ(importer.load(in, 9, progress), c.answer) << c.what;
        EXPECT_EQ(storedWaves(), std::vector<std::string>{before->key()}) << c.what;
    }
    // Nothing of it comes back in a later run either.
    auto reopened = Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Waves>(
        QDir(environment.profileLocation).filePath(QStringLiteral("Waves")).toStdString());
    std::vector<std::string> onDisk;
    if (const auto pack = Waves::DataSource(reopened).query(std::string()))
        pack->ownership().childs(&onDisk);
    EXPECT_EQ(onDisk, std::vector<std::string>{before->key()});
}

TEST_F(WiredLibrary, ANulInATitleTheUserGivesBecomesAnUnderscore)
{
    start();
    DataModelPack &model = openPack(pack("Voices"));
    const std::string key = newKit(model, QStringLiteral("Kit"), 79);
    ASSERT_FALSE(key.empty());
    PackCommand::EditItem::ArgumentType rename;
    rename.row = 0;
    rename.item = model.query(0);
    rename.item.setName(QStringLiteral("Dry") + QChar(0) + QStringLiteral("Room"));
    auto &edit = model.command<PackCommand::EditItem>();
    edit(rename);
    EXPECT_TRUE(edit.result());
    Database::Tag tag;
    facade->data.source.pack->query(key)->tag(&tag);
    EXPECT_EQ(tag.title, "Dry_Room");

    // A title that can name no file is refused, and says so.
    rename.item = model.query(0);
    rename.item.setName(QStringLiteral(".."));
    edit(rename);
    EXPECT_FALSE(edit.result());
    facade->data.source.pack->query(key)->tag(&tag);
    EXPECT_EQ(tag.title, "Dry_Room");
}

TEST_F(WiredLibrary, AUserWaveThatCanNoLongerBeReadIsReportedAsLeftOut)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    ASSERT_TRUE(importWave(file(QStringLiteral("Kick.wav"), ApplicationTest::makeWav(1, 44100, 16, 3000))));
    ASSERT_TRUE(importWave(file(QStringLiteral("Snare.wav"), ApplicationTest::makeWav(1, 44100, 16, 5000))));
    settle();
    // The stored file of one wave is damaged behind the library's back;
    // selected again, it cannot be bound.
    std::string snare;
    for (const std::string &key : storedWaves()) {
        Database::Tag tag;
        facade->data.source.wave->query(key)->tag(&tag);
        if (tag.title == "Snare")
            snare = key;
    }
    ASSERT_FALSE(snare.empty());
    bool damaged = false;
    QDirIterator files(QDir(environment.profileLocation).filePath(QStringLiteral("Waves")), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        if (files.next().endsWith(QString::fromStdString(snare))) {
            QFile stored(files.filePath());
            damaged = stored.open(QIODevice::WriteOnly | QIODevice::Truncate) && stored.write("not a wave") > 0;
        }
    ASSERT_TRUE(damaged);
    target().unselect(snare);
    target().select(snare);
    settle();

    const Export::ResultType result = ApplicationTest::exportPack(target(), out("kick.ppi"), false, false, false);
    EXPECT_EQ(result.code, Export::SUCCESS) << "the wave that can be read is installed";
    ASSERT_EQ(result.leftOut.size(), 1) << result.leftOut.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(result.leftOut.front().startsWith(QString::fromStdString(snare) + QStringLiteral(" : Snare : ")))
        << result.leftOut.front().toStdString();
}
