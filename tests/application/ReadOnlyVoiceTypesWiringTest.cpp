// The organ-flute, articulation, organ-instrument absolute and natural-piano
// voices as the application sees them once it has started: a stored file of
// each answers its voice type (words 5, 6, 8 and 4) and is stored as a
// normal voice that is not editable; the model check finds and maps their
// oscillators' preset waveforms; the editor has no bare values and no new
// voice of any of these types.

#include "foundation/core/ContentId.h"
#include "foundation/core/ContentTraits.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "application/support/WiringVoices.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>
#include "common/DynamicType.h"

using namespace Application;
using VoiceTest::reference;
using VoiceTest::twoElementVoice;

namespace {

template <class V>
std::unique_ptr<VSF::VOICEDATA> storedVoice()
{
    return twoElementVoice<V>();
}

template <class V>
void checkPresetReferences()
{
    auto voice = twoElementVoice<V>();
    voice->ElementOscBlock(0).presetWaveformProduct = reference("Corvik5", 1);
    EXPECT_EQ(VsfFacade::getWaveformProducts(*voice), (std::set<std::string>{"Corvik5"}));
    VsfFacade::careAboutPresetWaveform(*voice, "Arvena");
    EXPECT_EQ(voice->ElementOscBlock(0).presetWaveformProduct, reference("Arvena", 4927));
}

template <class ELEMENT>
void checkNoBareValues()
{
    const VoiceTest::QtMessages messages;
    ELEMENT element;
    element.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(element));
    EXPECT_EQ(VoiceTest::texts(messages), (std::vector<std::string>{"Unknown Block"}));
    EXPECT_EQ(element.triggerBankEnable, 1) << "left as it was";
}

struct VoiceTypeCase {
    const char *name;
    std::unique_ptr<VSF::VOICEDATA> (*make)();
    const std::type_info &voiceClass;
    VSF::UVF_VOICE_TYPE type;
    int word;
    const char *text;
    void (*presetReferences)();
    void (*bareValues)();
};

const VoiceTypeCase cases[] = {
    {"organ flute", storedVoice<VSF::VOICEDATA_ORGAN_FLUTE>, typeid(VSF::VOICEDATA_ORGAN_FLUTE),
     VSF::VOICE_TYPE_ORGAN_FLUTE, 5, "organ", checkPresetReferences<VSF::VOICEDATA_ORGAN_FLUTE>,
     checkNoBareValues<VSF::UVF_VOICE_ELEMENT_ORGAN_FLUTE>},
    {"articulation voice", storedVoice<VSF::VOICEDATA_XA>, typeid(VSF::VOICEDATA_XA), VSF::VOICE_TYPE_XA_PHRASE, 6,
     "xa", checkPresetReferences<VSF::VOICEDATA_XA>, checkNoBareValues<VSF::UVF_VOICE_ELEMENT_XA>},
    {"absolute voice", storedVoice<VSF::VOICEDATA_OX_ABSOLUTE_VOICE>, typeid(VSF::VOICEDATA_OX_ABSOLUTE_VOICE),
     VSF::VOICE_TYPE_OX_ABSOLUTE_VOICE, 8, "ox", checkPresetReferences<VSF::VOICEDATA_OX_ABSOLUTE_VOICE>,
     checkNoBareValues<VSF::UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE>},
    {"natural piano", storedVoice<VSF::VOICEDATA_NATURAL_PIANO>, typeid(VSF::VOICEDATA_NATURAL_PIANO),
     VSF::VOICE_TYPE_NATURAL_PIANO, 4, "natural", checkPresetReferences<VSF::VOICEDATA_NATURAL_PIANO>,
     checkNoBareValues<VSF::UVF_VOICE_ELEMENT_NATURAL_PIANO>},
};

class ReadOnlyVoiceTypesWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

}  // namespace

TEST_F(ReadOnlyVoiceTypesWiring, StoredFilesAnswerTheirTypeAndAreNotEditable)
{
    for (const VoiceTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = c.make();
        std::ostringstream file;
        made->Output(file);
        std::istringstream in(file.str());
        const auto read = VsfFacade::Uneditable::open(in);
        ASSERT_TRUE(read);
        EXPECT_EQ(TestSupport::dynamicType(*read), c.voiceClass);
        EXPECT_EQ(VoiceTraits::toVoiceType(*read), c.word);
        EXPECT_EQ(VoiceTraits::toContentType(*read), ContentId::VOICE);
        EXPECT_EQ(VoiceTraits::toString(c.word), c.text);
        const std::string keywords = ContentTraits::Unofficial::encode(*read);
        EXPECT_NE(keywords.find(c.text), std::string::npos);
        EXPECT_FALSE(ContentTraits::Unofficial::isEditableVoice(keywords));
    }
}

TEST_F(ReadOnlyVoiceTypesWiring, TheModelCheckFindsTheirPresetWaveforms)
{
    for (const VoiceTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.presetReferences();
    }
}

TEST_F(ReadOnlyVoiceTypesWiring, NoBareValuesAndNoNewVoices)
{
    for (const VoiceTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.bareValues();
        EXPECT_FALSE(VsfFacade::Uneditable::create(c.type, {63, 2, 0}, 8));
    }
}
