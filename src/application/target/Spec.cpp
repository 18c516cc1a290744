#include "Spec.h"

#include "model-specs/ModelSpec.h"

namespace Application {
namespace Target {

namespace {

constexpr std::uint64_t MiB = 1048576;

std::uint64_t alignmentOf(Instrument::ModelSpec::ToneGeneratorLSI lsi)
{
    using Instrument::ModelSpec::ToneGeneratorLSI;
    return lsi == ToneGeneratorLSI::Generation2 || lsi == ToneGeneratorLSI::Generation3 ? 4096 : 262144;
}

} // namespace

Spec Spec::of(const std::string &model, std::uint64_t waveRomMiB)
{
    namespace ModelSpec = Instrument::ModelSpec;
    Spec spec;
    spec.model = model;
    spec.voiceParameterCapacity = ModelSpec::size(model, ModelSpec::Capacity::VoiceParameter);
    spec.waveCapacity = waveRomMiB * MiB;
    spec.romType = ModelSpec::binType(model);
    const int chip = ModelSpec::tgWaveChipNumber(model);
    spec.waveChipNumber = static_cast<std::uint8_t>(chip < 1 ? 0 : chip);
    spec.presetWaveformProduct = ModelSpec::getPresetWaveformProduct(model);
    spec.waveAlignment = alignmentOf(ModelSpec::tgLSI(model));
    return spec;
}

std::uint64_t Spec::calcWaveOffsetAddress(std::uint64_t n) const
{
    const std::uint64_t alignment = waveAlignment == 0 ? 1 : waveAlignment;
    const std::uint64_t rest = n % alignment;
    return rest == 0 ? n : n + (alignment - rest);
}

} // namespace Target
} // namespace Application
