// The Arvena. Beside its constant answers it corrects the memory sizes an
// instrument reports, renumbers Corvik5 preset waveforms into its own
// numbering, and grades voices made for the Corvik5 as convertible.

#include "model-specs/Ext.h"
#include "model-specs/TableSpec.h"

#include <map>

namespace Instrument {
namespace ModelSpec {

namespace {

const IconTable &arvenaIconTable()
{
    static const IconTable table = iconTableFrom(data::arvenaIconTable, data::arvenaIconTableSize);
    return table;
}

const IconOrder &arvenaIconOrder()
{
    static const IconOrder order = iconOrderFrom(data::arvenaIconOrder, data::arvenaIconOrderSize);
    return order;
}

// The Arvena preset waveform that takes the place of a Corvik5 one; -1 when
// there is none.
int getWaveformNumber_Corvik5toArvena(int number)
{
    static const std::map<int, int> fromCorvik5toArvena = [] {
        std::map<int, int> map;
        for (std::size_t i = 0; i < data::corvik5ToArvenaWaveNumbersSize; ++i)
            map.emplace_hint(map.end(), data::corvik5ToArvenaWaveNumbers[i].corvik5,
                             data::corvik5ToArvenaWaveNumbers[i].arvena);
        return map;
    }();
    const auto found = fromCorvik5toArvena.lower_bound(number);
    if (found == fromCorvik5toArvena.end() || found->first != number)
        return -1;
    return found->second;
}

class ArvenaSpec final : public TableSpec {
public:
    using TableSpec::TableSpec;

    PresetOscillator getPresetWaveformNumber(const std::string &product, int number) const override
    {
        if (isUvfProductNameEqual(product, "Arvena"))
            return {product, number};
        if (isUvfProductNameEqual(product, "Corvik5"))
            return {"Arvena", getWaveformNumber_Corvik5toArvena(number)};
        return emptyPresetOscillator;
    }

    int getVoiceCompatibility(const std::set<std::string> &products) const override
    {
        static const std::set<std::string> own{"Arvena"};
        static const std::set<std::string> corvik5{"Corvik5"};
        static const std::set<std::string> both{"Arvena", "Corvik5"};
        if (products.empty() || products == own)
            return 2;
        if (products == corvik5 || products == both)
            return 1;
        return 0;
    }
};

ModelAnswers arvenaAnswers()
{
    using namespace Ext;
    ModelAnswers a;
    a.name = "Arvena";
    a.portamentoOnWhenMono = true;
    a.functions = {Function::CustomVoice, Function::Function1, Function::PackContents, Function::Function3,
                   Function::OptimumInstallation};
    a.extensions = {Style::STY, Style::ST2, Style::SST, Style::PCS, Style::PST, Style::PRS, Style::BCS, Style::FPS,
                    AudioStyle::AUS, AudioStyle::SAS, EnsembleVoice::ENV, Song::MID, AudioSong::WAV,
                    AudioSong::MP3, MultiPad::PAD, RegistrationMemory::RGT, Playlist::TSV, Text::TXT,
                    Voice::VCE, Voice::DRM, Voice::SFX, Voice::BZQ, Voice::XAR, Voice::XA2, Voice::DKW,
                    Voice::PJX, Voice::TQV, Voice::TQD, Voice::TQF, Voice::ORG, Voice::POF, Voice::HBQ,
                    Voice::GSN, Voice::GSD, Voice::JWD, Voice::JWS, Harmoloop::HMB, Harmoloop::HMD};
    a.voiceTypeLimit = 8;
    a.lsi = ToneGeneratorLSI::Generation2;
    a.waveChipNumber = 1;
    a.dataEndian = 1;
    a.sizes = {0x1400000,      // partial voice-wave area, 20 MiB
               0x1400000,      // wave capacity
               0x3C00000,      // voice-parameter area, 60 MiB
               0xF00000000,    // user drive, 60 GiB
               0xFFFFFBFF,     // pack-install file, 1,025 bytes less than 4 GiB
               0};
    a.visible[static_cast<int>(Capacity::VoiceParameter)] = true;
    a.visible[static_cast<int>(Capacity::PackInstallFile)] = true;
    a.version = ModelAnswers::Version::V1_0;
    a.memberCode = 3650;
    a.normalize = ModelAnswers::Normalize::SubtractVoiceParameterArea;
    a.uncorrectedWaveRomMiB = 1843;
    a.catalogue = ModelAnswers::Catalogue::Arvena;
    a.presetWaveformProduct = "Arvena";
    a.presetVoiceFolder = "/voices/arvena";
    a.insertionEffectMessages = true;
    a.triggerBank = true;
    a.iconTable = &arvenaIconTable;
    a.iconOrder = &arvenaIconOrder;
    a.fileSystemCharCode = 1;
    return a;
}

const ArvenaSpec arvena{arvenaAnswers()};

} // namespace

namespace Arvena {
const SPEC *spec() { return &arvena; }
} // namespace Arvena

} // namespace ModelSpec
} // namespace Instrument
