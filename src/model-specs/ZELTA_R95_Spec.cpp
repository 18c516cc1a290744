// The ZELTA-R95. A stored wave-memory size of 765 MiB stands for the 768 MiB
// the instrument reports, less its voice-parameter area.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The ZELTA-R90 table with this model's own rows added or changed.
const IconTable iconTable =
    withRows(iconTableFrom(data::zeltaR90IconTable, data::zeltaR90IconTableSize), data::zeltaR95IconTableExtra, data::zeltaR95IconTableExtraSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaR95IconOrder, data::zeltaR95IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-R95";
    a.portamentoOnWhenMono = true;
    a.functions = {Function::Function1, Function::PackContents};
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::AudioStyle::AUS, Ext::AudioStyle::SAS, Ext::Song::MID,
        Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT, Ext::Tunequest::KZD, Ext::Text::TXT,
        Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX, Ext::Voice::BZQ, Ext::Voice::XAR, Ext::Voice::DKW,
        Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::TQD, Ext::Voice::TQF, Ext::Voice::ORG, Ext::Voice::POF,
        Ext::Voice::HBQ, Ext::Voice::GSN, Ext::Voice::GSD};
    a.voiceTypeLimit = 7;
    a.lsi = ToneGeneratorLSI::Generation2;
    a.waveChipNumber = 0;
    a.dataEndian = 0;
    a.sizes = {0xA00000, 0xA00000, 0x900000, 0xD94800, 0, 0};
    a.visible = {false, false, true, true, false, true};
    a.userArea = ModelAnswers::UserArea::Cluster512;
    a.version = ModelAnswers::Version::V0_50;
    a.memberCode = 4002;
    a.normalize = ModelAnswers::Normalize::SubtractVoiceParameterArea;
    a.uncorrectedWaveRomMiB = 765;
    a.uncorrectedWaveRomReportedMiB = 768;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 0;
    return a;
}

const TableSpec zelta_r95{answers()};

} // namespace

namespace ZELTA_R95 {
const SPEC *spec() { return &zelta_r95; }
} // namespace ZELTA_R95

} // namespace ModelSpec
} // namespace Instrument
