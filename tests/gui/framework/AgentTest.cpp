// The GUI query layer: vocabulary, names, patterns and filters with their
// "Custom" overrides, and the questions about the current target and pack
// over a library on a temporary profile.
#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "application/root/DataModelRoot.h"
#include "application/target/InstallTarget.h"
#include "database/Manipulator.h"
#include "foundation/MessageCapture.h"
#include "gui/support/FacadeFixture.h"

#include <QSettings>
#include <QTimer>

namespace {

class AgentTest : public GuiTest::FacadeFixture {
protected:
    void instrument(const QString &id, const QString &key, const QVariant &value) const
    {
        QSettings(QDir(environment.profileLocation).filePath("Instruments.ini"), QSettings::IniFormat)
            .setValue(id + QLatin1Char('/') + key, value);
    }

    std::string newPack(const QString &name)
    {
        Application::DataModelRoot &root = *facade->data.model.root;
        Application::DataModelRoot::Command::NewPack::ArgumentType argument;
        argument.name = name;
        root.command<Application::DataModelRoot::Command::NewPack>()(argument);
        for (std::size_t row = 0; row < root.size(); ++row)
            if (root.query(row).name == name)
                return root.query(row).key;
        ADD_FAILURE() << "no pack " << name.toStdString();
        return std::string();
    }

    void item(const std::string &pack, const std::string &title, const std::string &type)
    {
        Application::DataSource &packs = *facade->data.source.pack;
        ASSERT_TRUE(Database::Manipulator::import(
            packs, [](std::ostream &out) -> std::ostream & { return out << "data"; },
            Database::Tag(title, type, "", ""), pack));
        packs.commit();
    }

    void openPack(const std::string &key)
    {
        auto &open = facade->data.model.pack->command<Application::DataModelPack::Command::Open>();
        open(std::make_pair(facade->data.source.pack.get(), key));
    }

    void openTarget(const std::string &key)
    {
        facade->data.target->command<Application::InstallTarget::Command::Open>()(key);
    }
};

} // namespace

TEST(AgentVocabularyTest, NoteNamesRunFromCMinus2ToG8)
{
    const std::pair<int, const char *> cases[] = {{0, "C-2"}, {1, "C#-2"}, {3, "Eb-2"}, {8, "Ab-2"}, {10, "Bb-2"},
                                                  {59, "B2"}, {60, "C3"}, {127, "G8"}};
    for (const auto &c : cases)
        EXPECT_EQ(Agent::noteString(c.first), c.second) << c.first;
    EXPECT_TRUE(Agent::noteString(-1).isNull());
    EXPECT_TRUE(Agent::noteString(128).isNull());
}

TEST(AgentVocabularyTest, FixedTextsAndRoundings)
{
    EXPECT_EQ(Agent::mimeTypeUrls(), "text/uri-list");
    EXPECT_EQ(Agent::mimeTypeInnerContents(), "application/x-woq-dndcontentsdata");
    EXPECT_EQ(Agent::mimeTypeInnerProgramChange(), "application/x-woq-dndprogramchangedata");
    EXPECT_EQ(Agent::mimeTypeInnerBankSelectLSB(), "application/x-woq-dndbankselectdata");
    EXPECT_EQ(Agent::packInstallDataName(), "PackInstallData");
    EXPECT_EQ(Agent::modelName_CORVIK5(), "CORVIK5");
    EXPECT_EQ(Agent::toForceUSB_MIDIConnectionState(), 0);
    const std::pair<unsigned long, unsigned long> rounding[] = {{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {2048, 2}};
    for (const auto &c : rounding)
        EXPECT_EQ(Agent::calcMiB(c.first), c.second) << c.first;
    struct Fit {
        quint32 sizeKiB, capacityMiB;
        bool fits;
    };
    for (const Fit &c : {Fit{0, 0, true}, Fit{1, 0, false}, Fit{1025, 2, true}, Fit{1025, 1, false},
                         Fit{0xFFFFFFFF, 0xFFFFFFFF, true}})
        EXPECT_EQ(Agent::audioStyleWaveFits(c.sizeKiB, c.capacityMiB), c.fits) << c.sizeKiB << "/" << c.capacityMiB;
    EXPECT_TRUE(Agent::matchesAppendableFileExtension("Data.pqi"));
    EXPECT_TRUE(Agent::matchesAppendableFileExtension("DATA.PqI"));
    EXPECT_FALSE(Agent::matchesAppendableFileExtension("Data.ppi"));
    EXPECT_FALSE(Agent::matchesAppendableFileExtension("Data.pqi.bak"));
}

TEST(AgentVocabularyTest, EditingStateStartsAtItsDefaults)
{
    EXPECT_EQ(Agent::getCurrentContentsIndex(), -1);
    EXPECT_EQ(Agent::getCurrentSelectedContentsName(), QString());
    EXPECT_EQ(Agent::getContentsType(), Agent::Other);
    EXPECT_EQ(Agent::getDrumKitElementCountForEdit(), Instrument::ModelSpec::DrumKitElementCount::Keys79);
    EXPECT_TRUE(Agent::isModifiedContents());
    Agent::temporaryMethod_clearModifiedContents();
    EXPECT_FALSE(Agent::isModifiedContents());
    Agent::temporaryMethod_modifiedContents();
    EXPECT_TRUE(Agent::isModifiedContents());
    Agent::setContentsType(Agent::AudioStyle);
    EXPECT_TRUE(Agent::isContentsTypeAudioStyle());
    Agent::setContentsType(Agent::Other);
}

TEST(AgentVocabularyTest, SwitchingProfileLeavesTheEventLoopWith100)
{
    // Through the application's own loop, which also clears the quit request
    // afterwards, so that the event loops of later tests still run.
    QTimer::singleShot(0, [] { Agent::exit(Agent::SwitchProfile); });
    EXPECT_EQ(QCoreApplication::exec(), 100);
    QEventLoop after;
    QTimer::singleShot(0, &after, [&] { after.exit(7); });
    EXPECT_EQ(after.exec(), 7);
}

TEST_F(AgentTest, DefaultNamesTakeTheSmallestFreeNumber)
{
    start();
    EXPECT_EQ(Agent::createPackName({}), "Pack 001");
    EXPECT_EQ(Agent::createPackName({"pack 001"}), "Pack 002") << "letter case is ignored";
    EXPECT_EQ(Agent::createNormalVoiceName({"Normal Voice 001", "Normal Voice 002"}), "Normal Voice 003");
    EXPECT_EQ(Agent::createDrumVoiceName({}), "Drum Voice 001");
    EXPECT_EQ(Agent::createCustomVoiceName({}, "Strings"), "Strings 001");
    EXPECT_EQ(Agent::createCustomVoiceName({"Piano 001"}, "Piano"), "Piano 002");
}

TEST_F(AgentTest, NameLimitsAndTemplatesComeFromTheCustomSettings)
{
    struct Case {
        QString limit;
        QStringList taken;
        QString expected;
    };
    QStringList thousand;
    for (int i = 1; i <= 999; ++i)
        thousand << QStringLiteral("Pack %1").arg(i, 3, 10, QLatin1Char('0'));
    const Case cases[] = {
        {"0", {}, ""},
        {"many", {}, ""},
        {"2", {"Pack 001", "Pack 002"}, ""},
        {"1000", thousand, "Pack 1000"},
    };
    for (const Case &c : cases) {
        preset("Specification/MaximumRegistered/Pack", c.limit);
        start();
        EXPECT_EQ(Agent::createPackName(c.taken), c.expected) << c.limit.toStdString();
        stop();
    }
    preset("Specification/DefaultName/NormalVoice", "Tone");
    start();
    EXPECT_EQ(Agent::createNormalVoiceName({}), "Tone") << "a template without %1 gives one candidate";
    EXPECT_EQ(Agent::createNormalVoiceName({"tone"}), "");
}

TEST_F(AgentTest, NamePatternsAcceptNamesOfTwoOrMoreAllowedCharacters)
{
    start();
    const QRegExp pack = Agent::getPackNameRegularExpression();
    EXPECT_EQ(pack.pattern().size(), 19);
    const std::pair<QString, bool> cases[] = {
        {"My Pack", true},     {"A", false},          {"a/b", false},   {"\tTab", false},
        {"back\\slash", true}, {"what?", false},      {"x*y", false},   {"quote\"", false},
        {"<tag>", false},      {"pipe|", false},      {"colon:", false}, {" lead", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pack.exactMatch(c.first), c.second) << c.first.toStdString();
        EXPECT_EQ(Agent::getContentsNameRegularExpression().exactMatch(c.first), c.second);
    }
}

TEST_F(AgentTest, ExtensionPatternsMatchWholeSuffixesAndJoinInTheirOrder)
{
    preset("Specification/RegularExpression/ContentsFileExtensions/Text", "(txt)|(doc)");
    start();
    EXPECT_EQ(Agent::getContentsFileExtensionsRegularExpressionInstallationPack().pattern(),
              "(ppi)|(pqi)|(qvx)|(cqx)|(qv2)");
    EXPECT_EQ(Agent::getContentsFileExtensionsRegularExpression().pattern(),
              "(sty)|(st2)|(sst)|(pcs)|(pst)|(prs)|(bcs)|(fps)|(aus)|(mid)|(wav)|(mp3)|(pad)|(env)|(rgt)|(kzd)|"
              "(tsv)|(txt)|(doc)|(hmb)|(hmd)|(uvn)|(uvd)|(ppf)|(uvi)|(sf2)|(rcy)|(rex)|(rx2)");
    QRegExp joined = Agent::getContentsFileExtensionsRegularExpression();
    for (const char *suffix : {"sty", "doc", "uvd", "rx2"})
        EXPECT_TRUE(joined.exactMatch(suffix)) << suffix;
    for (const char *suffix : {"uvf", "vce", "ppi", "STY", "styx"})
        EXPECT_FALSE(joined.exactMatch(suffix)) << suffix;
    EXPECT_TRUE(Agent::getUserWavesFileExtensionsRegularExpression().exactMatch("aiff"));
}

TEST_F(AgentTest, ImportFilterListStartsWithTheRememberedFilter)
{
    start();
    const QString all = Agent::getImportContentsExtensionFilter();
    EXPECT_TRUE(all.startsWith("All Contents (*.ppf *.uvi"));
    EXPECT_EQ(all.count(";;"), 13);

    PreferencesRegistry::setImportContentFilterSelected("Voice (*.uvn *.uvd)");
    const QStringList filters = Agent::getImportContentsExtensionFilter().split(";;");
    ASSERT_EQ(filters.size(), 14);
    EXPECT_EQ(filters.mid(0, 4), QStringList({"Voice (*.uvn *.uvd)", all.split(";;").at(0),
                                              "Pack (*.ppf *.uvi *.sf2 *.rcy *.rex *.rx2)",
                                              "Style (*.sty *.st2 *.sst *.pcs *.pst *.prs *.bcs *.fps)"}));
    EXPECT_EQ(filters.last(), "Harmo Loop (*.hmb *.hmd)");
    EXPECT_FALSE(Agent::getImportContentsExtensionFilter().endsWith(";;"));

    EXPECT_EQ(Agent::getImportPackExtensionFilter(),
              "Pack/Library/SoundFont/REX (*.ppf *.uvi *.sf2 *.rcy *.rex *.rx2 *.qvx)");
    EXPECT_EQ(Agent::getInstrumentInfoExtensionFilter(), "Instrument Info (*.n27)");
    EXPECT_EQ(Agent::getImportImageExtensionFilter(), "Image (*.jpeg *.jpg *.png)");
}

TEST_F(AgentTest, PresetFoldersAndLimitsFollowTheProgramData)
{
    preset("Specification/DeviceSetting/MIDIInputSignalTimeout", "350");
    start();
    EXPECT_EQ(Agent::getDefaultPresetUVFPathFor("CORVIK5"), environment.preInstalledDataPath + "/voices/corvik5");
    EXPECT_EQ(Agent::getDefaultPresetUVFPathFor("Arvena"), environment.preInstalledDataPath + "/voices/arvena");
    EXPECT_EQ(Agent::getDefaultPresetUVFPathFor("Corvik5"), QString()) << "the comparison is case-sensitive";
    EXPECT_EQ(Agent::getMidiInputSignalTimeout(), 350u);
    EXPECT_EQ(Agent::getMidiOutputSignalTimeout(), 200u);
    EXPECT_EQ(Agent::getInstallableContentsCount(), 500u);
    EXPECT_EQ(Agent::getPackNameMaximumLength(), 50u);
    EXPECT_TRUE(Agent::getIconImagePathFrom("Arvena", "Piano.S001.uvn").startsWith(environment.preInstalledDataPath + "/"));
}

TEST_F(AgentTest, WithoutAnOpenPackEveryPackQuestionAnswersNothing)
{
    start();
    newPack("First");
    EXPECT_EQ(Agent::getInstalledPackCount(), 1u);
    EXPECT_EQ(Agent::getPackName(0), "First");
    EXPECT_EQ(Agent::getPackName(-1), QString());
    EXPECT_EQ(Agent::getPackName(1), QString());
    EXPECT_EQ(Agent::getCurrentSelectedPackName(), QString());
    EXPECT_FALSE(Agent::isCurrentSelectedPackEditable());
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::NotSelected);
    const Agent::PackStat stat = Agent::getCurrentPackStatWithInstrument("", "", false);
    EXPECT_EQ(stat.status, Agent::NotSelected);
    EXPECT_FALSE(stat.valid);
    EXPECT_TRUE(Agent::getPackStatCurrentInstrument(0, false).valid);
    EXPECT_EQ(Agent::contentInPackFrom(0), Application::ContentId::CONTENT);
    EXPECT_FALSE(Agent::isAudioStyleContentInPackFrom(-1));
    EXPECT_TRUE(Agent::isMyPacksNow());
    EXPECT_EQ(Agent::getCurrentInstrumentID(), QString());
    Agent::touchCurrentPackSelection();
}

TEST_F(AgentTest, SelectionsOfTheCurrentPackOnAnInstrument)
{
    instrument("INST-1", "ModelName", "Arvena");
    instrument("INST-1", "ID", "INST-1");
    instrument("INST-1", "VoiceWaveRomSize", "20");
    instrument("INST-1", "AudioStyleWaveRomSize", "3");
    start();
    openTarget("INST-1");
    ASSERT_FALSE(Agent::isMyPacksNow());
    EXPECT_EQ(Agent::getCurrentInstrumentID(), "INST-1");
    EXPECT_EQ(Agent::currentInstallTargetName(), "Arvena");

    newPack("Empty");
    const std::string styles = newPack("Styles");
    item(styles, "One", "sty");
    item(styles, "Two", "sty");
    item(styles, "Three", "aus");
    openPack(styles);
    EXPECT_EQ(Agent::getCurrentSelectedPackName(), "Styles");
    EXPECT_TRUE(Agent::isCurrentSelectedPackEditable());
    EXPECT_EQ(Agent::getContentsSelectedStatusInPack(0), Agent::NotSelected) << "a pack of no items";
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::NotSelected);

    int audioRow = -1;
    for (int row = 0; row < 3; ++row)
        if (Agent::contentInPackFrom(row) == Application::ContentId::AUDIOSTYLE)
            audioRow = row;
    ASSERT_GE(audioRow, 0);
    EXPECT_TRUE(Agent::isAudioStyleContentInPackFrom(audioRow));

    ASSERT_TRUE(Agent::isContentSelectableInCurrentPack(0));
    EXPECT_TRUE(Agent::touchContentSelectionInCurrentPack(0));
    EXPECT_TRUE(Agent::isContentSelectedInCurrentPack(0));
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::PartlySelected);

    Agent::touchCurrentPackSelection();
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::AllSelected);
    EXPECT_EQ(Agent::getCurrentPackStatWithInstrument("x", "y", true).status, Agent::AllSelected);
    {
        TestSupport::MessageCapture capture;
        EXPECT_EQ(Agent::debugReportContentSelection(), 3u);
        int lines = 0;
        for (const auto &message : capture.messages())
            lines += message.text.endsWith(" is selected.") ? 1 : 0;
        EXPECT_EQ(lines, 3);
    }
    Agent::touchCurrentPackSelection();
    EXPECT_EQ(Agent::getContentsSelectedStatusInCurrentPack(), Agent::NotSelected);

    Agent::setCurrentContentsIndex(1);
    EXPECT_FALSE(Agent::getCurrentSelectedContentsName().isEmpty());
    Agent::setCurrentContentsIndex(-1);

    using Item = Application::InstallTarget::DisplayItem;
    const auto ceilK = [&](Item::Type item) {
        return (static_cast<quint64>(static_cast<quint32>(facade->data.target->parameter(item).value())) + 1023) >> 10;
    };
    EXPECT_EQ(Agent::getCurrentUsedWaveMemoryMiBInCurrentTarget(), ceilK(Item::WaveSize));
    EXPECT_EQ(Agent::getCurrentUsedPackInstallFileSizeMiBInCurrentTarget(), ceilK(Item::PackInstallFileSize));
    EXPECT_EQ(Agent::getCurrentUsedContentSizeKiBInCurrentTarget(),
              static_cast<quint32>(facade->data.target->parameter(Item::ContentSize).value()));
}
