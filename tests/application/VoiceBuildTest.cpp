// Building the parameter tree of an open voice: the voice-common builder and
// its preview messages, the element and bank builders through the
// manipulators, structural edits and the temporary mute, and a voice built,
// edited and written back with nothing but the edits changed.
#include "application/parameters/CommonBuilder.h"
#include "application/parameters/ManipulatorImpl.h"
#include "application/parameters/Manipulators.h"
#include "application/parameters/QxObservers.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_kbnk.h"
#include "vsf/voice-base/vsf_vceset.h"

#include "RecordingOpenVoice.h"
#include "application/support/ProgramWiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

using namespace Application;
using Bytes = std::vector<unsigned char>;

namespace {

VSF::IOSTREAM_FACTORY &voiceBuildNoWaves()
{
    return VsfParts::StreamFactory::Empty::instance();
}

constexpr auto C = [](int id) { return static_cast<VsfParameterId::VoiceCommon::Type>(id); };
constexpr auto E = [](int id) { return static_cast<VsfParameterId::Element::Type>(id); };
constexpr auto B = [](int id) { return static_cast<VsfParameterId::Bank::Type>(id); };

// A route whose voice-common parameters are those of a built tree.
class TreeVoice : public TestSupport::RecordingOpenVoice {
public:
    explicit TreeVoice(const VoiceTree &tree) : m_tree(tree) {}
    IParameterFacade &commonParameter(VsfParameterId::VoiceCommon::Type id) override { return m_tree.parameter(id); }

private:
    const VoiceTree &m_tree;
};

// A voice of class V: `elements` elements, each playing a waveform of its
// own with `banks` key banks (drum element e on key e); elements listed in
// `preset` play a preset waveform of the product instead.
template <class V>
std::unique_ptr<V> makeVoice(int elements, int banks, bool drum, const std::vector<int> &preset = {})
{
    auto voice = std::make_unique<V>(voiceBuildNoWaves());
    voice->CreateVoiceCommon();
    for (int e = 0; e < elements; ++e) {
        auto &osc = voice->ElementOscBlock(e);
        if (std::find(preset.begin(), preset.end(), e) != preset.end()) {
            osc.presetWaveformProduct.text = "Corvik5";
            osc.presetWaveformProduct.present = true;
        } else {
            const std::uint32_t w = voice->CreateWaveform();
            osc.waveformNum = w;
            for (int k = 0; k < banks; ++k)
                voice->CreateKeybank(w);
        }
        auto &record = voice->GetpVcCmn()->GetpVcElm(e)->GetData();
        if (drum) {
            record.noteLimitLo = record.noteLimitHi = e;
        }
    }
    return voice;
}

int filled(const VoiceTree::Element &node)
{
    int n = 0;
    for (int id = 0; id < VsfParameterId::Element::Count; ++id)
        n += node.cell(id) ? 1 : 0;
    return n;
}

std::vector<int> filledIds(const VoiceTree::Bank &bank)
{
    std::vector<int> ids;
    for (int id = 0; id < VsfParameterId::Bank::Count; ++id)
        if (bank.cell(id))
            ids.push_back(id);
    return ids;
}

class VoiceBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

struct CommonCase {
    ContentId::Type kind;
    bool keyboard;
};

TEST_F(VoiceBuild, CommonBuilderFillsEveryCellButMonoPolyAndPortamentoTimeOfDrumKits)
{
    for (const CommonCase c : {CommonCase{ContentId::VOICE, true}, CommonCase{ContentId::PRESETVOICE, true},
                               CommonCase{ContentId::DRUM, false}, CommonCase{ContentId::PRESETDRUM, false}}) {
        SCOPED_TRACE(c.kind);
        VSF::UVF_VOICE_SET voiceSet;
        VSF::UVF_EFFECT_SET effects;
        VoiceTree tree;
        VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, c.kind, SoftSynth::SOFT_SYNTH, "Corvik5", c.keyboard);
        for (int id = 0; id < VsfParameterId::VoiceCommon::Count; ++id) {
            const bool expected = c.keyboard || (id != 5 && id != 6);
            EXPECT_EQ(static_cast<bool>(tree.root.cell(id)), expected) << id;
        }
    }
    VSF::UVF_VOICE_SET voiceSet;
    VSF::UVF_EFFECT_SET effects;
    VoiceTree tree;
    VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, ContentId::VOICE, SoftSynth::SOFT_SYNTH, "", true);
    const std::pair<int, const char *> names[] = {{0, "Volume"},       {1, "Depth"},          {4, "Right 1/2/3"},
                                                  {5, "Mono / Poly"},  {20, "Depth"},         {21, "Category"},
                                                  {23, "Insertion"},   {25, "Value"},
                                                  {35, "Depth"},       {39, "Portamento Sw"}, {48, "Time"}};
    for (const auto &n : names)
        EXPECT_EQ(tree.parameter(C(n.first)).name(), QString::fromLatin1(n.second)) << n.first;
}

TEST_F(VoiceBuild, CommonChangesReachThePreviewAsTheirOwnMessages)
{
    VSF::UVF_VOICE_SET voiceSet;
    VSF::UVF_EFFECT_SET effects;
    VoiceTree tree;
    TreeVoice voice(tree);
    VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, ContentId::PRESETVOICE, SoftSynth::INSTRUMENT, "Corvik5",
                                      true);
    const auto sentBy = [&](int id, int value) {
        voice.sent.clear();
        tree.parameter(C(id)).setValue(value);
        return voice.sent;
    };
    voiceSet.volume = 100;
    EXPECT_EQ(sentBy(0, 90), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0B, 0x5A, 0xF7}}));
    EXPECT_TRUE(sentBy(0, 90).empty());
    voiceSet.monoPoly = 1;
    EXPECT_EQ(sentBy(5, 0), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x05, 0x00, 0xF7},
                                                {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x67, 0x01, 0xF7}}));
    EXPECT_EQ(sentBy(5, 1), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x05, 0x01, 0xF7},
                                                {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x67, 0x00, 0xF7}}));
    EXPECT_EQ(sentBy(23, 1), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x0C, 0x00, 0xF7}}));
    EXPECT_EQ(sentBy(23, 0), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x0C, 0x0F, 0xF7}}));
    EXPECT_EQ(sentBy(39, 1), (std::vector<Bytes>{{0xB0, 0x41, 0x7F}}));
    EXPECT_EQ(sentBy(39, 0), (std::vector<Bytes>{{0xB0, 0x41, 0x00}}));
    EXPECT_EQ(sentBy(26, 20), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x76, 20, 0xF7}}));
    for (int id : {3, 4, 17})
        EXPECT_TRUE(sentBy(id, 1).empty()) << id;
    EXPECT_EQ(voice.resends, 0);
}

TEST_F(VoiceBuild, MonoPolyAsksTheModelOnlyForTheEditableKinds)
{
    for (const auto kind : {ContentId::VOICE, ContentId::PRESETVOICE}) {
        VSF::UVF_VOICE_SET voiceSet;
        VSF::UVF_EFFECT_SET effects;
        VoiceTree tree;
        TreeVoice voice(tree);
        VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, kind, SoftSynth::SOFT_SYNTH, "Corvik5", true);
        voice.sent.clear();
        tree.parameter(C(5)).setValue(0);
        EXPECT_EQ(voice.sent.size(), kind == ContentId::VOICE ? 1u : 2u) << kind;
    }
}

TEST_F(VoiceBuild, BuildingKeepsTheStoredEffectTypeAndANewTypeIsAnnounced)
{
    VSF::UVF_VOICE_SET voiceSet;
    VSF::UVF_EFFECT_SET effects;
    effects.dspCategory = 5;
    effects.dspType = 7;
    effects.insertionEffectCopy.typeMsb = 0x42;
    effects.insertionEffectCopy.typeLsb = 0x11;
    effects.dspDepth = 1;
    VoiceTree tree;
    TreeVoice voice(tree);
    VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, ContentId::VOICE, SoftSynth::SOFT_SYNTH, "", true);
    EXPECT_EQ(effects.dspCategory, 5);
    EXPECT_EQ(effects.dspType, 7);
    EXPECT_EQ(effects.insertionEffectCopy.typeMsb, 0x42);
    EXPECT_EQ(effects.insertionEffectCopy.typeLsb, 0x11);

    // Choosing another type: connection, the type, the depth twice.
    IParameterFacade &type = tree.parameter(C(22));
    voice.sent.clear();
    type.setValue(type.value() == 0 ? 1 : 0);
    const Bytes typeMessage{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, effects.insertionEffectCopy.typeMsb,
                            effects.insertionEffectCopy.typeLsb, 0xF7};
    ASSERT_EQ(voice.sent.size(), 4u);
    EXPECT_EQ(voice.sent[0], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x00, 0xF7}));
    EXPECT_EQ(voice.sent[1], typeMessage);
    EXPECT_EQ(voice.sent[2], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 0x02, 0xF7}));
    EXPECT_EQ(voice.sent[3], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 0x01, 0xF7}));
    EXPECT_EQ(effects.dspDepth, 1);
    VsfEffectTypeHolder::releaseInstance();
}

TEST_F(VoiceBuild, TheCategoryListFollowsKindAndExactModelName)
{
    const auto categories = [](ContentId::Type kind, const std::string &model) {
        VSF::UVF_VOICE_SET voiceSet;
        VSF::UVF_EFFECT_SET effects;
        VoiceTree tree;
        VoiceTraits::Factory::buildCommon(voiceSet, effects, &tree.root, kind, SoftSynth::SOFT_SYNTH, model, true);
        return tree.parameter(C(21)).max() + 1;
    };
    const int plain = categories(ContentId::VOICE, "Corvik5");
    EXPECT_EQ(categories(ContentId::PRESETVOICE, "corvik5"), plain);
    EXPECT_EQ(categories(ContentId::PRESETVOICE, "CORVIK5"), plain);
    EXPECT_EQ(categories(ContentId::DRUM, "Arvena"), plain);
    EXPECT_NE(categories(ContentId::PRESETVOICE, "Corvik5"), plain);
    EXPECT_NE(categories(ContentId::PRESETDRUM, "Arvena"), plain);
}

TEST_F(VoiceBuild, AThreeElementLegacyVoiceBuildsEightNodes)
{
    auto voice = makeVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(3, 2, false, {1});
    auto manipulator = Voice::makeManipulator(voice.get(), "Corvik5");
    ASSERT_TRUE(manipulator);
    EXPECT_EQ(manipulator->who(), ContentId::PRESETVOICE);
    VoiceTree tree;
    ASSERT_TRUE(manipulator->build(tree, SoftSynth::SOFT_SYNTH));
    ASSERT_EQ(tree.elementNum(), 8u);
    std::set<std::uint32_t> numbers;
    for (unsigned long i = 0; i < 8; ++i) {
        const std::uint32_t n = tree.root.elements.at(i).tag().number;
        EXPECT_TRUE(voice->GetpVcCmn()->HasVoiceElement(static_cast<std::int32_t>(n))) << i;
        numbers.insert(n);
    }
    EXPECT_EQ(numbers.size(), 8u);
    EXPECT_EQ(tree.root.elements.at(0).tag().number, 0u);
    EXPECT_EQ(filled(tree.root.elements.at(0)), 51);
    EXPECT_EQ(filled(tree.root.elements.at(1)), 46);
    EXPECT_EQ(tree.bankNum(0), 2u);
    EXPECT_EQ(tree.bankNum(1), 0u) << "a preset waveform has no banks";
    EXPECT_EQ(filledIds(tree.root.elements.at(0).banks.at(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
    EXPECT_EQ(tree.name(0, 0).text(), QStringLiteral("[C-2 - G8]"));
    EXPECT_EQ(tree.parameter(0, 0, B(0)).name(), QStringLiteral("High"));
    EXPECT_EQ(tree.parameter(0, 0, B(2)).name(), QStringLiteral("High"));
    EXPECT_EQ(tree.parameter(0, 0, B(0)).text(), QStringLiteral("G8"));
    EXPECT_EQ(tree.parameter(0, 0, B(2)).text(), QStringLiteral("127"));
    EXPECT_TRUE(manipulator->isElementPreset(tree, 1));
    EXPECT_FALSE(manipulator->isElementPreset(tree, 0));
    EXPECT_THROW(manipulator->isElementPreset(tree, 8), std::out_of_range);
}

TEST_F(VoiceBuild, UniversalAndDrumKitCounts)
{
    auto universal = makeVoice<VSF::VOICEDATA_UNIVERSAL>(8, 1, false);
    auto m = Voice::makeManipulator(universal.get(), "");
    ASSERT_EQ(m->who(), ContentId::VOICE);
    VoiceTree tree;
    ASSERT_TRUE(m->build(tree, SoftSynth::SOFT_SYNTH));
    EXPECT_EQ(filled(tree.root.elements.at(3)), 53);
    EXPECT_EQ(filledIds(tree.root.elements.at(3).banks.at(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9}));

    auto kit = makeVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(3, 1, true, {2});
    auto d = Voice::makeManipulator(kit.get(), "Corvik5");
    ASSERT_EQ(d->who(), ContentId::PRESETDRUM);
    VoiceTree kitTree;
    ASSERT_TRUE(d->build(kitTree, SoftSynth::SOFT_SYNTH));
    ASSERT_EQ(kitTree.elementNum(), 128u);
    EXPECT_EQ(filled(kitTree.root.elements.at(0)), 54);
    EXPECT_EQ(filled(kitTree.root.elements.at(2)), 50);
    EXPECT_EQ(filledIds(kitTree.root.elements.at(0).banks.at(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8}));
    EXPECT_FALSE(kitTree.root.cell(5));
    // A new key's element covers its key.
    const auto n = static_cast<std::int32_t>(kitTree.root.elements.at(100).tag().number);
    EXPECT_EQ(kit->GetpVcCmn()->GetpVcElm(n)->GetData().noteLimitLo, 100);
    EXPECT_EQ(kitTree.elementName(100).text(), QStringLiteral("Key E6"));
}

TEST_F(VoiceBuild, BuildRefusesAVoiceWithoutVoiceCommon)
{
    VSF::VOICEDATA_UNIVERSAL voice(voiceBuildNoWaves());
    auto m = Voice::makeManipulator(&voice, "");
    VoiceTree tree;
    EXPECT_FALSE(m->build(tree, SoftSynth::SOFT_SYNTH));
    EXPECT_EQ(tree.elementNum(), 0u);
    EXPECT_FALSE(Voice::makeManipulator(nullptr, ""));
}

TEST_F(VoiceBuild, BanksAreAddedAndRemovedWithTheirKeybanks)
{
    auto kit = makeVoice<VSF::VOICEDATA_DRUM_KIT>(1, 2, true);
    auto m = Voice::makeManipulator(kit.get(), "");
    ASSERT_EQ(m->who(), ContentId::DRUM);
    VoiceTree tree;
    ASSERT_TRUE(m->build(tree, SoftSynth::SOFT_SYNTH));
    ASSERT_EQ(tree.bankNum(0), 2u);
    const std::uint32_t w = static_cast<std::uint32_t>(kit->GetWaveformNumElementOscBlock(0));

    ASSERT_TRUE(m->addBank(tree, 0));
    ASSERT_EQ(tree.bankNum(0), 3u);
    const std::uint32_t added = tree.root.elements.at(0).banks.at(2).tag().number;
    const VSF::UVF_KEYBANK &record = kit->GetpWvfm(w)->Keybank(added);
    EXPECT_EQ(record.fixedPitch.value, 1);
    EXPECT_EQ(record.centerNote.value, 60);
    EXPECT_FALSE(m->addBank(tree, 128));

    EXPECT_FALSE(m->removeBank(tree, 0, 5));
    EXPECT_EQ(tree.bankNum(0), 3u);
    const std::uint32_t second = tree.root.elements.at(0).banks.at(1).tag().number;
    const std::uint32_t first = tree.root.elements.at(0).banks.at(0).tag().number;
    ASSERT_TRUE(m->removeBank(tree, 0, 0));
    EXPECT_EQ(tree.bankNum(0), 2u);
    EXPECT_EQ(tree.root.elements.at(0).banks.at(0).tag().number, second);
    EXPECT_FALSE(kit->GetpWvfm(w)->HasKeybank(first));

    // A universal voice's new keybank keeps its initial values.
    auto universal = makeVoice<VSF::VOICEDATA_UNIVERSAL>(1, 0, false);
    auto u = Voice::makeManipulator(universal.get(), "");
    VoiceTree utree;
    ASSERT_TRUE(u->build(utree, SoftSynth::SOFT_SYNTH));
    ASSERT_TRUE(u->addBank(utree, 0));
    const std::uint32_t uw = static_cast<std::uint32_t>(universal->GetWaveformNumElementOscBlock(0));
    EXPECT_EQ(universal->GetpWvfm(uw)->Keybank(utree.root.elements.at(0).banks.at(0).tag().number).fixedPitch.value, 0);
}

// The universal kind whose key-bank names fail: the bank builder throws
// after appending its node.
struct FailingBankNames : VoiceTraits::Type<ContentId::VOICE> {
    static std::string bankName(const VSF::VOICEDATA_UNIVERSAL *, unsigned int, unsigned int)
    {
        throw std::runtime_error("bank name");
    }
};
struct FailingBankKind : Voice::VoiceKind<ContentId::VOICE> {
    using Ops = FailingBankNames;
};

TEST_F(VoiceBuild, AFailedBankAdditionRemovesItsNodeAndItsKeybank)
{
    auto universal = makeVoice<VSF::VOICEDATA_UNIVERSAL>(8, 0, false);
    Voice::Detail::Manipulator<ContentId::VOICE, FailingBankKind> m(universal.get(), "");
    VoiceTree tree;
    ASSERT_TRUE(m.build(tree, SoftSynth::SOFT_SYNTH));
    const auto n = static_cast<std::int32_t>(tree.root.elements.at(2).tag().number);
    const auto w = static_cast<std::uint32_t>(universal->GetWaveformNumElementOscBlock(n));
    ASSERT_TRUE(universal->GetpWvfm(w)->Keybanks().empty());
    EXPECT_THROW(m.addBank(tree, 2), std::runtime_error);
    EXPECT_EQ(tree.bankNum(2), 0u);
    EXPECT_TRUE(universal->GetpWvfm(w)->Keybanks().empty());
}

TEST_F(VoiceBuild, ElementClipboardAndWaveEditsGoThroughTheNodesNumbers)
{
    auto kit = makeVoice<VSF::VOICEDATA_DRUM_KIT>(40, 1, true);
    auto m = Voice::makeManipulator(kit.get(), "");
    VoiceTree tree;
    ASSERT_TRUE(m->build(tree, SoftSynth::SOFT_SYNTH));
    const auto number = [&](unsigned long position) { return static_cast<std::int32_t>(tree.root.elements.at(position).tag().number); };

    // Deleting empties the element and puts it back on its key.
    kit->GetpVcCmn()->GetpVcElm(number(36))->GetData().name = "Kick";
    ASSERT_TRUE(m->deleteElement(tree, 36));
    const auto &deleted = kit->GetpVcCmn()->GetpVcElm(number(36))->GetData();
    EXPECT_TRUE(deleted.name.empty());
    EXPECT_EQ(deleted.noteLimitLo, 36);
    EXPECT_EQ(deleted.noteLimitHi, 36);
    EXPECT_EQ(deleted.velocityLimitLo, 1);
    EXPECT_EQ(deleted.velocityLimitHi, 127);
    EXPECT_FALSE(m->deleteElement(tree, 128));

    // Copy and paste: the pasted element keeps the key of its position.
    kit->GetpVcCmn()->GetpVcElm(number(20))->GetData().name = "Snare";
    std::stringstream clip;
    ASSERT_TRUE(m->copyElement(tree, 20, clip));
    ASSERT_TRUE(m->pasteElement(tree, 30, clip));
    const auto &pasted = kit->GetpVcCmn()->GetpVcElm(number(30))->GetData();
    EXPECT_EQ(pasted.name, "Snare");
    EXPECT_EQ(pasted.noteLimitLo, 30);
    EXPECT_EQ(pasted.noteLimitHi, 30);
    EXPECT_TRUE(m->rebuildElement(tree, 30));
    EXPECT_EQ(tree.elementName(30).text(), QStringLiteral("Snare"));

    // A wave assignment sets the one-shot flag of the keybank it reached.
    ASSERT_EQ(tree.bankNum(5), 1u);
    const auto w = static_cast<std::uint32_t>(kit->GetWaveformNumElementOscBlock(number(5)));
    const std::uint32_t k = tree.root.elements.at(5).banks.at(0).tag().number;
    ASSERT_TRUE(m->assignWave(tree, 5, 0, {}, true));
    EXPECT_EQ(kit->GetpWvfm(w)->Keybank(k).oneShot.value, 1);
    EXPECT_FALSE(m->assignWave(tree, 5, 1, {}, true));
    std::istringstream noWave("not a wave");
    EXPECT_FALSE(m->importWave(tree, 5, 0, noWave, nullptr));
}

TEST_F(VoiceBuild, RebuildScopeFollowsTheKind)
{
    auto kit = makeVoice<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(2, 1, true);
    auto d = Voice::makeManipulator(kit.get(), "");
    VoiceTree kitTree;
    ASSERT_TRUE(d->build(kitTree, SoftSynth::SOFT_SYNTH));
    const IParameterFacade *before0 = &kitTree.parameter(0, E(0));
    const IParameterFacade *before100 = &kitTree.parameter(100, E(0));
    ASSERT_TRUE(d->rebuildElement(kitTree, 5));
    EXPECT_NE(&kitTree.parameter(0, E(0)), before0);
    EXPECT_NE(&kitTree.parameter(100, E(0)), before100);

    auto universal = makeVoice<VSF::VOICEDATA_UNIVERSAL>(8, 0, false);
    auto u = Voice::makeManipulator(universal.get(), "");
    VoiceTree tree;
    ASSERT_TRUE(u->build(tree, SoftSynth::SOFT_SYNTH));
    const IParameterFacade *other = &tree.parameter(4, E(0));
    const IParameterFacade *fifth = &tree.parameter(5, E(0));
    ASSERT_TRUE(u->rebuildElement(tree, 5));
    EXPECT_EQ(&tree.parameter(4, E(0)), other);
    EXPECT_NE(&tree.parameter(5, E(0)), fifth);

    // An element gone from the voice leaves an empty node with an empty name.
    universal->GetpVcCmn()->DeleteVoiceElement(static_cast<std::int32_t>(tree.root.elements.at(6).tag().number));
    ASSERT_TRUE(u->rebuildElement(tree, 6));
    EXPECT_EQ(filled(tree.root.elements.at(6)), 0);
    EXPECT_TRUE(tree.elementName(6).text().isEmpty());
}

TEST_F(VoiceBuild, TemporaryMuteSilencesMutedElementsAndRestoresThem)
{
    auto universal = makeVoice<VSF::VOICEDATA_UNIVERSAL>(8, 0, false);
    auto m = Voice::makeManipulator(universal.get(), "");
    VoiceTree tree;
    ASSERT_TRUE(m->build(tree, SoftSynth::SOFT_SYNTH));
    const auto level = [&](int position) {
        const auto n = static_cast<std::int32_t>(tree.root.elements.at(static_cast<unsigned long>(position)).tag().number);
        return universal->GetpVcCmn()->GetpVcElm(n)->EditAmpBlock().level.value;
    };
    universal->GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(tree.root.elements.at(0).tag().number))->EditAmpBlock().level = -3.5;
    const double before2 = level(2), before1 = level(1), before3 = level(3);
    tree.mute(0).setValue(1);
    tree.mute(2).setValue(1);
    tree.mute(3).setValue(0);
    {
        const Voice::TemporalMute token = m->makeTemporalMute(tree);
        EXPECT_DOUBLE_EQ(level(0), -96.0);
        EXPECT_DOUBLE_EQ(level(2), -96.0);
        EXPECT_DOUBLE_EQ(level(1), before1);
        EXPECT_DOUBLE_EQ(level(3), before3);
    }
    EXPECT_DOUBLE_EQ(level(0), -3.5);
    EXPECT_DOUBLE_EQ(level(2), before2);
}

} // namespace
