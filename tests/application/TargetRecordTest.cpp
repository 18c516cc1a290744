// The records of install targets: the spec of a model, the proxy of one
// target over the instrument store and the install-target store, and the
// list of install targets.
#include "application/network/NetworkFacade.h"
#include "application/target/DataModelTarget.h"
#include "application/target/Proxy.h"
#include "application/target/Spec.h"
#include "database/Manipulator.h"
#include "model-specs/ModelSpec.h"
#include "TargetFixture.h"

#include <QSignalSpy>

using namespace Application;
using ApplicationTest::TargetFixture;

TEST(TargetSpecTest, ModelsGiveTheirImageTypeChipAndAlignment)
{
    const struct {
        const char *model;
        int romType;
        std::uint8_t chip;
        std::uint64_t alignment;
        const char *product;
    } cases[] = {
        {"Arvena", 3, 1, 4096, "Arvena"},
        {"ZELTA-R60", 1, 0, 262144, nullptr},
        {"CORVIK5", 0, 0, 262144, nullptr},
        {"no such model", 4, 0, 262144, ""},
        {"", 4, 0, 262144, ""},
    };
    for (const auto &c : cases) {
        const Target::Spec spec = Target::Spec::of(c.model, 3);
        EXPECT_EQ(spec.model, c.model);
        EXPECT_EQ(spec.romType, c.romType) << c.model;
        EXPECT_EQ(spec.waveAlignment, c.alignment) << c.model;
        EXPECT_EQ(spec.waveCapacity, 3u * 1048576u) << c.model;
        EXPECT_EQ(spec.voiceParameterCapacity,
                  Instrument::ModelSpec::size(c.model, Instrument::ModelSpec::Capacity::VoiceParameter));
        if (c.product) {
            EXPECT_EQ(spec.presetWaveformProduct, c.product) << c.model;
        }
        EXPECT_EQ(spec.waveChipNumber, c.chip) << c.model;
    }
}

TEST(TargetSpecTest, OffsetsRoundUpToTheAlignment)
{
    const struct {
        std::uint64_t alignment, n, expected;
    } cases[] = {
        {4096, 4097, 8192}, {4096, 4096, 4096}, {4096, 0, 0},         {4096, 1, 4096},
        {0, 4097, 4097},    {262144, 5000, 262144}, {262144, 0x100000001, 0x100040000},
    };
    for (const auto &c : cases) {
        Target::Spec spec;
        spec.waveAlignment = c.alignment;
        EXPECT_EQ(spec.calcWaveOffsetAddress(c.n), c.expected) << c.alignment << " " << c.n;
    }
}

class TargetRecordTest : public TargetFixture {
};

TEST_F(TargetRecordTest, TheInstrumentStoreAnswersItsLookupsReadOnly)
{
    arvena(QStringLiteral("AR-1"), 20, 4242);
    instrument(QStringLiteral("Odd"), QStringLiteral("ModelName"), QStringLiteral("Arvena"));
    instrument(QStringLiteral("Odd"), QStringLiteral("VoiceWaveRomSize"), QStringLiteral("12ab"));
    instrument(QStringLiteral("Odd"), QStringLiteral("PackInstallDataIdentification"), QStringLiteral("4294967295"));
    instrument(QStringLiteral("Odd"), QStringLiteral("AudioStyleWaveRomSize"), QStringLiteral("-3"));
    // The Arvena corrects the size an instrument reports for its whole memory.
    instrument(QStringLiteral("Big"), QStringLiteral("ModelName"), QStringLiteral("Arvena"));
    instrument(QStringLiteral("Big"), QStringLiteral("VoiceWaveRomSize"), QStringLiteral("1843"));
    start();
    const QByteArray before = [this] {
        QFile file(instrumentsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    const NetworkFacade &network = *NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    EXPECT_EQ(network.getModelNameBy(QStringLiteral("AR-1")), QStringLiteral("Arvena"));
    EXPECT_EQ(network.getVoiceWaveRomSizeBy(QStringLiteral("AR-1")), 20u);
    EXPECT_EQ(network.getAudioStyleWaveRomSizeBy(QStringLiteral("AR-1")), 3u);
    EXPECT_EQ(network.getInstallDataIdentificationBy(QStringLiteral("AR-1")), 4242u);
    EXPECT_EQ(network.getVoiceWaveRomSizeBy(QStringLiteral("Odd")), 0u);
    EXPECT_EQ(network.getAudioStyleWaveRomSizeBy(QStringLiteral("Odd")), 0u);
    EXPECT_EQ(network.getInstallDataIdentificationBy(QStringLiteral("Odd")), 0xFFFFFFFFu);
    EXPECT_EQ(network.getVoiceWaveRomSizeBy(QStringLiteral("Big")),
              Instrument::ModelSpec::correctCapacityWaveRomMiB("Arvena", 1843));
    EXPECT_NE(network.getVoiceWaveRomSizeBy(QStringLiteral("Big")), 1843u);
    for (const QString &id : {QStringLiteral("Gone"), QString()}) {
        EXPECT_TRUE(network.getModelNameBy(id).isEmpty());
        EXPECT_EQ(network.getVoiceWaveRomSizeBy(id), 0u);
        EXPECT_EQ(network.getInstallDataIdentificationBy(id), 0u);
        EXPECT_FALSE(network.getConnectedStatusViaMIDIBy(id));
    }
    EXPECT_FALSE(network.getConnectedStatusViaMIDIBy(QStringLiteral("AR-1")));

    QFile file(instrumentsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "lookups never write the store";
}

TEST_F(TargetRecordTest, AProxySyncsFromTheInstrumentLinkAndReadsItsStore)
{
    arvena(QStringLiteral("AR-1"), 20, 77);
    start();
    Target::Proxy proxy(*facade->data.source.target, "AR-1");
    EXPECT_EQ(proxy.modelName(), "Arvena");
    EXPECT_EQ(proxy.binType(), 3);
    EXPECT_EQ(proxy.spec().waveCapacity, 20u * 1048576u);
    EXPECT_EQ(proxy.installDataIdentification(), 77u);
    EXPECT_TRUE(proxy.isLivePreviewAvailable());
    EXPECT_TRUE(proxy.isHealthy());
    EXPECT_FALSE(proxy.isConnectedViaMIDI());
    EXPECT_FALSE(proxy.installedWaves()) << "no record is stored for 77 yet";

    // The record of an installation is the item titled with its number.
    Database::IStorage &store = *facade->data.source.target;
    ASSERT_TRUE(store.insert(std::string(), Database::Tag("AR-1", "", "", "")));
    const auto record = Database::Manipulator::import(
        store, [](std::ostream &out) -> std::ostream & { return out << "<installedWaves/>"; },
        Database::Tag("77", "WaveROMCache", "", ""), "AR-1");
    ASSERT_TRUE(record);
    store.commit();
    ASSERT_TRUE(proxy.query(77));
    EXPECT_EQ(proxy.query(77)->key(), "AR-1/77");
    EXPECT_TRUE(proxy.installedWaves());
    EXPECT_FALSE(proxy.query(0));
    EXPECT_FALSE(proxy.query(78));

    // A later record of the instrument reaches the proxy when it syncs.
    instrument(QStringLiteral("AR-1"), QStringLiteral("PackInstallDataIdentification"), QStringLiteral("78"));
    EXPECT_EQ(proxy.installDataIdentification(), 77u);
    EXPECT_EQ(proxy.sync().installDataIdentification(), 78u);

    const auto waves = proxy.selectedWaves();
    ASSERT_TRUE(waves);
    waves->assign("w1");
    std::vector<std::string> keys;
    Target::Proxy(store, "AR-1").selectedWaves()->childs(&keys);
    EXPECT_EQ(keys, std::vector<std::string>{"w1"});
}

TEST_F(TargetRecordTest, AProxyWithoutKeyOrInstrumentIsEmpty)
{
    arvena(QStringLiteral("AR-1"));
    start();
    for (const std::string key : {"", "Unknown"}) {
        Target::Proxy proxy(*facade->data.source.target, key);
        EXPECT_TRUE(proxy.modelName().empty()) << key;
        EXPECT_EQ(proxy.binType(), 4) << key;
        EXPECT_EQ(proxy.spec().waveCapacity, 0u) << key;
        EXPECT_FALSE(proxy.isHealthy()) << key;
        EXPECT_FALSE(proxy.isLivePreviewAvailable()) << key;
        EXPECT_EQ(proxy.installDataIdentification(), 0u) << key;
        std::vector<std::string> pending{"kept"};
        EXPECT_EQ(proxy.pendingWaves(&pending), &pending);
        EXPECT_EQ(pending, std::vector<std::string>{"kept"}) << key;
    }
    EXPECT_FALSE(Target::Proxy(*facade->data.source.target, "").selectedWaves());
    EXPECT_FALSE(Target::Proxy(*facade->data.source.target, "").query(1));
}

TEST_F(TargetRecordTest, PendingWavesKeepOrderWithoutAReadableRecord)
{
    start();
    const std::vector<std::string> keys{"b/0", "a/0", "c/1"};
    EXPECT_EQ(Target::Proxy::pendingWaves(keys, nullptr), keys);
    EXPECT_TRUE(Target::Proxy::pendingWaves({}, nullptr).empty());
}

TEST_F(TargetRecordTest, TheListShowsEveryInstrumentButTheHostList)
{
    arvena(QStringLiteral("AR-2"));
    arvena(QStringLiteral("AR-1"));
    instrument(QStringLiteral("R90"), QStringLiteral("ModelName"), QStringLiteral("ZELTA-R90"));
    instrument(QStringLiteral("HostList"), QStringLiteral("IPAddress_No.1"), QStringLiteral("10.0.0.2"));
    instrument(QStringLiteral("OldHostList"), QStringLiteral("IPAddress_No.1"), QStringLiteral("10.0.0.3"));
    start();
    DataModelTarget &model = *facade->data.model.target;
    ASSERT_EQ(model.size(), 3u);
    std::vector<std::string> keys;
    for (std::uint64_t row = 0; row < model.size(); ++row) {
        const DataModelTarget::Item &item = model.query(row);
        keys.push_back(item.key);
        EXPECT_EQ(item.id, QString::fromStdString(item.key));
        EXPECT_EQ(model.toIndex(item.id), row);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"AR-1", "AR-2", "R90"}));
    EXPECT_EQ(model.query(0).name, QStringLiteral("Arvena"));
    EXPECT_EQ(model.query(2).name, QStringLiteral("ZELTA-R90"));

    EXPECT_EQ(model.toSource(QStringLiteral("AR-2")), "AR-2");
    EXPECT_EQ(model.toSource(QStringLiteral("ZELTA-R90")), "R90");
    EXPECT_EQ(model.toSource(QStringLiteral("Arvena")), "AR-1") << "the first instrument of the model";
    EXPECT_EQ(model.toSource(QStringLiteral("nothing")), "");
    EXPECT_EQ(model.toSource(std::uint64_t(1)), "AR-2");
    EXPECT_EQ(model.toSource(std::uint64_t(3)), "");
    EXPECT_TRUE(model.query(3).key.empty());
    EXPECT_TRUE(model.query(3).name.isEmpty());
    EXPECT_EQ(model.toIndex(QStringLiteral("HostList")), model.size());

    QSignalSpy reset(&model, &DataModelTarget::reset);
    auto &open = model.command<DataModelTarget::Command::Open>();
    open(nullptr);
    EXPECT_EQ(model.size(), 0u);
    EXPECT_EQ(reset.count(), 1);
    open(&facade->instruments);
    EXPECT_EQ(model.size(), 3u);
}

TEST_F(TargetRecordTest, DeletingImportingAndSearchingTargetsAreNeverAvailable)
{
    start();
    DataModelTarget &model = *facade->data.model.target;
    EXPECT_TRUE(model.command<DataModelTarget::Command::Open>().isEnable());
    EXPECT_FALSE(model.command<DataModelTarget::Command::DeleteTarget>().isEnable());
    EXPECT_FALSE(model.command<DataModelTarget::Command::ImportTarget>().isEnable());
    EXPECT_FALSE(model.command<DataModelTarget::Command::SearchTarget>().isEnable());
    model.command<DataModelTarget::Command::DeleteTarget>()(0ul);
    EXPECT_EQ(model.size(), 0u);
}
