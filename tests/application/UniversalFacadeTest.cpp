// The facade over the universal voice type: the bare values the voice
// editor gives its element and blocks (the named fields change, every other
// field keeps its constructor value, and the element, trigger and pan
// records stay as they are without the "Unknown Block" warning), and the
// new voices the pack model and the pack compiler make once the type is
// registered.

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <sstream>

using namespace Application;

namespace {

std::vector<std::string> warnings;

void Collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    warnings.push_back(message.toStdString());
}

template <class R>
R Bare()
{
    R record;
    VsfFacade::Bare::init(record);
    return record;
}

}  // namespace

TEST(UniversalBareValues, NamedFieldsChangeAndTheRestKeepTheirValues)
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);

    EXPECT_TRUE(Bare<VSF::UVF_VOICE_ELEMENT_UNIVERSAL>() == VSF::UVF_VOICE_ELEMENT_UNIVERSAL());
    EXPECT_TRUE(Bare<VSF::UVF_TRIGGER_BLOCK_UNIVERSAL>() == VSF::UVF_TRIGGER_BLOCK_UNIVERSAL());
    EXPECT_TRUE(Bare<VSF::UVF_PAN_BLOCK_UNIVERSAL>() == VSF::UVF_PAN_BLOCK_UNIVERSAL());

    VSF::UVF_OSCILLATOR_BLOCK_UNIVERSAL osc;
    osc.releaseOnlyAEG = 1;
    EXPECT_TRUE(Bare<VSF::UVF_OSCILLATOR_BLOCK_UNIVERSAL>() == osc);

    VSF::UVF_LFO_BLOCK_UNIVERSAL lfo;
    lfo.waveType = VSF::LFO_WAVE_TRI;
    lfo.frequency = 5.0;
    EXPECT_TRUE(Bare<VSF::UVF_LFO_BLOCK_UNIVERSAL>() == lfo);

    VSF::UVF_PITCH_BLOCK_UNIVERSAL pitch;
    pitch.holdTime = 0.0;
    pitch.attackTime = pitch.decay1Time = pitch.decay2Time = pitch.releaseTime = 0.8;
    pitch.egDepth = 100;
    EXPECT_TRUE(Bare<VSF::UVF_PITCH_BLOCK_UNIVERSAL>() == pitch);

    const auto amp = Bare<VSF::UVF_AMPLITUDE_BLOCK_UNIVERSAL>();
    EXPECT_EQ(amp.levelVelSens, 50);
    EXPECT_EQ(amp.levelVelSensCurve, 3);
    EXPECT_EQ(amp.attackTime, 0.0);
    EXPECT_EQ(amp.releaseTime, 0.5);
    EXPECT_EQ(amp.halfDamperTime, 0.3);
    EXPECT_EQ(amp.initialLevel, -96.0);
    EXPECT_EQ(amp.levelScalingTable.kind, VSF::UVF_TABLE::KIND_DATA);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(amp.levelScalingTable.Data(i), 127) << i;
    EXPECT_EQ(amp.level, 0.0);

    const auto filter = Bare<VSF::UVF_FILTER_BLOCK_UNIVERSAL>();
    EXPECT_EQ(filter.filterType, 1);
    EXPECT_EQ(filter.holdTime, 0.0);
    EXPECT_EQ(filter.releaseTime, 0.8);
    EXPECT_EQ(filter.egDepth, 100);
    EXPECT_EQ(filter.cutoffFrequency, 14000.0);  // kept
    EXPECT_EQ(filter.gain, 0.0);

    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.empty());
}

TEST(UniversalFacade, NewVoicesAreUniversalOnceTheTypeIsRegistered)
{
    VSF::RegisterUniversalVoiceType();
    const auto created = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, VsfFacade::VoiceNumber{0, 112, 5}, 3);
    ASSERT_TRUE(created);
    const auto *universal = dynamic_cast<const VSF::VOICEDATA_UNIVERSAL *>(created.get());
    ASSERT_NE(universal, nullptr);
    EXPECT_EQ(universal->GetpVcCmn()->VoiceElementCount(), 8u);  // whatever count is asked
    EXPECT_EQ(created->Information().voiceLsb, 112);

    const auto anonymous = VsfFacade::Anonymous::create(VsfParts::StreamFactory::Empty::instance());
    ASSERT_TRUE(anonymous);
    ASSERT_NE(dynamic_cast<const VSF::VOICEDATA_UNIVERSAL *>(anonymous.get()), nullptr);
    for (std::int32_t e = 0; e < 8; ++e)
        EXPECT_EQ(anonymous->GetWaveformNumElementOscBlock(e), e);
    VSF::UVF_BINARY_SETTING setting;
    std::ostringstream out;
    const unsigned size = anonymous->GetBinByteSize(setting);
    EXPECT_GT(size, 0u);
    EXPECT_EQ(anonymous->MakeBin(out, setting), size);
    VSF::VOICE_TYPE_REGISTRY::Unregister(VSF::FACTORY::UNIVERSAL_TYPE_TEXT, VSF::VOICE_TYPE_REGISTRY::EDITABLE::ANY);
}

// A voice reads its texts back byte for byte, ASCII or not (element names
// and values are converted on a short path for ASCII and by the codec else).
TEST(UniversalFacade, OpenedVoicesKeepTheirNamesAsciiOrNot)
{
    VSF::RegisterUniversalVoiceType();
    for (const std::string &name : {std::string("Grand Piano"), std::string("Fl\xc3\xbcgel \xe2\x99\xaf"),
                                   std::string("A name longer than a short string holds")}) {
        auto voice = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, VsfFacade::VoiceNumber{0, 112, 5}, 1);
        ASSERT_TRUE(voice);
        voice->Information().voiceName = name;
        std::stringstream file;
        voice->Output(file);
        file.seekg(0);
        const auto opened = VsfFacade::Uneditable::open(file);
        ASSERT_TRUE(opened) << name;
        EXPECT_EQ(opened->Information().voiceName, name);
    }
    VSF::VOICE_TYPE_REGISTRY::Unregister(VSF::FACTORY::UNIVERSAL_TYPE_TEXT, VSF::VOICE_TYPE_REGISTRY::EDITABLE::ANY);
}
