// A voice that leaves some of the editor's positions empty (a drum kit
// without every key, a normal voice of fewer than eight elements), opened
// in the voice data model as the program opens it, edited and saved: the
// editor shows every position, and the stored voice keeps the elements it
// had. A position the voice left empty stays empty in the stored voice
// until the user gives it a wave; then exactly that element is added, and
// it goes again with its last bank. Walked for every kind the voice editor
// edits.
#include "application/facade/Facade.h"
#include "application/pack/DataModelPack.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/VoiceContentReader.h"
#include "RecordingEngine.h"
#include "application/support/WaveTargetFixture.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace EditorPositionsSaveTest {

using namespace Application;
using Command = DataModelVoice::Command;
using Testing::RecordingEngine;

// A voice of class V with an element on each of `keys` (for a kit, the
// element covers that key alone), each playing a waveform of its own that
// holds one key bank.
template <class V>
std::string sparseVoice(const std::vector<int> &keys, bool drum)
{
    V voice(VsfFacade::Uneditable::nowaves());
    voice.CreateVoiceCommon();
    voice.CreateInformation();
    voice.VoiceSet().volume = 100;
    voice.EffectSet().reverbSend = 40;
    voice.CreateInsertionEffect();
    for (std::size_t e = 0; e < keys.size(); ++e) {
        const auto n = static_cast<std::int32_t>(e);
        const std::uint32_t w = voice.CreateWaveform();
        voice.ElementOscBlock(n).waveformNum = w;
        voice.CreateKeybank(w);
        auto &record = voice.GetpVcCmn()->GetpVcElm(n)->GetData();
        record.name = "E" + std::to_string(e);
        if (drum)
            record.noteLimitLo = record.noteLimitHi = keys[e];
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// The key range of every element of a stored voice, in ascending order.
using Layout = std::vector<std::pair<int, int>>;

struct Case {
    const char *name;
    ContentId::Type kind;
    // The positions the editor shows: a kit's 128 keys, a voice's eight.
    unsigned long positions;
    // The key range an element added at `position` covers.
    std::function<std::pair<int, int>(unsigned long)> rangeAt;
    // Two positions the stored voice leaves empty, and one it fills.
    unsigned long empty;
    unsigned long alsoEmpty;
    unsigned long filled;
    // The type text and the voice file; an empty file makes a new kit of
    // 79 elements as the pack makes one.
    const char *type;
    std::function<std::string()> file;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

std::pair<int, int> kitKey(unsigned long position)
{
    return {int(position), int(position)};
}

std::pair<int, int> everyKey(unsigned long)
{
    return {0, 127};
}

const Case kCases[] = {
    {"NewKit79", ContentId::DRUM, 128, kitKey, 5, 100, 13, "", nullptr},
    {"SparseKit", ContentId::DRUM, 128, kitKey, 40, 50, 38, "uvf.drum.n.user",
     [] { return sparseVoice<VSF::VOICEDATA_DRUM_KIT>({36, 38, 42}, true); }},
    {"EditableKit", ContentId::PRESETDRUM, 128, kitKey, 100, 10, 42, "uvf.drum.n.preset",
     [] { return sparseVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>({36, 38, 42}, true); }},
    {"Universal", ContentId::VOICE, 8, everyKey, 5, 6, 1, "uvf.universal.n.user",
     [] { return sparseVoice<VSF::VOICEDATA_UNIVERSAL>({0, 1, 2}, false); }},
    {"Legacy", ContentId::PRESETVOICE, 8, everyKey, 6, 3, 0, "uvf.legacy.n.preset",
     [] { return sparseVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>({0, 1}, false); }},
};

class EditorPositionsSave : public ApplicationTest::WaveTargetFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        WaveTargetFixture::SetUp();
        arvena(QStringLiteral("AR-1"));
        start();
        ASSERT_TRUE(open("AR-1"));
        packKey = pack("P");
        itemKey = GetParam().file ? item(packKey, GetParam().name, GetParam().type, GetParam().file()) : newKit();
        ASSERT_FALSE(itemKey.empty());
        original = storedText();
    }

    // A new kit of 79 elements, made by the pack as the editor's and the
    // console's "new drum kit" make it; its key.
    std::string newKit()
    {
        DataModelPack &packs = *facade->data.model.pack;
        packs.command<DataModelPack::Command::Open>()(std::make_pair(facade->data.source.pack.get(), packKey));
        auto &create = packs.command<DataModelPack::Command::CreateDrum>();
        create(std::make_pair(QString::fromLatin1(GetParam().name), 79));
        EXPECT_TRUE(create.result());
        for (std::size_t row = 0; row < packs.size(); ++row)
            if (packs.query(row).tag.title == GetParam().name)
                return packs.query(row).key;
        return std::string();
    }

    DataModelVoice &model() { return *facade->data.model.voice; }

    void openVoice()
    {
        auto &command = model().command<Command::Open>();
        command(Command::Open::ArgumentType{facade->data.source.pack.get(), packKey, itemKey, std::string()});
        ASSERT_EQ(command.result().contentType, GetParam().kind);
        ASSERT_EQ(command.result().compatibility, 2);
        ASSERT_EQ(model().elementNum(), GetParam().positions) << "the editor shows every position";
    }
    void save()
    {
        auto &command = model().command<Command::Save>();
        command();
        ASSERT_TRUE(command.result());
    }

    std::string storedText()
    {
        const auto found = facade->data.source.pack->query(itemKey);
        const auto in = found ? found->reader() : nullptr;
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "";
    }
    static std::unique_ptr<VSF::VOICEDATA> read(const std::string &text)
    {
        std::istringstream in(text);
        return VsfFacade::Uneditable::open(in);
    }
    static Layout layoutOf(const std::string &text)
    {
        Layout out;
        const auto voice = read(text);
        EXPECT_TRUE(voice);
        if (!voice)
            return out;
        for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e)) {
            const VSF::UVF_VOICE_ELEMENT &record = voice->GetpVcCmn()->GetpVcElm(e)->GetData();
            out.emplace_back(record.noteLimitLo, record.noteLimitHi);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The voice file as the voice library writes what it reads of `text`.
    static std::string rewritten(const std::string &text)
    {
        const auto voice = read(text);
        EXPECT_TRUE(voice);
        if (!voice)
            return std::string();
        std::ostringstream out;
        voice->Output(out);
        return out.str();
    }
    // The stored file with the stamp of the save (the information section)
    // taken from `before`, as the voice library writes it.
    std::string unstamped(const std::string &before)
    {
        auto saved = read(storedText());
        const auto stored = read(before);
        EXPECT_TRUE(saved && stored);
        if (!saved || !stored)
            return std::string();
        saved->Information() = stored->Information();
        std::ostringstream out;
        saved->Output(out);
        return out.str();
    }

    // A WAVE file in the test folder; its path.
    QString wavFile(const char *name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = ApplicationTest::makeWav(1, 44100, 16, 2000);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
    std::string packKey;
    std::string itemKey;
    std::string original;
};

TEST_P(EditorPositionsSave, OpeningAndSavingLeavesTheStoredVoiceAsItWas)
{
    openVoice();
    const Layout stored = layoutOf(original);
    ASSERT_LT(stored.size(), GetParam().positions) << "the case leaves positions empty";
    save();
    EXPECT_EQ(layoutOf(storedText()), stored);
    EXPECT_TRUE(unstamped(original) == rewritten(original)) << "only the save's stamp differs";
    // A second save of the same edit, and a save after reopening, as well.
    save();
    model().command<Command::Close>()();
    openVoice();
    save();
    EXPECT_TRUE(unstamped(original) == rewritten(original));
}

TEST_P(EditorPositionsSave, EditsOfTheElementsKeepTheirSet)
{
    const Case &c = GetParam();
    openVoice();
    const Layout stored = layoutOf(original);
    IParameterFacade *level = model().parameter(c.filled, VsfParameterId::Element::Type(0));
    ASSERT_NE(level, &Application::ParameterFacade::empty());
    const int before = level->value();
    level->setValue(before == 50 ? 60 : 50);
    // A value set on an empty position gives it no wave.
    IParameterFacade *emptyLevel = model().parameter(c.empty, VsfParameterId::Element::Type(0));
    emptyLevel->setValue(emptyLevel->value() == 50 ? 60 : 50);
    save();
    EXPECT_EQ(layoutOf(storedText()), stored);
    model().command<Command::Close>()();
    openVoice();
    EXPECT_EQ(model().parameter(c.filled, VsfParameterId::Element::Type(0))->value(), before == 50 ? 60 : 50)
        << "the edit was stored";
}

TEST_P(EditorPositionsSave, AWaveGivenToAnEmptyPositionAddsExactlyThatElement)
{
    const Case &c = GetParam();
    openVoice();
    const Layout stored = layoutOf(original);
    ASSERT_FALSE(model().isElementActive(c.empty));
    ASSERT_FALSE(model().isElementActive(c.alsoEmpty));
    // The elements that play as stored, by name.
    std::set<QString> playing;
    for (unsigned long e = 0; e < model().elementNum(); ++e)
        if (model().isElementActive(e))
            playing.insert(model().name(e)->text());
    using From = Command::AddBank::ArgumentType::From;
    auto &add = model().command<Command::AddBank>();
    add(Command::AddBank::ArgumentType(From::File(), c.empty, wavFile("Tom.wav")));
    ASSERT_TRUE(add.result().first);
    ASSERT_TRUE(model().isElementActive(c.empty));
    // A wave given and taken away again leaves its position as it was.
    add(Command::AddBank::ArgumentType(From::File(), c.alsoEmpty, wavFile("Hat.wav")));
    ASSERT_TRUE(add.result().first);
    auto &remove = model().command<Command::RemoveBank>();
    remove(Command::RemoveBank::ArgumentType{c.alsoEmpty, 0});
    ASSERT_TRUE(remove.result());
    ASSERT_FALSE(model().isElementActive(c.alsoEmpty));
    save();
    Layout expected = stored;
    expected.push_back(c.rangeAt(c.empty));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(layoutOf(storedText()), expected);

    // Reopened, the element is the voice's own: taking its last bank away
    // empties it, and it stays.
    model().command<Command::Close>()();
    openVoice();
    std::vector<unsigned long> given;
    for (unsigned long e = 0; e < model().elementNum(); ++e)
        if (model().isElementActive(e) && playing.count(model().name(e)->text()) == 0)
            given.push_back(e);
    ASSERT_EQ(given.size(), 1u) << "one element plays the new wave";
    if (c.positions == 128) {
        EXPECT_EQ(given.front(), c.empty) << "on the key it was given";
    }
    remove(Command::RemoveBank::ArgumentType{given.front(), 0});
    ASSERT_TRUE(remove.result());
    save();
    EXPECT_EQ(layoutOf(storedText()), expected);
}

TEST(EditorPositionsSaveKinds, EveryKindTheEditorOpensIsWalked)
{
    std::set<ContentId::Type> walked;
    for (const Case &c : kCases)
        walked.insert(c.kind);
    for (int k = 0; k < ContentId::Count; ++k) {
        const auto kind = static_cast<ContentId::Type>(k);
        if (kind != ContentId::EMPTY && ContentTraits::get(kind).isVsf()) {
            EXPECT_EQ(walked.count(kind), 1u) << "kind " << k << " is not walked";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditorPositionsSave, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace EditorPositionsSaveTest
