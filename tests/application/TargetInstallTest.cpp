// The selected install target on a temporary profile: opening, selecting,
// the capacity figures, the inspection of the selection, the quick
// installation and the installation file with its installed-wave record.
#include "foundation/core/ParameterFacade.h"
#include "foundation/io/ChunkReader.h"
#include "application/target/InstalledWaves.h"
#include "application/target/InstallTarget.h"
#include "database/KeyRules.h"
#include "application/waves/DataModelWave.h"
#include "FakeRomGenerator.h"
#include "TargetFixture.h"
#include "application/support/TargetExport.h"
#include "WavTestCodec.h"
#include "foundation/MessageCapture.h"
#include "model-specs/ModelSpec.h"
#include "application/voice/VsfFacade.h"
#include "application/support/ProgramWiring.h"
#include "vsf/voice-base/vsf_factory.h"

#include <QFile>
#include <QSignalSpy>

#include <fstream>

using namespace Application;
using ApplicationTest::TargetFixture;
using Item = InstallTarget::DisplayItem;
using Export = InstallTarget::Command::ExportPack;

namespace {

// A stored drum kit with `keys` elements: element i on key i, or a single
// element on key 60.
std::string drumKitFile(int keys)
{
    auto kit = VSF::FACTORY::CreateDrumKitVoiceData(keys, Application::VsfFacade::Uneditable::nowaves(), "");
    for (int i = 0; i < keys; ++i) {
        VSF::UVF_VOICE_ELEMENT &record = kit->GetpVcCmn()->GetpVcElm(i)->GetData();
        record.noteLimitLo = record.noteLimitHi = keys == 1 ? 60 : i;
    }
    std::ostringstream out;
    kit->Output(out);
    return out.str();
}

class TargetInstallTest : public TargetFixture {
protected:
    Export::ResultType exportPack(const QString &path, bool quick = false, bool keep = false, bool optimum = false)
    {
        return ApplicationTest::exportPack(target(), path, quick, keep, optimum);
    }

    QString out(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The identifiers of the top-level chunks of a written file.
    static std::vector<std::string> chunksOf(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        std::vector<std::string> ids;
        int at = 0;
        while (at + 8 <= bytes.size()) {
            ids.push_back(bytes.mid(at, 4).toStdString());
            const quint32 length = (quint32(quint8(bytes[at + 4])) << 24) | (quint32(quint8(bytes[at + 5])) << 16) |
                                   (quint32(quint8(bytes[at + 6])) << 8) | quint32(quint8(bytes[at + 7]));
            at += 8 + int((length + 3) / 4 * 4);
        }
        return ids;
    }

    // The installation numbers of a written file's header: XPID, XPIP (0 when absent).
    static std::pair<quint32, quint32> numbersOf(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const auto number = [&bytes](const char *id) -> quint32 {
            const int at = bytes.indexOf(id);
            if (at < 0 || at + 12 > bytes.size())
                return 0;
            return (quint32(quint8(bytes[at + 8])) << 24) | (quint32(quint8(bytes[at + 9])) << 16) |
                   (quint32(quint8(bytes[at + 10])) << 8) | quint32(quint8(bytes[at + 11]));
        };
        return {number("XPID"), number("XPIP")};
    }
};

} // namespace

TEST_F(TargetInstallTest, WithoutAnInstrumentItIsTheEmptyTarget)
{
    arvena(QStringLiteral("AR-1"));
    instrument(QStringLiteral("Mystery"), QStringLiteral("ModelName"), QStringLiteral("NoSuchModel"));
    start();
    const std::string packKey = pack("Pack");
    const std::string song = item(packKey, "Song", "mid");
    for (const std::string key : {"", "Gone", "Mystery", "a/b", ".index"}) {
        ASSERT_TRUE(open("AR-1"));
        QSignalSpy reset(&target(), &InstallTarget::reset);
        EXPECT_FALSE(open(key)) << key;
        EXPECT_EQ(reset.count(), 1) << key;
        EXPECT_TRUE(target().instrument().empty()) << key;
        EXPECT_TRUE(target().isMyPacks()) << key;
        EXPECT_FALSE(target().query(song)) << key;
        EXPECT_FALSE(target().selectable(song)) << key;
        EXPECT_FALSE(target().isVoiceWaveInstallableOnSize()) << key;
        EXPECT_EQ(figure(Item::WaveCapacity), 0u) << key;
        EXPECT_TRUE(target().parameter(Item::TargetName).text().isEmpty()) << key;
        EXPECT_EQ(exportPack(out("none.ppi")).code, Export::NG) << key;
        auto &optimum = target().command<InstallTarget::Command::QueryOptimumInstallationEnabled>();
        optimum(true);
        EXPECT_FALSE(optimum.result()) << key;
    }
    EXPECT_FALSE(facade->data.source.target->query("Gone")) << "an unknown instrument is never activated";
    EXPECT_FALSE(QFile::exists(out("none.ppi")));
    EXPECT_FALSE(target().command<InstallTarget::Command::Save>().isEnable());
    auto &send = target().command<InstallTarget::Command::SendPack>();
    EXPECT_TRUE(send.isEnable());
    send();
    (void)send.result();
    EXPECT_TRUE(&target().parameter(static_cast<Item::Type>(11)) == &ParameterFacade::empty());
    // The highest value the type holds (its values need four bits).
    EXPECT_TRUE(&target().parameter(static_cast<Item::Type>(15)) == &ParameterFacade::empty());
    EXPECT_FALSE(target().parameter(Item::DownloadWaveSize).isEmpty());
}

TEST_F(TargetInstallTest, OpeningAnInstrumentActivatesItAndFillsItsFigures)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    QSignalSpy reset(&target(), &InstallTarget::reset);
    ASSERT_TRUE(open("AR-1"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(target().instrument(), "AR-1");
    EXPECT_FALSE(target().isMyPacks());
    EXPECT_EQ(target().parameter(Item::TargetName).text(), QStringLiteral("Arvena"));
    EXPECT_EQ(figure(Item::UnusableWaveCapacity), 20480u);
    EXPECT_EQ(figure(Item::WaveCapacity), 40u * 1024u);
    EXPECT_EQ(figure(Item::AudioStyleWaveCapacity), 3u);
    settle();
    EXPECT_EQ(figure(Item::WaveSize), 0u);
    EXPECT_EQ(figure(Item::PackInstallFileSize), 1u) << "an empty selection still takes its header";
    EXPECT_TRUE(target().isVoiceWaveInstallableOnSize());
    Database::Tag tag = Database::Manipulator::ToTag(*facade->data.source.target)("AR-1");
    EXPECT_EQ(tag.title, "AR-1") << "the target's pack is made at its first opening";
    EXPECT_FALSE(target().command<InstallTarget::Command::Save>().isEnable());
}

TEST_F(TargetInstallTest, ItemsAreSelectableByTheirKindAndTheModel)
{
    arvena(QStringLiteral("AR-1"));
    instrument(QStringLiteral("R90"), QStringLiteral("ModelName"), QStringLiteral("ZELTA-R90"));
    start();
    const std::string packKey = pack("Pack");
    const struct {
        const char *title;
        const char *type;
        bool arvena;
        bool r90;
    } cases[] = {
        {"Voice", "uvf.normal.n.user", true, true},
        {"Kit", "uvf.drum.n.user", true, true},
        {"Preset", "uvf.legacy.n.preset", true, false},
        {"PresetKit", "uvf.drum.n.preset", true, false},
        {"Style", "sty", true, true},
        {"Song", "mid", true, true},
        {"Quest", "kzd", false, true},
        {"Other", "xyz", false, false},
        {"Untyped", "", false, false},
    };
    std::vector<std::string> keys;
    for (const auto &c : cases)
        keys.push_back(item(packKey, c.title, c.type));
    for (const bool onArvena : {true, false}) {
        ASSERT_TRUE(open(onArvena ? "AR-1" : "R90"));
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(target().selectable(keys[i]), onArvena ? cases[i].arvena : cases[i].r90)
                << cases[i].title << (onArvena ? " on the Arvena" : " on the R90");
    }
    EXPECT_FALSE(target().selectable("no/such")) << "a key that names no item";
}

TEST_F(TargetInstallTest, SelectingIsStoredAndSignalledOnlyOnChange)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string song = item(packKey, "Song", "mid", std::string(3000, 's'));
    const std::string other = item(packKey, "Other", "xyz");
    ASSERT_TRUE(open("AR-1"));
    QSignalSpy added(&target(), &InstallTarget::add);
    QSignalSpy removed(&target(), &InstallTarget::remove);
    target().select(song);
    target().select(song);
    target().select(other);
    EXPECT_EQ(added.count(), 1) << "a second select changes nothing, an unselectable key is refused";
    EXPECT_TRUE(target().query(song));
    EXPECT_FALSE(target().query(other));
    settle();
    EXPECT_EQ(figure(Item::ContentSize),
              (Instrument::ModelSpec::userAreaSize("Arvena", "mid", 3000) + 1023) / 1024);

    // The selection is the target's: it comes back when the target opens again.
    ASSERT_FALSE(open(""));
    EXPECT_FALSE(target().query(song));
    ASSERT_TRUE(open("AR-1"));
    EXPECT_TRUE(target().query(song));
    settle();
    EXPECT_GT(figure(Item::ContentSize), 0u);

    target().unselect(song);
    target().unselect(song);
    EXPECT_EQ(removed.count(), 1);
    settle();
    EXPECT_EQ(figure(Item::ContentSize), 0u);
    ASSERT_TRUE(open("AR-1"));
    EXPECT_FALSE(target().query(song));
}

TEST_F(TargetInstallTest, ASelectionWhoseItemsWereErasedOpensCleanly)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string gonePack = pack("Gone");
    const std::string goneSong = item(gonePack, "Song", "mid");
    const std::string keptPack = pack("Kept");
    const std::string kept = item(keptPack, "Text", "txt");
    ASSERT_TRUE(open("AR-1"));
    target().select(goneSong);
    target().select(kept);
    settle();
    ASSERT_FALSE(open(""));
    facade->data.source.pack->erase(gonePack);
    facade->data.source.pack->commit();

    TestSupport::MessageCapture capture;
    ASSERT_TRUE(open("AR-1"));
    settle();
    EXPECT_FALSE(target().query(goneSong));
    EXPECT_TRUE(target().query(kept));
    for (const auto &m : capture.messages())
        EXPECT_NE(m.type, QtCriticalMsg) << m.text.toStdString();

    // The next write drops the stale key from the stored list.
    target().unselect(kept);
    const auto table = facade->data.source.target->table("AR-1", ".selection");
    ASSERT_TRUE(table);
    std::vector<std::string> stored;
    Database::PropertyTreeList(table).childs(&stored);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(exportPack(out("empty.ppi")).code, Export::NO_SOURCE);
}

TEST(TargetFiguresTest, FiguresFollowTheCompilerSizes)
{
    using Sizes = InstallTarget::Sizes;
    Sizes sizes;
    sizes.download = {100, 50, 10};
    sizes.stream = {2000, 0, 300};
    sizes.audioStyleKiB = 256;
    sizes.voiceParameterBytes = 5000;
    sizes.contentBytes = 2049;
    // Everything fits: the sizes stand as they are.
    auto f = InstallTarget::figures(sizes, 4096, 20480 + 10240, 20480);
    EXPECT_EQ(f[Item::WaveSize], 2100u);
    EXPECT_EQ(f[Item::DownloadWaveSize], 160u);
    EXPECT_EQ(f[Item::InstalledWaveSize], 360u);
    EXPECT_EQ(f[Item::AudioStyleWaveSize], 256u);
    EXPECT_EQ(f[Item::VoiceParameterSize], 5000u);
    EXPECT_EQ(f[Item::ContentSize], 3u);
    EXPECT_EQ(f[Item::PackInstallFileSize], 2100u + (5000u + 2049u + 256u * 1024u + 1023u) / 1024u + 1u);

    // A download area too small for what it keeps is rewritten from its start.
    f = InstallTarget::figures(sizes, 1024, 20480 + 10240, 20480);
    EXPECT_EQ(f[Item::DownloadWaveSize], 2048u) << "the whole download area, aligned";
    EXPECT_EQ(f[Item::WaveSize], 2048u + 2000u);
    EXPECT_EQ(f[Item::InstalledWaveSize], 300u);

    // No stream capacity left beside the unusable part.
    f = InstallTarget::figures(sizes, 4096, 1000, 20480);
    EXPECT_EQ(f[Item::WaveSize], 100u + 2048u);
    EXPECT_EQ(f[Item::InstalledWaveSize], 60u);
}

TEST_F(TargetInstallTest, TheSelectionIsCheckedAgainstTheModelsNamingAndDrumKitRules)
{
    ApplicationTest::ProgramWiring wiring;
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string longName(60, 'P');
    const std::string shortPack = pack("Short");
    const std::string longPack = pack(longName);
    const std::string fine = item(shortPack, "Song", "mid");
    const std::string longTitle = item(shortPack, std::string(50, 't'), "mid");
    const std::string inLongPack = item(longPack, "Text", "txt");
    // The kits are read as stored: one on all 128 keys, one inside the 79
    // keys, and one that is no voice at all (logged, never listed).
    const std::string wideKit = item(shortPack, "Wide", "uvf.drum.n.user", drumKitFile(128));
    const std::string narrowKit = item(shortPack, "Narrow", "uvf.drum.n.user", drumKitFile(1));
    const std::string brokenKit = item(shortPack, "Broken", "uvf.drum.n.user", "<not a voice");
    ASSERT_TRUE(open("AR-1"));
    for (const std::string &key : {fine, longTitle, inLongPack, wideKit, narrowKit, brokenKit})
        target().select(key);
    auto &inspect = target().command<InstallTarget::Command::InspectSelection>();
    TestSupport::MessageCapture messages;
    inspect();
    const auto result = inspect.result();
    bool logged = false;
    for (const auto &m : messages.messages())
        logged = logged || (m.type == QtWarningMsg && m.text.contains(QString::fromStdString(brokenKit)));
    EXPECT_TRUE(logged) << "the unreadable kit is logged";

    ASSERT_EQ(result.packs.size(), 1u);
    EXPECT_EQ(result.packs.begin()->first, QString::fromStdString(longName));
    ASSERT_EQ(result.contents.size(), 1u);
    EXPECT_EQ(result.contents[0].first, QStringLiteral("Short"));
    EXPECT_EQ(result.contents[0].second, QString::fromStdString(std::string(50, 't') + ".mid"));
    EXPECT_EQ(result.drumKits, std::vector<std::string>{wideKit});

    ASSERT_FALSE(open(""));
    inspect();
    EXPECT_TRUE(inspect.result().packs.empty());
    EXPECT_TRUE(inspect.result().contents.empty());
}

TEST_F(TargetInstallTest, AnInstallationIsWrittenAndItsWavesRememberedForTheQuickOne)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    const std::string song = item(packKey, "Song", "mid");
    ASSERT_TRUE(open("AR-1"));
    target().select(song);

    auto &optimum = target().command<InstallTarget::Command::QueryOptimumInstallationEnabled>();
    optimum(true);
    EXPECT_FALSE(optimum.result()) << "no installation is known on the instrument yet";

    // A full installation whose waves are kept for the record.
    Export::ResultType result = exportPack(out("full.ppi"), false, true, true);
    ASSERT_EQ(result.code, Export::SUCCESS);
    EXPECT_EQ(chunksOf(out("full.ppi")).front(), "XPIH");
    const auto [xpid, xpip] = numbersOf(out("full.ppi"));
    EXPECT_NE(xpid, 0u);
    EXPECT_EQ(xpip, 0u);

    auto &update = target().command<InstallTarget::Command::UpdateWaveROMCache>();
    update(1);
    ASSERT_TRUE(update.result());
    const auto record = target().proxy()->query(xpid);
    ASSERT_TRUE(record);
    Database::Tag tag;
    record->tag(&tag);
    EXPECT_EQ(tag.type, "WaveROMCache");
    EXPECT_EQ(record->key(), "AR-1/" + std::to_string(xpid));
    update(1);
    EXPECT_FALSE(update.result()) << "the kept waves are stored once";

    // The instrument reports that installation: the quick one builds on it.
    instrument(QStringLiteral("AR-1"), QStringLiteral("PackInstallDataIdentification"), QString::number(xpid));
    ASSERT_TRUE(open("AR-1"));
    optimum(false);
    EXPECT_TRUE(optimum.result());
    result = exportPack(out("quick.pqi"), true, false, true);
    ASSERT_EQ(result.code, Export::SUCCESS);
    EXPECT_EQ(numbersOf(out("quick.pqi")).second, xpid);
    EXPECT_NE(numbersOf(out("quick.pqi")).first, xpid);
    update(1);
    EXPECT_FALSE(update.result()) << "without keep nothing is stored";

    // An unreadable record allows no quick installation: the whole is written.
    facade->data.source.target->erase("AR-1/" + std::to_string(xpid));
    Database::Manipulator::import(
        *facade->data.source.target, [](std::ostream &out) -> std::ostream & { return out << "<broken"; },
        Database::Tag(std::to_string(xpid), "WaveROMCache", "", ""), "AR-1");
    facade->data.source.target->commit();
    optimum(true);
    EXPECT_FALSE(optimum.result());
    result = exportPack(out("asked.pqi"), true, false, true);
    EXPECT_EQ(result.code, Export::SUCCESS_AS_FULL_WAVE_INSTALLATION);
    EXPECT_EQ(numbersOf(out("asked.pqi")).second, 0u);
}

TEST_F(TargetInstallTest, AFileThatCannotBeWrittenLeavesTheOldOneAlone)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string song = item(pack("Pack"), "Song", "mid");
    ASSERT_TRUE(open("AR-1"));
    target().select(song);
    EXPECT_EQ(exportPack(dir.filePath(QStringLiteral("missing/folder/x.ppi"))).code, Export::NO_FILE);
    {
        std::ofstream old(out("old.ppi").toStdString());
        old << "old";
    }
    ASSERT_EQ(exportPack(out("old.ppi")).code, Export::SUCCESS);
    EXPECT_EQ(chunksOf(out("old.ppi")).front(), "XPIH");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "nothing written aside stays behind";
}

TEST_F(TargetInstallTest, ExportIsUnavailableWhileTheSelectionCompiles)
{
    arvena(QStringLiteral("AR-1"));
    start();
    const std::string packKey = pack("Pack");
    ASSERT_TRUE(open("AR-1"));
    for (int n = 0; n < 20; ++n)
        target().select(item(packKey, "Text " + std::to_string(n), "txt"));
    settle();
    ASSERT_FALSE(open(""));

    auto &exportCommand = target().command<Export>();
    auto &send = target().command<InstallTarget::Command::SendPack>();
    QSignalSpy exportState(&exportCommand, &ICommandFacadeBase::stateChanged);
    QSignalSpy sendState(&send, &ICommandFacadeBase::stateChanged);
    // The stored selection reaches the compiler as one batch: every job but
    // the last leaves work behind.
    ASSERT_TRUE(open("AR-1"));
    settle();
    ASSERT_EQ(exportState.count(), 2);
    EXPECT_FALSE(exportState.at(0).at(0).toBool());
    EXPECT_TRUE(exportState.at(1).at(0).toBool());
    EXPECT_EQ(sendState.count(), 2);
    EXPECT_TRUE(exportCommand.isEnable());
    EXPECT_FALSE(target().isPending());
}

TEST_F(TargetInstallTest, AQuickInstallationThatMustPurgeTheInstrumentWritesTheWhole)
{
    // The wave sizes are the generator's: a fake one answers what each case
    // needs. A voice item makes the compiler build its generator.
    ApplicationTest::FakeRomGenerator::Install fake;
    // 64 MiB of wave memory, 20 MiB of which the instrument keeps for
    // itself: every case's waves fit beside what is installed.
    arvena(QStringLiteral("AR-1"), 64);
    start();
    const std::string packKey = pack("Pack");
    const std::string song = item(packKey, "Song", "mid");
    const std::string voice = item(packKey, "Voice", "uvf.normal.n.user", "not a voice file");
    ASSERT_TRUE(open("AR-1"));
    target().select(song);
    target().select(voice);
    const Export::ResultType first = exportPack(out("full.ppi"), false, true, true);
    ASSERT_EQ(first.code, Export::SUCCESS);
    // The voice item cannot be read: the file is written without it, and the
    // result says so.
    ASSERT_EQ(first.leftOut.size(), 1);
    EXPECT_TRUE(first.leftOut.front().startsWith(QString::fromStdString(voice))) << first.leftOut.front().toStdString();
    const quint32 xpid = numbersOf(out("full.ppi")).first;
    target().command<InstallTarget::Command::UpdateWaveROMCache>()(1);
    instrument(QStringLiteral("AR-1"), QStringLiteral("PackInstallDataIdentification"), QString::number(xpid));

    // The Arvena's download area holds 20,480 KiB: installed waves that no
    // longer fit beside the new ones must be purged.
    ApplicationTest::FakeRomGenerator::State &sizes = *fake.state;
    const struct {
        PackCompiler::VoiceWaveSizes download;
        int code;
    } cases[] = {
        {{1000, 1000, 0}, Export::SUCCESS},
        {{1000, 0, 20000}, Export::SUCCESS_AS_FULL_WAVE_INSTALLATION},
        // Too large for the area, but nothing installed stands in the way.
        {{30720, 0, 0}, Export::SUCCESS},
        {{30000, 0, 0}, Export::SUCCESS_AS_FULL_WAVE_INSTALLATION},
    };
    for (const auto &c : cases) {
        sizes.download = c.download;
        ASSERT_TRUE(open("AR-1"));
        settle();
        const Export::ResultType result = exportPack(out("quick.pqi"), true, false, true);
        EXPECT_EQ(result.code, c.code) << c.download.toAdd << " " << c.download.installedUnused;
        EXPECT_EQ(numbersOf(out("quick.pqi")).second, c.code == Export::SUCCESS ? xpid : 0u);
    }
    // Stream waves beyond the instrument's memory do not fit.
    sizes.download = {};
    sizes.stream = {50000, 0, 0};
    ASSERT_TRUE(open("AR-1"));
    EXPECT_FALSE(target().isVoiceWaveInstallableOnSize());
    sizes.stream = {};
    ASSERT_TRUE(open("AR-1"));
    EXPECT_TRUE(target().isVoiceWaveInstallableOnSize());
}

TEST_F(TargetInstallTest, UserWavesOfTheTargetAreSelectedAndCountAsSomethingToInstall)
{
    ApplicationTest::WavTestCodec codec;
    arvena(QStringLiteral("AR-1"));
    start();
    const QString path = dir.filePath(QStringLiteral("Kick.wav"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = ApplicationTest::makeWav(1, 44100, 16, 500);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    ASSERT_TRUE(open("AR-1"));
    QSignalSpy importedSelected(&target(), &InstallTarget::add);
    DataModelWave &waves = *facade->data.model.wave;
    waves.command<DataModelWave::Command::Open>()(QStringLiteral("AR-1"));
    auto &import = waves.command<DataModelWave::Command::ImportWave>();
    import(path);
    ASSERT_TRUE(import.result());
    ASSERT_EQ(waves.size(), 1u);
    const std::string wave = waves.query(0).key;
    EXPECT_EQ(importedSelected.count(), 1) << "an imported wave is selected on the open target";

    // The target's user waves reach its compiler when it opens.
    ASSERT_TRUE(open("AR-1"));
    EXPECT_TRUE(target().query(wave));
    EXPECT_TRUE(target().selectable(wave));
    settle();
    std::vector<std::string> pending;
    target().proxy()->pendingWaves(&pending);
    EXPECT_EQ(pending, std::vector<std::string>{wave}) << "nothing is installed on the instrument yet";
    // With no content selected, the wave alone is something to install.
    EXPECT_EQ(exportPack(out("waves.ppi")).code, Export::SUCCESS);

    QSignalSpy added(&target(), &InstallTarget::add);
    QSignalSpy removed(&target(), &InstallTarget::remove);
    target().unselect(wave);
    target().unselect(wave);
    EXPECT_FALSE(target().query(wave));
    target().select(wave);
    target().select(wave);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(added.count(), 1);
    settle();
}

// One target's compiled voices are held at a time: the target set aside
// takes its voices off its generator (and frees them), and compiles its
// selection again, to the same figures, when it is opened again; opening
// the same target again, or My Packs, keeps what it compiled.
TEST_F(TargetInstallTest, ATargetSetAsideGivesItsCompiledVoicesBackAndCompilesThemAgainWhenOpenedAgain)
{
    ApplicationTest::FakeRomGenerator::Install fake;
    arvena(QStringLiteral("AR-1"));
    arvena(QStringLiteral("AR-2"));
    start();
    const std::string packKey = pack("Pack");
    const auto voiceFile = [](std::uint8_t program) {
        const auto made = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, {63, 0, program}, 0);
        EXPECT_TRUE(made);
        std::ostringstream file;
        made->Output(file);
        return file.str();
    };
    const std::string lead = item(packKey, "Lead", "uvf.universal.n.user", voiceFile(4));
    const std::string bass = item(packKey, "Bass", "uvf.universal.n.user", voiceFile(5));
    const std::string song = item(packKey, "Song", "mid");
    const auto registered = [&fake] {
        std::lock_guard<std::mutex> lock(fake.state->mutex);
        return fake.state->registered;
    };
    const auto figures = [this] {
        return std::vector<quint32>{figure(Item::VoiceParameterSize), figure(Item::ContentSize),
                                    figure(Item::PackInstallFileSize)};
    };

    ASSERT_TRUE(open("AR-1"));
    for (const std::string &key : {lead, bass, song})
        target().select(key);
    settle();
    const std::vector<const VSF::VOICEDATA *> first = registered();
    ASSERT_EQ(first.size(), 2u);
    const std::vector<quint32> before = figures();
    ASSERT_GT(before[1], 0u);

    ASSERT_FALSE(open("")) << "My Packs";
    ASSERT_TRUE(open("AR-1"));
    settle();
    EXPECT_EQ(registered(), first) << "the target opened again keeps its compiled voices";

    ASSERT_TRUE(open("AR-2"));
    settle();
    EXPECT_TRUE(registered().empty()) << "the target set aside holds no voice";
    target().select(lead);
    settle();
    EXPECT_EQ(registered().size(), 1u);

    ASSERT_TRUE(open("AR-1"));
    EXPECT_TRUE(target().query(lead) && target().query(bass) && target().query(song)) << "its selection is kept";
    settle();
    EXPECT_EQ(registered().size(), 2u) << "its voices compiled again, the other target's given back";
    EXPECT_EQ(figures(), before);
    EXPECT_TRUE(target().compiler()->isExist(lead) && target().compiler()->isExist(bass) &&
                target().compiler()->isExist(song));
    EXPECT_EQ(exportPack(out("again.ppi")).code, Export::SUCCESS);
}
