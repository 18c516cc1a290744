// The element builders of the universal, editable keyboard-legacy and drum
// kinds: which cells each fills under which name, what each binds, the
// settling of a banked filter type, and the drum kit's LFO wave.

#include "application/pack/VoiceTypes.h"
#include "application/parameters/VoiceTraitsDrum.h"
#include "application/parameters/VoiceTraitsNormal.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "RecordingOpenVoice.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Application;
using Application::VoiceTraits::Factory::toRangeString;

namespace {

struct ElementBuildersRow {
    int id;
    const char *name;
    bool userOnly;
};

// 51 rows
const std::vector<ElementBuildersRow> LegacyRows = {
    {0, "Volume", false}, {1, "Pan", false}, {2, "Note Shift", false}, {3, "Tuning", false},
    {4, "Key On Delay", false}, {5, "Note", false}, {6, "Depth", false}, {7, "Type", false},
    {8, "Gain", false}, {9, "Cutoff", false}, {10, "Resonance", false}, {12, "Sens", false},
    {14, "Cutoff", true}, {15, "Resonance", true}, {16, "Touch Pitch Sens", true}, {35, "Wave", true},
    {36, "Frequency", false}, {37, "Delay Time", false}, {38, "Fade Time", false}, {39, "Amplitude", false},
    {40, "Pitch", false}, {41, "Filter", false}, {42, "Key On Sync.", true}, {44, "Initial Level", false},
    {45, "Attack Time", false}, {46, "Attack Level", false}, {47, "Decay1 Time", false}, {48, "Decay1 Level", false},
    {49, "Decay2 Time", false}, {50, "Decay2 Level", false}, {51, "Release Time", false}, {53, "Hold Time", false},
    {54, "Initial Level", false}, {55, "1st Time", false}, {56, "1st Level", false}, {57, "2nd Time", false},
    {58, "2nd Level", false}, {59, "3rd Time", false}, {60, "3rd Level", false}, {61, "Release Time", false},
    {62, "Release Level", false}, {63, "Hold Time", false}, {64, "Initial Level", false}, {65, "1st Time", false},
    {66, "1st Level", false}, {67, "2nd Time", false}, {68, "2nd Level", false}, {69, "3rd Time", false},
    {70, "3rd Level", false}, {71, "Release Time", false}, {72, "Release Level", false},
};
// 53 rows
const std::vector<ElementBuildersRow> UniversalRows = {
    {0, "Volume", false}, {1, "Pan", false}, {2, "Note Shift", false}, {3, "Tuning", false},
    {4, "Key On Delay", false}, {5, "Note", false}, {6, "Depth", false}, {7, "Type", false},
    {8, "Gain", false}, {9, "Cutoff", false}, {10, "Resonance", false}, {12, "Sens", false},
    {13, "Offset", false}, {14, "Cutoff", false}, {15, "Resonance", false}, {16, "Sens", false},
    {35, "Wave", false}, {36, "Frequency", false}, {37, "Delay Time", false}, {38, "Fade Time", false},
    {39, "Amplitude", false}, {40, "Pitch", false}, {41, "Filter", false}, {42, "Key On Sync.", false},
    {44, "Initial Level", false}, {45, "Attack Time", false}, {46, "Attack Level", false}, {47, "Decay1 Time", false},
    {48, "Decay1 Level", false}, {49, "Decay2 Time", false}, {50, "Decay2 Level", false}, {51, "Release Time", false},
    {52, "Half Damper Time", false}, {53, "Hold Time", false}, {54, "Initial Level", false}, {55, "1st Time", false},
    {56, "1st Level", false}, {57, "2nd Time", false}, {58, "2nd Level", false}, {59, "3rd Time", false},
    {60, "3rd Level", false}, {61, "Release Time", false}, {62, "Release Level", false}, {63, "Hold Time", false},
    {64, "Initial Level", false}, {65, "1st Time", false}, {66, "1st Level", false}, {67, "2nd Time", false},
    {68, "2nd Level", false}, {69, "3rd Time", false}, {70, "3rd Level", false}, {71, "Release Time", false},
    {72, "Release Level", false},
};
// 54 rows
const std::vector<ElementBuildersRow> DrumRows = {
    {0, "Volume", false}, {1, "Pan", false}, {2, "Coarse Tune", false}, {3, "Tuning", false},
    {5, "Note", false}, {6, "Depth", false}, {7, "Type", false}, {8, "Gain", false},
    {9, "Cutoff", false}, {10, "Resonance", false}, {12, "Sens", false}, {14, "Cutoff", true},
    {15, "Resonance", true}, {35, "Wave", true}, {36, "Frequency", false}, {37, "Delay Time", false},
    {38, "Fade Time", false}, {39, "Amplitude", false}, {40, "Pitch", false}, {41, "Filter", false},
    {42, "Key On Sync.", true}, {43, "Hold Time", false}, {44, "Initial Level", false}, {45, "Attack Time", false},
    {46, "Attack Level", false}, {47, "Decay1 Time", false}, {48, "Decay1 Level", false}, {49, "Decay2 Time", false},
    {50, "Decay2 Level", false}, {51, "Release Time", false}, {53, "Hold Time", false}, {54, "Initial Level", false},
    {55, "1st Time", false}, {56, "1st Level", false}, {57, "2nd Time", false}, {58, "2nd Level", false},
    {59, "3rd Time", false}, {60, "3rd Level", false}, {61, "Release Time", false}, {62, "Release Level", false},
    {63, "Hold Time", false}, {64, "Initial Level", false}, {65, "1st Time", false}, {66, "1st Level", false},
    {67, "2nd Time", false}, {68, "2nd Level", false}, {69, "3rd Time", false}, {70, "3rd Level", false},
    {71, "Release Time", false}, {72, "Release Level", false}, {73, "Reverb Send", false}, {74, "Alternate Group", false},
    {75, "Receive Key Off", false}, {76, "Assign Mode", false},
};

VSF::IOSTREAM_FACTORY &noStreams()
{
    return VsfParts::StreamFactory::Empty::instance();
}

// A node whose every cell holds a marker the builders must leave alone
// where they build nothing.
struct MarkedNode {
    VoiceTree::Element node;
    std::shared_ptr<ParameterFacade> marker = std::make_shared<ParameterFacade>();
    MarkedNode()
    {
        for (int id = 0; id <= VsfParameterId::Element::Last; ++id)
            node.cell(id) = marker;
    }
    int built() const
    {
        int count = 0;
        for (int id = 0; id <= VsfParameterId::Element::Last; ++id)
            count += node.cell(id) != marker && node.cell(id) != nullptr;
        return count;
    }
};

void expectRows(const MarkedNode &marked, const std::vector<ElementBuildersRow> &rows, bool userWave)
{
    std::map<int, const ElementBuildersRow *> byId;
    for (const ElementBuildersRow &row : rows) {
        if (userWave || !row.userOnly)
            byId[row.id] = &row;
    }
    for (int id = 0; id <= VsfParameterId::Element::Last; ++id) {
        SCOPED_TRACE(testing::Message() << "identifier " << id);
        const auto &cell = marked.node.cell(id);
        const auto found = byId.find(id);
        if (found == byId.end()) {
            EXPECT_EQ(cell, marked.marker);
            continue;
        }
        ASSERT_TRUE(cell);
        ASSERT_NE(cell, marked.marker);
        EXPECT_EQ(cell->name(), QString::fromLatin1(found->second->name));
        EXPECT_TRUE(cell->isEditable());
    }
}

// Debug messages written while it lives.
class MessageLog {
public:
    MessageLog() { m_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    static std::vector<QString> &messages()
    {
        static std::vector<QString> list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg)
            messages().push_back(text);
    }
    QtMessageHandler m_previous = nullptr;
};

template <class V>
void setPresetWave(V &voice, std::int32_t element)
{
    auto &osc = voice.ElementOscBlock(element);
    osc.presetWaveformProduct.present = true;
    osc.presetWaveformProduct.text = "Arvena";
}

class ElementBuilders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

} // namespace

TEST_F(ElementBuilders, UniversalBuildsItsRowsForEveryElement)
{
    for (const bool preset : {false, true}) {
        SCOPED_TRACE(preset ? "preset wave" : "user wave");
        VSF::VOICEDATA_UNIVERSAL voice(noStreams());
        voice.ElementOscBlock(2);
        if (preset)
            setPresetWave(voice, 2);
        MarkedNode marked;
        EXPECT_EQ(VoiceTraits::Type<ContentId::VOICE>::buildElement(&voice, 2, &marked.node, ""), &marked.node);
        EXPECT_EQ(marked.built(), 53);
        expectRows(marked, UniversalRows, true);
    }
}

TEST_F(ElementBuilders, LegacyBuildsFewerRowsForAPresetWave)
{
    struct Case {
        const char *what;
        int oscillator;  // 0 user wave, 1 preset wave, 2 none
        int count;
    };
    for (const Case &c : {Case{"user wave", 0, 51}, Case{"preset wave", 1, 46}, Case{"no oscillator", 2, 46}}) {
        SCOPED_TRACE(c.what);
        VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(noStreams());
        voice.ElementOscBlock(0);
        if (c.oscillator == 2)
            voice.GetpVcCmn()->GetpVcElm(0)->Composition().DeleteOscBlock();
        if (c.oscillator == 1)
            setPresetWave(voice, 0);
        MarkedNode marked;
        EXPECT_EQ(VoiceTraits::Type<ContentId::PRESETVOICE>::buildElement(&voice, 0, &marked.node, ""), &marked.node);
        EXPECT_EQ(marked.built(), c.count);
        expectRows(marked, LegacyRows, c.oscillator == 0);
    }
}

TEST_F(ElementBuilders, DrumBuildsFewerRowsForAPresetWaveInBothKinds)
{
    for (const bool editable : {false, true}) {
        for (const bool preset : {false, true}) {
            SCOPED_TRACE(testing::Message() << (editable ? "editable" : "plain") << (preset ? ", preset" : ", user"));
            std::unique_ptr<VSF::VOICEDATA_DRUM_KIT> voice;
            if (editable)
                voice = std::make_unique<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(noStreams());
            else
                voice = std::make_unique<VSF::VOICEDATA_DRUM_KIT>(noStreams());
            voice->ElementOscBlock(36);
            if (preset)
                setPresetWave(*voice, 36);
            MarkedNode marked;
            VoiceTree::Element *built =
                editable ? VoiceTraits::Type<ContentId::PRESETDRUM>::buildElement(
                               static_cast<VSF::VOICEDATA_DRUM_KIT_EDITABLE *>(voice.get()), 36, &marked.node, "")
                         : VoiceTraits::Type<ContentId::DRUM>::buildElement(voice.get(), 36, &marked.node, "");
            EXPECT_EQ(built, &marked.node);
            EXPECT_EQ(marked.built(), preset ? 50 : 54);
            expectRows(marked, DrumRows, !preset);
        }
    }
}

TEST_F(ElementBuilders, NothingIsBuiltWithoutVoiceNodeOrElement)
{
    VSF::VOICEDATA_UNIVERSAL universal(noStreams());
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE legacy(noStreams());
    VSF::VOICEDATA_DRUM_KIT drum(noStreams());
    MarkedNode marked;
    EXPECT_EQ(VoiceTraits::Normal::buildUniversalElement(nullptr, 0, &marked.node, ""), nullptr);
    EXPECT_EQ(VoiceTraits::Normal::buildUniversalElement(&universal, 0, &marked.node, ""), nullptr);
    EXPECT_FALSE(universal.HasVoiceCommon());
    universal.ElementOscBlock(0);
    EXPECT_EQ(VoiceTraits::Normal::buildUniversalElement(&universal, 0, nullptr, ""), nullptr);
    EXPECT_EQ(VoiceTraits::Normal::buildUniversalElement(&universal, 1, &marked.node, ""), nullptr);
    EXPECT_EQ(VoiceTraits::Normal::buildUniversalElement(&universal, 0xFFFFFFFFu, &marked.node, ""), nullptr);
    EXPECT_EQ(VoiceTraits::Normal::buildLegacyEditableElement(&legacy, 0, &marked.node, ""), nullptr);
    EXPECT_EQ(VoiceTraits::Drum::buildElement(&drum, 5, &marked.node, ""), nullptr);
    EXPECT_EQ(marked.built(), 0);
}

TEST_F(ElementBuilders, ParametersBindTheirOwnValues)
{
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE legacy(noStreams());
    legacy.ElementOscBlock(0);
    MarkedNode marked;
    ASSERT_TRUE(VoiceTraits::Normal::buildLegacyEditableElement(&legacy, 0, &marked.node, ""));
    auto *element = dynamic_cast<VSF::VOICE_ELEMENT_EKB_LEGACY *>(legacy.GetpVcCmn()->GetpVcElm(0));
    ASSERT_NE(element, nullptr);
    auto &pit = element->EditPitBlock();
    auto &flt = element->EditFltBlock();
    const auto scalingNote = pit.pitchScalingCenterNote;
    marked.node.cell(5)->setValue(72);
    EXPECT_EQ(static_cast<int>(pit.EGRateScalingCenterNote), 72);
    EXPECT_EQ(pit.pitchScalingCenterNote, scalingNote);
    const double gain = flt.dcfGain;
    marked.node.cell(8)->setValue(100);
    EXPECT_DOUBLE_EQ(flt.dcfOutputLevel, 18.0);
    EXPECT_DOUBLE_EQ(flt.dcfGain, gain);
    marked.node.cell(62)->setValue(-3);
    EXPECT_DOUBLE_EQ(pit.pegReleaseLevel, -72.0);
    marked.node.cell(61)->setValue(30);
    EXPECT_DOUBLE_EQ(pit.pegReleaseRate, 0.7);
    marked.node.cell(1)->setText(QStringLiteral("L4"));
    EXPECT_DOUBLE_EQ(element->GetData().pan, -0.4);
    marked.node.cell(36)->setValue(10);
    EXPECT_DOUBLE_EQ(element->EditLfoBlock().frequency, 2.0);

    VSF::VOICEDATA_UNIVERSAL universal(noStreams());
    universal.ElementOscBlock(0);
    universal.GetpVcCmn()->GetpVcElm(0)->Composition().DeleteFltBlock();
    ASSERT_FALSE(universal.GetpVcCmn()->GetpVcElm(0)->Composition().HasBlock(VSF::BLOCK_KIND::FLT));
    MarkedNode fresh;
    ASSERT_TRUE(VoiceTraits::Normal::buildUniversalElement(&universal, 0, &fresh.node, ""));
    ASSERT_TRUE(universal.GetpVcCmn()->GetpVcElm(0)->Composition().HasBlock(VSF::BLOCK_KIND::FLT));
    auto &uflt = universal.ElementFltBlock(0);
    fresh.node.cell(7)->setText(QStringLiteral("BPF"));
    EXPECT_EQ(static_cast<int>(uflt.filterType), 5);
    fresh.node.cell(71)->setValue(30);
    EXPECT_DOUBLE_EQ(uflt.releaseTime, 0.3);
    fresh.node.cell(15)->setValue(-40);
    EXPECT_EQ(uflt.resonanceVelSens, -40);
    auto &upit = universal.ElementPitBlock(0);
    fresh.node.cell(62)->setValue(2);
    EXPECT_DOUBLE_EQ(upit.releaseLevel, 48.0);
    fresh.node.cell(61)->setValue(29);
    EXPECT_DOUBLE_EQ(upit.releaseTime, 0.29);
    EXPECT_EQ(fresh.node.cell(61)->value(), 29);
    fresh.node.cell(16)->setValue(25);
    EXPECT_EQ(upit.pitchVelSens, 50);

    VSF::VOICEDATA_DRUM_KIT drum(noStreams());
    drum.ElementOscBlock(40);
    MarkedNode kit;
    ASSERT_TRUE(VoiceTraits::Drum::buildElement(&drum, 40, &kit.node, ""));
    auto &record = static_cast<VSF::UVF_VOICE_ELEMENT_DRUM_KIT &>(drum.GetpVcCmn()->GetpVcElm(40)->GetData());
    EXPECT_EQ(kit.node.cell(2)->value(), 0);
    kit.node.cell(2)->setValue(-24);
    EXPECT_EQ(record.drumSetup.pitchCoarse, 40);
    kit.node.cell(74)->setText(QStringLiteral("5"));
    EXPECT_EQ(record.drumSetup.alternateGroup, 5);
    EXPECT_EQ(kit.node.cell(76)->text(), QStringLiteral("Multi"));
    EXPECT_EQ(kit.node.cell(73)->init(), 127);
    kit.node.cell(43)->setValue(3);
    EXPECT_EQ(drum.ElementAmpBlock(40).initialHoldTime, 150);
    kit.node.cell(6)->setText(QStringLiteral("50"));
    EXPECT_EQ(drum.ElementPitBlock(40).EGDepth, 50);
}

TEST_F(ElementBuilders, ABankedFilterTypeSettlesToTheMostUsedGenericType)
{
    struct Case {
        const char *what;
        std::vector<int> bankTypes;  // -1: a bank without a filter block
        bool banked;
        int expected;
    };
    // Chip types 3 and 8 are generic 3, 1 and 6 generic 1; a new block is 0.
    const std::vector<Case> cases = {
        {"two of three", {3, 8, 6}, true, 3},
        {"a tie goes to the lower", {6, 3}, true, 1},
        {"no bank", {}, true, 0},
        {"a bank given a filter block", {-1, -1, 3}, true, 0},
        {"not banked: kept", {3, 3}, false, 9},
    };
    for (const bool drum : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (drum ? "drum: " : "legacy: ") << c.what);
            VSF::VOICEDATA_EKB_LEGACY_EDITABLE legacy(noStreams());
            VSF::VOICEDATA_DRUM_KIT_EDITABLE kit(noStreams());
            VSF::VOICEDATA &voice = drum ? static_cast<VSF::VOICEDATA &>(kit) : legacy;
            const std::int32_t number = drum ? 36 : 0;
            if (drum)
                kit.ElementOscBlock(number);
            else
                legacy.ElementOscBlock(number);
            VSF::VOICE_ELEMENT &element = *voice.GetpVcCmn()->GetpVcElm(number);
            for (std::size_t b = 0; b < c.bankTypes.size(); ++b) {
                VSF::BLOCK_COMPOSITION &composition = element.GetpElmBnk(static_cast<unsigned>(b))->Composition();
                if (c.bankTypes[b] < 0)
                    continue;
                composition.CreateFltBlock();
                auto &filter = composition.GetBlock(VSF::BLOCK_KIND::FLT)->Record();
                dynamic_cast<VSF::UVF_FILTER_BLOCK_RB<VSF::EKB_LEGACY_TYPE> *>(&filter)
                    ? void(dynamic_cast<VSF::UVF_FILTER_BLOCK_RB<VSF::EKB_LEGACY_TYPE> &>(filter).dcfFilterType =
                               static_cast<VSF::UVF_FILTER_TYPE>(c.bankTypes[b]))
                    : void(dynamic_cast<VSF::UVF_FILTER_BLOCK_DRUM_KIT &>(filter).dcfFilterType =
                               static_cast<VSF::UVF_FILTER_TYPE>(c.bankTypes[b]));
            }
            element.GetData().filterBankEnable = c.banked ? 1 : 0;
            MarkedNode marked;
            MessageLog log;
            MessageLog::messages().clear();
            if (!c.banked) {
                // The element's own filter type, kept as stored.
                if (drum)
                    dynamic_cast<VSF::VOICE_ELEMENT_DRUM_KIT &>(element).EditFltBlock().dcfFilterType =
                        static_cast<VSF::UVF_FILTER_TYPE>(9);
                else
                    dynamic_cast<VSF::VOICE_ELEMENT_EKB_LEGACY &>(element).EditFltBlock().dcfFilterType =
                        static_cast<VSF::UVF_FILTER_TYPE>(9);
            }
            if (drum)
                ASSERT_TRUE(VoiceTraits::Drum::buildElement(&kit, number, &marked.node, ""));
            else
                ASSERT_TRUE(VoiceTraits::Normal::buildLegacyEditableElement(&legacy, number, &marked.node, ""));
            const int stored = drum ? static_cast<int>(
                                          dynamic_cast<VSF::VOICE_ELEMENT_DRUM_KIT &>(element).EditFltBlock().dcfFilterType)
                                    : static_cast<int>(
                                          dynamic_cast<VSF::VOICE_ELEMENT_EKB_LEGACY &>(element).EditFltBlock().dcfFilterType);
            EXPECT_EQ(stored, c.expected);
            std::size_t settled = 0;
            for (const QString &message : MessageLog::messages())
                settled += message.startsWith(QStringLiteral("Element:"));
            EXPECT_EQ(settled, c.banked ? 1u : 0u);
            for (std::size_t b = 0; b < c.bankTypes.size(); ++b) {
                EXPECT_TRUE(element.GetpElmBnk(static_cast<unsigned>(b))->Composition().HasBlock(VSF::BLOCK_KIND::FLT));
            }
        }
    }
}

TEST_F(ElementBuilders, TheDrumWaveWritesThreeLfosAndResendsOnce)
{
    TestSupport::RecordingOpenVoice preview;
    VSF::VOICEDATA_DRUM_KIT drum(noStreams());
    auto &lfo = drum.ElementLfoBlock(36);
    lfo.amWaveType = VSF::LFO_WAVE_SQU;
    lfo.pmWaveType = VSF::LFO_WAVE_SAW;
    lfo.fmWaveType = VSF::LFO_WAVE_SAW;
    const auto wave = VoiceTraits::Factory::makeLfoWave(lfo);
    EXPECT_EQ(wave->name(), QStringLiteral("Wave"));
    EXPECT_EQ(wave->value(), 2);
    EXPECT_EQ(wave->text(), QStringLiteral("Square"));

    wave->setValue(1);
    EXPECT_EQ(lfo.amWaveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(lfo.pmWaveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(lfo.fmWaveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(preview.resends, 1);

    // Only the amplitude LFO differs: still one resend.
    lfo.amWaveType = VSF::LFO_WAVE_SAW;
    wave->setValue(1);
    EXPECT_EQ(lfo.amWaveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(preview.resends, 2);

    // Only the pitch LFO differs, while the shown wave is already 1.
    lfo.pmWaveType = VSF::LFO_WAVE_SQU;
    wave->setValue(1);
    EXPECT_EQ(lfo.pmWaveType, VSF::LFO_WAVE_TRI);
    EXPECT_EQ(preview.resends, 3);

    // Nothing differs: nothing is written or sent.
    wave->setValue(1);
    EXPECT_EQ(preview.resends, 3);
}

TEST_F(ElementBuilders, ElementChangesResendTheVoice)
{
    TestSupport::RecordingOpenVoice preview;
    VSF::VOICEDATA_UNIVERSAL voice(noStreams());
    voice.ElementOscBlock(0);
    MarkedNode marked;
    ASSERT_TRUE(VoiceTraits::Normal::buildUniversalElement(&voice, 0, &marked.node, ""));
    marked.node.cell(0)->setValue(50);
    EXPECT_EQ(preview.resends, 1);
    marked.node.cell(0)->setValue(50);
    EXPECT_EQ(preview.resends, 1);
    EXPECT_TRUE(preview.sent.empty());
}

TEST(RangeString, BankNameRanges)
{
    EXPECT_EQ(toRangeString(QStringLiteral("C-2"), QStringLiteral("G8"), "[", "]", " - "), "[C-2 - G8]");
    EXPECT_EQ(toRangeString(QString(), QString(), "[", "]", " - "), "[ - ]");
    EXPECT_EQ(toRangeString(QStringLiteral("1"), QStringLiteral("127"), "(", ")", ".."), "(1..127)");
}
