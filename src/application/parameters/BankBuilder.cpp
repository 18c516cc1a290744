// The eleven parameters of one keybank of an element's waveform.

#include "ElementBuilders.h"
#include "application/parameters/traits/CommonTraits.h"
#include "application/parameters/traits/ElementTraits.h"
#include "vsf/voice-base/vsf_kbnk.h"

namespace Application {
namespace VoiceTraits {
namespace Factory {

VoiceTree::Bank *buildBank(VSF::UVF_KEYBANK &keybank, VoiceTree::Bank *bank, bool flag)
{
    using namespace Application::VsfParameterTraits;
    VoiceTree::Bank &b = *bank;
    b.cell(0) = ParameterFactory<NoteNumber>("High")(keybank.noteLimitHi, nullptr);
    b.cell(1) = ParameterFactory<NoteNumber>("Low")(keybank.noteLimitLo, nullptr);
    b.cell(2) = ParameterFactory<Velocity<127>>("High")(keybank.velocityLimitHi, nullptr);
    b.cell(3) = ParameterFactory<Velocity<1>>("Low")(keybank.velocityLimitLo, nullptr);
    b.cell(4) = ParameterFactory<BasicDb2<100, 0, 100>>("Volume")(keybank.volume, nullptr);
    b.cell(5) = ParameterFactory<Pan>("Pan")(keybank.pan, nullptr);
    if (!flag)
        b.cell(7) = ParameterFactory<TuneCoarse>("Tune Coarse")(keybank.tuneCoarse, nullptr);
    b.cell(8) = ParameterFactory<TuneFine>("Tune Fine")(keybank.tuneFine, nullptr);
    if (flag) {
        b.cell(9) = ParameterFactory<BasicBinarySw<1>>("Fixed Pitch")(keybank.fixedPitch, nullptr);
        b.cell(6) = ParameterFactory<NoteNumber>("Center Note")(keybank.centerNote, nullptr);
    }
    return bank;
}

} // namespace Factory
} // namespace VoiceTraits
} // namespace Application
