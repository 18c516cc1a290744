// The ZELTA-Q70: the icons of the ZELTA-Q90's picture folder.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The same entries as the ZELTA-Q90's table, kept once.
const IconTable iconTable = iconTableFrom(data::zeltaQ90IconTable, data::zeltaQ90IconTableSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaQ70IconOrder, data::zeltaQ70IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-Q70";
    a.portamentoOnWhenMono = true;
    a.functions = {Function::PackContents, Function::OptimumInstallation};
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::Song::MID, Ext::AudioSong::WAV, Ext::AudioSong::MP3,
        Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT, Ext::Playlist::TSV, Ext::Text::TXT,
        Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX, Ext::Voice::BZQ, Ext::Voice::XAR, Ext::Voice::DKW,
        Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::TQD, Ext::Voice::TQF, Ext::Voice::ORG, Ext::Voice::POF,
        Ext::Voice::HBQ, Ext::Voice::GSN, Ext::Voice::GSD};
    a.voiceTypeLimit = 7;
    a.lsi = ToneGeneratorLSI::Generation2;
    a.waveChipNumber = 0;
    a.dataEndian = 1;
    a.sizes = {0x93E000, 0x93E000, 0x800000, 0x40000000, 0xFFFFFBFF, 0};
    a.visible = {false, false, true, true, true, false};
    a.version = ModelAnswers::Version::V1_0;
    a.memberCode = 4013;
    a.normalize = ModelAnswers::Normalize::SubtractVoiceParameterArea;
    a.insertionEffectMessages = true;
    a.triggerBank = true;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 1;
    return a;
}

const TableSpec zelta_q70{answers()};

} // namespace

namespace ZELTA_Q70 {
const SPEC *spec() { return &zelta_q70; }
} // namespace ZELTA_Q70

} // namespace ModelSpec
} // namespace Instrument
