// The ZELTA-Q60: a generation-3 chip and a picture folder of its own.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"
#include "model-specs/ZeltaIconData.h"

namespace Instrument {
namespace ModelSpec {

namespace {

const IconTable iconTable = iconTableFrom(data::zeltaQ60IconTable, data::zeltaQ60IconTableSize);
const IconOrder iconOrder = iconOrderFrom(data::zeltaQ60IconOrder, data::zeltaQ60IconOrderSize);

ModelAnswers answers()
{
    ModelAnswers a;
    a.name = "ZELTA-Q60";
    a.portamentoOnWhenMono = true;
    a.functions = {Function::PackContents, Function::OptimumInstallation};
    a.extensions = {
        Ext::Style::STY, Ext::Style::ST2, Ext::Style::SST, Ext::Style::PCS, Ext::Style::PST, Ext::Style::PRS,
        Ext::Style::BCS, Ext::Style::FPS, Ext::Song::MID, Ext::MultiPad::PAD, Ext::RegistrationMemory::RGT,
        Ext::Playlist::TSV, Ext::Text::TXT, Ext::Voice::VCE, Ext::Voice::DRM, Ext::Voice::SFX,
        Ext::Voice::BZQ, Ext::Voice::XAR, Ext::Voice::DKW, Ext::Voice::PJX, Ext::Voice::TQV, Ext::Voice::TQD,
        Ext::Voice::TQF, Ext::Voice::ORG, Ext::Voice::POF, Ext::Voice::GSN, Ext::Voice::GSD};
    a.voiceTypeLimit = 7;
    a.lsi = ToneGeneratorLSI::Generation3;
    a.waveChipNumber = 0;
    a.dataEndian = 1;
    a.sizes = {0x200000, 0x200000, 0x600000, 0x13C8000, 0, 0};
    a.visible = {true, false, true, true, false, false};
    a.userArea = ModelAnswers::UserArea::Cluster512;
    a.version = ModelAnswers::Version::V1_0;
    a.memberCode = 4017;
    a.normalize = ModelAnswers::Normalize::Accepted;
    a.insertionEffectMessages = true;
    a.triggerBank = true;
    a.iconTable = [] () -> const IconTable & { return iconTable; };
    a.iconOrder = [] () -> const IconOrder & { return iconOrder; };
    a.fileSystemCharCode = 0;
    return a;
}

const TableSpec zelta_q60{answers()};

} // namespace

namespace ZELTA_Q60 {
const SPEC *spec() { return &zelta_q60; }
} // namespace ZELTA_Q60

} // namespace ModelSpec
} // namespace Instrument
