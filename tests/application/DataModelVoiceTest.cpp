// The voice data model over a pack library and a recording engine: what a
// closed model answers, the failures of Open and their log texts, a universal
// voice opened, edited, muted and saved, and the tag's type text on Save.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/voice-model/Synth.h"
#include "RecordingEngine.h"
#include "foundation/io/FileSystem.h"
#include "support/PackTestSupport.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Application;
using Testing::RecordingEngine;
using Command = DataModelVoice::Command;
using Application::IO::FileSystem;

namespace {

std::vector<QString> &captured()
{
    static std::vector<QString> lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    captured().push_back(text);
}

std::string universalFile(int volume)
{
    auto voice = VSF::FACTORY::CreateUniversalVoiceData(VsfParts::StreamFactory::Empty::instance(), "Lead");
    voice->VoiceSet().volume = static_cast<std::uint8_t>(volume);
    std::ostringstream out;
    voice->Output(out);
    return out.str();
}

class VoiceModel : public PackTest::PackFixture {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }

    void SetUp() override
    {
        PackTest::PackFixture::SetUp();
        voiceModel = std::make_unique<DataModelVoice>(waves, waves);
        packKey = newPack("P");
        leadKey = put(packKey, "Lead", universalFile(100), "uvf");
    }

    Command::Open::ResultType open(const Command::Open::ArgumentType &argument)
    {
        auto &command = voiceModel->command<Command::Open>();
        command(argument);
        return command.result();
    }
    Command::Open::ResultType open(const std::string &item)
    {
        return open(Command::Open::ArgumentType{source.get(), packKey, item, std::string()});
    }
    bool save()
    {
        auto &command = voiceModel->command<Command::Save>();
        command();
        return command.result();
    }
    void close() { voiceModel->command<Command::Close>()(); }
    std::unique_ptr<VSF::VOICEDATA> stored(const std::string &key)
    {
        const auto item = source->query(key);
        const auto in = item ? item->reader() : nullptr;
        return in ? VsfFacade::createVoiceData(*in, VsfParts::StreamFactory::Empty::instance(), "") : nullptr;
    }

    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
    std::unique_ptr<DataModelVoice> voiceModel;
    std::string packKey;
    std::string leadKey;
};

void expectClosed(const DataModelVoice &model)
{
    EXPECT_FALSE(model.isOpen());
    EXPECT_EQ(model.parameter(VsfParameterId::VoiceCommon::Type(0)), &ParameterFacade::empty());
    EXPECT_EQ(model.name(0), &ParameterFacade::empty());
    EXPECT_EQ(model.mute(0), &ParameterFacade::empty());
    EXPECT_EQ(model.elementNum(), 0u);
    EXPECT_EQ(model.bankNum(0), 0u);
    EXPECT_EQ(model.softSynthTarget(), SoftSynth::SOFT_SYNTH);
    EXPECT_EQ(model.softSynthName(), "");
    EXPECT_TRUE(model.target().isNull());
    EXPECT_EQ(&model.softSynth(), &Voice::Detail::EmptySoftSynth::instance());
}

} // namespace

TEST_F(VoiceModel, ClosedModelAnswersNothing)
{
    expectClosed(*voiceModel);
    EXPECT_THROW(voiceModel->parameter(VsfParameterId::VoiceCommon::Type(49)), std::out_of_range);
    EXPECT_EQ(Voice::openVoice(), voiceModel.get());
}

TEST_F(VoiceModel, OpenFailuresLeaveTheModelClosed)
{
    const std::string styleKey = put(packKey, "Style", "bytes", "sty");
    struct Case {
        const char *what;
        Command::Open::ArgumentType argument;
        QString text;
    };
    const Case cases[] = {
        {"no store", {nullptr, packKey, leadKey, ""}, "db"},
        {"no pack key", {source.get(), "", leadKey, ""}, "no pack"},
        {"no item key", {source.get(), packKey, "", ""}, "no uvf"},
        {"unknown pack", {source.get(), "nopack", leadKey, ""}, "nopack"},
        {"unknown item", {source.get(), packKey, "noitem", ""}, "noitem"},
        {"not a voice", {source.get(), packKey, styleKey, ""}, QString::fromStdString(styleKey)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(leadKey).contentType, 0);   // each failure closes what was open
        captured().clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        const auto result = open(c.argument);
        qInstallMessageHandler(previous);
        EXPECT_EQ(result.contentType, 19);
        EXPECT_EQ(result.compatibility, 0);
        EXPECT_EQ(result.drumKitElementCount, 79);
        EXPECT_NE(std::find(captured().begin(), captured().end(), c.text), captured().end());
        expectClosed(*voiceModel);
    }
    DataModelVoice noWaves;
    auto &command = noWaves.command<Command::Open>();
    command(Command::Open::ArgumentType{source.get(), packKey, leadKey, ""});
    EXPECT_EQ(command.result().contentType, 19);
}

TEST_F(VoiceModel, OpenEditSaveReopen)
{
    int resets = 0;
    QObject::connect(voiceModel.get(), &DataModelVoice::reset, [&resets](const DataModelVoice &) { ++resets; });
    const auto result = open(leadKey);
    EXPECT_EQ(result.contentType, 0);
    EXPECT_EQ(result.compatibility, 2);
    EXPECT_EQ(result.drumKitElementCount, 79);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(voiceModel->isOpen());
    EXPECT_EQ(voiceModel->elementNum(), 8u);
    EXPECT_NE(&voiceModel->softSynth(), &Voice::Detail::EmptySoftSynth::instance());
    // Uploaded with its waves, selected, then its QX changes.
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "start"), log.calls.end());
    const std::vector<std::vector<unsigned char>> program{{0xB0, 0x00, 0x00}, {0xB0, 0x20, 0x00}, {0xC0, 0x00}};
    const auto selected = std::search(log.midi.begin(), log.midi.end(), program.begin(), program.end());
    ASSERT_NE(selected, log.midi.end());
    // The QX changes follow the selection: the voice's volume first.
    ASSERT_GE(log.midi.end() - selected, 4);
    EXPECT_EQ(selected[3], (std::vector<unsigned char>{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 100, 0xF7}));

    IParameterFacade *volume = voiceModel->parameter(VsfParameterId::VoiceCommon::Type(0));
    ASSERT_NE(volume, &ParameterFacade::empty());
    EXPECT_EQ(volume->value(), 100);
    log.midi.clear();
    volume->setValue(90);
    // The change reaches the preview as one QX parameter change.
    EXPECT_EQ(log.midi, (std::vector<std::vector<unsigned char>>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 90, 0xF7}}));

    // A muted element is silenced in the preview only.
    IParameterFacade *mute = voiceModel->mute(1);
    EXPECT_EQ(voiceModel->mute(1), mute);
    EXPECT_EQ(voiceModel->mute(0), voiceModel->mute(0));
    EXPECT_NE(voiceModel->mute(0), mute);
    log.calls.clear();
    mute->setValue(1);
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "reflectPlayVoiceData"), log.calls.end());
    const auto muted = log.voice;
    mute->setValue(0);
    EXPECT_NE(muted, log.voice);   // the image differs only while muted
    mute->setValue(1);
    EXPECT_EQ(muted, log.voice);

    EXPECT_TRUE(save());
    close();
    expectClosed(*voiceModel);
    auto saved = stored(leadKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->VoiceSet().volume, 90);
    // The muted element keeps its real level in the file.
    const auto original = VSF::FACTORY::CreateUniversalVoiceData(VsfParts::StreamFactory::Empty::instance(), "Lead");
    EXPECT_TRUE(saved->ElementAmpBlock(1) == original->ElementAmpBlock(1));

    ASSERT_EQ(open(leadKey).contentType, 0);
    EXPECT_EQ(voiceModel->parameter(VsfParameterId::VoiceCommon::Type(0))->value(), 90);
}

TEST_F(VoiceModel, SaveTurnsThePlainTypeTextIntoKeywordsOnce)
{
    ASSERT_EQ(open(leadKey).contentType, 0);
    ASSERT_TRUE(save());
    Database::Tag tag;
    source->query(leadKey)->tag(&tag);
    EXPECT_EQ(tag.type.rfind("uvf.", 0), 0u) << tag.type;
    const std::string keywords = tag.type;
    ASSERT_TRUE(save());
    source->query(leadKey)->tag(&tag);
    EXPECT_EQ(tag.type, keywords);
    close();
    EXPECT_FALSE(save());   // nothing open: nothing written
}

TEST_F(VoiceModel, EditTagAndMidiCommands)
{
    ASSERT_EQ(open(leadKey).contentType, 0);
    voiceModel->command<Command::EditTag>()(Command::EditTag::ArgumentType{QStringLiteral("Solo"), QStringLiteral("d")});
    Database::Tag tag;
    source->query(leadKey)->tag(&tag);
    EXPECT_EQ(tag.title, "Solo");
    EXPECT_EQ(tag.text3, "d");
    log.midi.clear();
    voiceModel->command<Command::Midi>()(Command::Midi::ArgumentType{{0x90, 60, 100}});
    EXPECT_EQ(log.midi, (std::vector<std::vector<unsigned char>>{{0x90, 60, 100}}));
}

TEST_F(VoiceModel, SavingWithoutEditsChangesOnlyTheSignature)
{
    const auto before = stored(leadKey);
    ASSERT_TRUE(before);
    ASSERT_EQ(open(leadKey).contentType, 0);
    ASSERT_TRUE(save());
    close();
    const auto after = stored(leadKey);
    ASSERT_TRUE(after);
    // With the information section put back, the two files read the same.
    after->Information() = before->Information();
    std::ostringstream was, is;
    before->Output(was);
    after->Output(is);
    EXPECT_EQ(is.str(), was.str());
}

// A save whose content cannot be moved into place fails the command and
// leaves the stored voice as it was.
TEST_F(VoiceModel, ASaveThatCannotReplaceTheStoredVoiceFails)
{
    ASSERT_EQ(open(leadKey).contentType, 0);
    IParameterFacade *volume = voiceModel->parameter(VsfParameterId::VoiceCommon::Type(0));
    ASSERT_EQ(volume->value(), 100);
    volume->setValue(90);
    replaced = [](FileSystem::ReplaceStep step, const FileSystem::Path &) {
        return step != FileSystem::ReplaceStep::Synced;
    };
    const bool saved = save();
    replaced = nullptr;
    EXPECT_FALSE(saved);
    close();
    auto stored = this->stored(leadKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->VoiceSet().volume, 100);
}
