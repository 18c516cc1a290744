// The ZELTA-R75. A stored wave-memory size of 278 MiB stands for the 280 MiB
// the instrument reports, less its voice-parameter area.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The ZELTA-R70 table with this model's own rows added or changed.
const IconTable iconTable =
    withRows(withRows(iconTableFrom(data::zeltaR90IconTable, data::zeltaR90IconTableSize),
                      data::zeltaR70IconTableExtra, data::zeltaR70IconTableExtraSize),
             data::zeltaR75IconTableExtra, data::zeltaR75IconTableExtraSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaR75IconOrder, data::zeltaR75IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-R75";
    a.portamentoOnWhenMono = true;
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::Song::MID, Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT,
        Ext::Tunequest::KZD, Ext::Text::TXT, Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX,
        Ext::Voice::BZQ, Ext::Voice::XAR, Ext::Voice::DKW, Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::TQD,
        Ext::Voice::TQF, Ext::Voice::ORG, Ext::Voice::POF, Ext::Voice::HBQ, Ext::Voice::GSN, Ext::Voice::GSD};
    a.voiceTypeLimit = 7;
    a.lsi = ToneGeneratorLSI::Generation2;
    a.waveChipNumber = 0;
    a.dataEndian = 0;
    a.sizes = {0xA00000, 0xA00000, 0x380000, 0xD94800, 0, 0};
    a.visible = {false, false, true, true, false, false};
    a.userArea = ModelAnswers::UserArea::Cluster512;
    a.version = ModelAnswers::Version::V0_50;
    a.memberCode = 4004;
    a.normalize = ModelAnswers::Normalize::SubtractVoiceParameterArea;
    a.uncorrectedWaveRomMiB = 278;
    a.uncorrectedWaveRomReportedMiB = 280;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 0;
    return a;
}

const TableSpec zelta_r75{answers()};

} // namespace

namespace ZELTA_R75 {
const SPEC *spec() { return &zelta_r75; }
} // namespace ZELTA_R75

} // namespace ModelSpec
} // namespace Instrument
