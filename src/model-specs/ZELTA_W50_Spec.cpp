// The ZELTA-W50. It shares its identity member code with the ZELTA-Q90 and,
// registered first, names every instrument that replies with it.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The ZELTA-Q90 table with this model's own rows added or changed.
const IconTable iconTable = withRows(iconTableFrom(data::zeltaQ90IconTable, data::zeltaQ90IconTableSize),
                                     data::zeltaW50IconTableExtra, data::zeltaW50IconTableExtraSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaW50IconOrder, data::zeltaW50IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-W50";
    a.drumKitElementCount = DrumKitElementCount::Keys128;
    a.drumKitElementCounts = {DrumKitElementCount::Keys79, DrumKitElementCount::Keys128};
    a.portamentoOnWhenMono = false;
    a.functions = {Function::Function1, Function::PackContents, Function::OptimumInstallation};
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::AudioStyle::AUS, Ext::AudioStyle::SAS, Ext::Song::MID,
        Ext::AudioSong::WAV, Ext::AudioSong::MP3, Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT,
        Ext::Playlist::TSV, Ext::Text::TXT, Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX,
        Ext::Voice::BZQ, Ext::Voice::XAR, Ext::Voice::DKW, Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::TQD,
        Ext::Voice::TQF, Ext::Voice::ORG, Ext::Voice::POF, Ext::Voice::HBQ, Ext::Voice::GSN, Ext::Voice::GSD,
        Ext::Voice::JWD, Ext::Voice::JWS, Ext::Harmoloop::HMB, Ext::Harmoloop::HMD};
    a.voiceTypeLimit = 7;
    a.lsi = ToneGeneratorLSI::Generation2;
    a.waveChipNumber = 0;
    a.dataEndian = 1;
    a.sizes = {0x925000, 0x925000, 0x1400000, 0x100000000, 0xFFFFFBFF, 0};
    a.visible = {false, false, true, true, true, false};
    a.version = ModelAnswers::Version::V1_1;
    a.memberCode = 4012;
    a.normalize = ModelAnswers::Normalize::SubtractVoiceParameterArea;
    a.insertionEffectMessages = true;
    a.triggerBank = true;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 1;
    return a;
}

const TableSpec zelta_w50{answers()};

} // namespace

namespace ZELTA_W50 {
const SPEC *spec() { return &zelta_w50; }
} // namespace ZELTA_W50

} // namespace ModelSpec
} // namespace Instrument
