// The ZELTA-R60: a generation-1 chip, and insertion effects mapped onto the
// instrument's own effect types (Effect_ZELTA_R60).

#include "model-specs/Ext.h"
#include "model-specs/Effect_ZELTA_R60.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The ZELTA-R60 answers its effect-type questions from its own table.
class R60Spec : public TableSpec {
public:
    using TableSpec::TableSpec;
    EffectType normalizeDSPType(const EffectType &type) const override { return ZELTA_R60::normalizeDSP(type); }
    MidiMessages getVariationFastSMF(const EffectType &type) const override
    {
        return ZELTA_R60::dspVariationFast(type);
    }
};

const IconTable iconTable = iconTableFrom(data::zeltaR60IconTable, data::zeltaR60IconTableSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaR60IconOrder, data::zeltaR60IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-R60";
    a.portamentoOnWhenMono = true;
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::Song::MID, Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT,
        Ext::Tunequest::KZD, Ext::Text::TXT, Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX,
        Ext::Voice::BZQ, Ext::Voice::DKW, Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::ORG, Ext::Voice::POF,
        Ext::Voice::GSN, Ext::Voice::GSD};
    a.voiceTypeLimit = 6;
    a.lsi = ToneGeneratorLSI::Generation1;
    a.waveChipNumber = 0;
    a.dataEndian = 0;
    a.sizes = {0, 0, 0x200000, 0x1EC000, 0, 0};
    a.visible = {false, false, true, true, false, false};
    a.userArea = ModelAnswers::UserArea::Cluster512;
    a.version = ModelAnswers::Version::V0_50;
    a.memberCode = 3340;
    a.normalize = ModelAnswers::Normalize::SetVoiceWaveRom;
    a.normalizedWaveRomMiB = 30;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 0;
    return a;
}

const R60Spec zelta_r60{answers()};

} // namespace

namespace ZELTA_R60 {
const SPEC *spec() { return &zelta_r60; }
} // namespace ZELTA_R60

} // namespace ModelSpec
} // namespace Instrument
