// The two forms of the Corvik5, 61 and 76 keys. Both carry the model name
// "CORVIK5" and answer every question alike; only their identity-reply member
// codes tell them apart.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"

namespace Instrument {
namespace ModelSpec {

namespace {

// The two forms share one icon table and one icon order.
const IconTable &corvik5IconTable()
{
    static const IconTable table = iconTableFrom(data::corvik5IconTable, data::corvik5IconTableSize);
    return table;
}

const IconOrder &corvik5IconOrder()
{
    static const IconOrder order = iconOrderFrom(data::corvik5IconOrder, data::corvik5IconOrderSize);
    return order;
}

ModelAnswers corvik5(unsigned short memberCode)
{
    using namespace Ext;
    ModelAnswers a;
    a.name = "CORVIK5";
    a.portamentoOnWhenMono = true;
    a.functions = {Function::CustomVoice, Function::Function1, Function::PackContents};
    a.extensions = {Style::STY, Style::ST2, Style::SST, Style::PCS, Style::PST, Style::PRS, Style::BCS, Style::FPS,
                    AudioStyle::AUS, AudioStyle::SAS, EnsembleVoice::ENV, Song::MID, AudioSong::WAV,
                    AudioSong::MP3, MultiPad::PAD, RegistrationMemory::RGT, Tunequest::KZD, Text::TXT,
                    Voice::VCE, Voice::DRM, Voice::SFX, Voice::BZQ, Voice::XAR, Voice::XA2, Voice::DKW,
                    Voice::PJX, Voice::TQV, Voice::TQD, Voice::TQF, Voice::ORG, Voice::POF, Voice::HBQ,
                    Voice::GSN, Voice::GSD};
    a.voiceTypeLimit = 8;
    a.lsi = ToneGeneratorLSI::Generation0;
    a.waveChipNumber = 0;
    a.dataEndian = 0;
    a.sizes[static_cast<int>(Capacity::VoiceParameter)] = 0x1B00000;   // 27 MiB
    a.sizes[static_cast<int>(Capacity::UserDrive)] = 0x1F400000;       // 500 MiB
    a.visible[static_cast<int>(Capacity::AudioStyleWave)] = true;
    a.version = ModelAnswers::Version::V0_50;
    a.memberCode = memberCode;
    a.catalogue = ModelAnswers::Catalogue::Corvik5;
    a.presetWaveformProduct = "Corvik5";
    a.presetWaveforms = ModelAnswers::PresetWaveforms::OwnProduct;
    a.presetVoiceFolder = "/voices/corvik5";
    a.compatibility = ModelAnswers::Compatibility::OwnProduct;
    a.iconTable = &corvik5IconTable;
    a.iconOrder = &corvik5IconOrder;
    a.fileSystemCharCode = 0;
    return a;
}

const TableSpec corvik5_61{corvik5(3339)};
const TableSpec corvik5_76{corvik5(3512)};

} // namespace

namespace CORVIK5_61 {
const SPEC *spec() { return &corvik5_61; }
} // namespace CORVIK5_61

namespace CORVIK5_76 {
const SPEC *spec() { return &corvik5_76; }
} // namespace CORVIK5_76

} // namespace ModelSpec
} // namespace Instrument
