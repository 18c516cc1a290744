// The organ-instrument absolute and natural-piano voices as the application
// sees them once it has started: a stored file of each answers its voice
// type (words 8 and 4) and is stored as a normal voice that is not
// editable; the model check finds their oscillators' preset waveforms; the
// editor has no bare values and no new voice of either type.

#include "foundation/Core/ContentId.h"
#include "foundation/Core/ContentTraits.h"
#include "Application/Voice/VoiceKeywords.h"
#include "Application/Voice/VoiceTraits.h"
#include "Application/Voice/VsfCompatibility.h"
#include "Application/Voice/VsfFacade.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_derived/natural_piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice_derived/ox_absolute_voice/vsf_vcedata_ox_absolute_voice.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Application;

namespace {

std::vector<std::string> &warnings()
{
    static std::vector<std::string> all;
    return all;
}

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    warnings().push_back(message.toStdString());
}

template <class V>
std::unique_ptr<V> twoElementVoice()
{
    auto voice = std::make_unique<V>(VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 2; ++e)
        voice->ElementOscBlock(e).waveformNum = e;
    return voice;
}

VSF::UVF_TEXT_AND_NUMBER reference(const std::string &product, std::uint32_t number)
{
    VSF::UVF_TEXT_AND_NUMBER r;
    r.text = product;
    r.number = number;
    r.present = true;
    return r;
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

class PianoAndOxWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

}  // namespace

TEST_F(PianoAndOxWiring, StoredFilesAnswerTheirTypeAndAreNotEditable)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<VSF::VOICEDATA>()> make;
        const std::type_info &voiceClass;
        int type;
        const char *text;
    };
    const Case cases[] = {
        {"absolute voice", [] { return std::unique_ptr<VSF::VOICEDATA>(twoElementVoice<VSF::VOICEDATA_OX_ABSOLUTE_VOICE>()); },
         typeid(VSF::VOICEDATA_OX_ABSOLUTE_VOICE), 8, "ox"},
        {"natural piano", [] { return std::unique_ptr<VSF::VOICEDATA>(twoElementVoice<VSF::VOICEDATA_NATURAL_PIANO>()); },
         typeid(VSF::VOICEDATA_NATURAL_PIANO), 4, "natural"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = c.make();
        std::ostringstream file;
        made->Output(file);
        std::istringstream in(file.str());
        const auto read = VsfFacade::Uneditable::open(in);
        ASSERT_TRUE(read);
        EXPECT_EQ(typeid(*read), c.voiceClass);
        EXPECT_EQ(VoiceTraits::toVoiceType(*read), c.type);
        EXPECT_EQ(VoiceTraits::toContentType(*read), ContentId::VOICE);
        EXPECT_EQ(VoiceTraits::toString(c.type), c.text);
        const std::string keywords = ContentTraits::Unofficial::encode(*read);
        EXPECT_NE(keywords.find(c.text), std::string::npos);
        EXPECT_FALSE(ContentTraits::Unofficial::isEditableVoice(keywords));
    }
}

TEST_F(PianoAndOxWiring, TheModelCheckFindsTheirPresetWaveforms)
{
    {
        SCOPED_TRACE("absolute voice");
        checkPresetReferences<VSF::VOICEDATA_OX_ABSOLUTE_VOICE>();
    }
    {
        SCOPED_TRACE("natural piano");
        checkPresetReferences<VSF::VOICEDATA_NATURAL_PIANO>();
    }
}

TEST_F(PianoAndOxWiring, NoBareValuesAndNoNewVoices)
{
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    VSF::UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE ox;
    ox.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(ox));
    VSF::UVF_VOICE_ELEMENT_NATURAL_PIANO piano;
    piano.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(piano));
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Unknown Block", "Unknown Block"}));
    EXPECT_EQ(ox.triggerBankEnable, 1) << "left as it was";
    EXPECT_EQ(piano.triggerBankEnable, 1);

    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_OX_ABSOLUTE_VOICE, {63, 2, 0}, 8));
    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_NATURAL_PIANO, {63, 2, 0}, 8));
}
