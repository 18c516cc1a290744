// The organ-flute and articulation voices as the application sees them
// once it has started: a stored file of each answers its voice type (words
// 5 and 6) and is stored as a normal voice that is not editable; the model
// check finds and maps their oscillators' preset waveforms; the editor has
// no bare values and no new voice of either type.

#include "foundation/Core/ContentId.h"
#include "foundation/Core/ContentTraits.h"
#include "Application/Voice/VoiceKeywords.h"
#include "Application/Voice/VoiceTraits.h"
#include "Application/Voice/VsfCompatibility.h"
#include "Application/Voice/VsfFacade.h"
#include "Application/Voice/VsfStreams.h"
#include "vsf/voice_derived/organ_flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice_derived/xa/vsf_vcedata_xa.h"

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

class OrganFluteAndXaWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }
};

}  // namespace

TEST_F(OrganFluteAndXaWiring, StoredFilesAnswerTheirTypeAndAreNotEditable)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<VSF::VOICEDATA>()> make;
        const std::type_info &voiceClass;
        int type;
        const char *text;
    };
    const Case cases[] = {
        {"organ flute", [] { return std::unique_ptr<VSF::VOICEDATA>(twoElementVoice<VSF::VOICEDATA_ORGAN_FLUTE>()); },
         typeid(VSF::VOICEDATA_ORGAN_FLUTE), 5, "organ"},
        {"articulation voice", [] { return std::unique_ptr<VSF::VOICEDATA>(twoElementVoice<VSF::VOICEDATA_XA>()); },
         typeid(VSF::VOICEDATA_XA), 6, "xa"},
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

TEST_F(OrganFluteAndXaWiring, TheModelCheckFindsTheirPresetWaveforms)
{
    {
        SCOPED_TRACE("organ flute");
        checkPresetReferences<VSF::VOICEDATA_ORGAN_FLUTE>();
    }
    {
        SCOPED_TRACE("articulation voice");
        checkPresetReferences<VSF::VOICEDATA_XA>();
    }
}

TEST_F(OrganFluteAndXaWiring, NoBareValuesAndNoNewVoices)
{
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    VSF::UVF_VOICE_ELEMENT_ORGAN_FLUTE organ;
    organ.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(organ));
    VSF::UVF_VOICE_ELEMENT_XA xa;
    xa.triggerBankEnable = 1;
    VsfFacade::Bare::init(static_cast<VSF::UVF_VOICE_ELEMENT &>(xa));
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Unknown Block", "Unknown Block"}));
    EXPECT_EQ(organ.triggerBankEnable, 1) << "left as it was";
    EXPECT_EQ(xa.triggerBankEnable, 1);

    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_ORGAN_FLUTE, {63, 2, 0}, 8));
    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_XA_PHRASE, {63, 2, 0}, 8));
}
