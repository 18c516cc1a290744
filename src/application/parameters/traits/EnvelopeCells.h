#pragma once
// The three rate envelopes of an element (amplitude from its initial level,
// pitch and filter from their hold times), filled the same way for every
// element type whose blocks store rates.

#include "ElementCells.h"
#include "ElementTraits.h"

namespace Application {
namespace VoiceTraits {
namespace Detail {

namespace RateEnvelope {
using namespace Application::VsfParameterTraits;
using AmpAttackRate = Application::Detail::VsfParameterTraits::Inverter<BasicEgTime<VSF::UVF_RATE_DB, 0, 0, 100>>;
using AmpRate = Application::Detail::VsfParameterTraits::Inverter<BasicEgTime<VSF::UVF_RATE_DB, 50, 0, 100>>;
using Rate = Application::Detail::VsfParameterTraits::Inverter<BasicEgTime<VSF::UVF_RATE_CENT, 50, 0, 100>>;
using Hold = BasicHoldTime<50, 0, 0, 100>;
using Level = BasicDb2<100, 0, 100>;
using StartLevel = BasicDb2<0, 0, 100>;
}  // namespace RateEnvelope

// Cells 44 to 51 (amplitude) and 53 to 72 (pitch, then filter).
template <class Amp, class Pitch, class Filter>
void putRateEnvelopes(ElementCells &cells, Amp &amp, Pitch &pit, Filter &flt)
{
    using namespace RateEnvelope;
    cells.put<StartLevel>(44, "Initial Level", amp.initialLevel);
    cells.put<AmpAttackRate>(45, "Attack Time", amp.attackRate);
    cells.put<Level>(46, "Attack Level", amp.attackLevel);
    cells.put<AmpRate>(47, "Decay1 Time", amp.decay1Rate);
    cells.put<Level>(48, "Decay1 Level", amp.decay1Level);
    cells.put<AmpRate>(49, "Decay2 Time", amp.decay2Rate);
    cells.put<Level>(50, "Decay2 Level", amp.decay2Level);
    cells.put<AmpRate>(51, "Release Time", amp.releaseRate);
    cells.put<Hold>(53, "Hold Time", pit.holdTime);
    cells.put<PegLevel>(54, "Initial Level", pit.pegInitialLevel);
    cells.put<Rate>(55, "1st Time", pit.peg1stRate);
    cells.put<PegLevel>(56, "1st Level", pit.peg1stLevel);
    cells.put<Rate>(57, "2nd Time", pit.peg2ndRate);
    cells.put<PegLevel>(58, "2nd Level", pit.peg2ndLevel);
    cells.put<Rate>(59, "3rd Time", pit.peg3rdRate);
    cells.put<PegLevel>(60, "3rd Level", pit.peg3rdLevel);
    cells.put<Rate>(61, "Release Time", pit.pegReleaseRate);
    cells.put<PegLevel>(62, "Release Level", pit.pegReleaseLevel);
    cells.put<Hold>(63, "Hold Time", flt.cegHoldTime);
    cells.put<FegLevel>(64, "Initial Level", flt.cegInitialLevel);
    cells.put<Rate>(65, "1st Time", flt.ceg1stRate);
    cells.put<FegLevel>(66, "1st Level", flt.ceg1stLevel);
    cells.put<Rate>(67, "2nd Time", flt.ceg2ndRate);
    cells.put<FegLevel>(68, "2nd Level", flt.ceg2ndLevel);
    cells.put<Rate>(69, "3rd Time", flt.ceg3rdRate);
    cells.put<FegLevel>(70, "3rd Level", flt.ceg3rdLevel);
    cells.put<Rate>(71, "Release Time", flt.cegReleaseRate);
    cells.put<FegLevel>(72, "Release Level", flt.cegReleaseLevel);
}

}  // namespace Detail
}  // namespace VoiceTraits
}  // namespace Application
