// The empty specification: the answer for every model name that matches no
// registered model. Such a model takes no content, has no memory, chip,
// catalogue or icons, and rejects every name.

#include "model-specs/ModelSpec.h"

namespace Instrument {
namespace ModelSpec {

namespace {

const IconTable iconTableEmpty;
const IconOrder iconOrderEmpty;

class NONE_SPEC final : public SPEC {
public:
    NONE_SPEC() : SPEC(std::string()) {}

    DrumKitElementCount getSupportedDrumKitElementCount() const override { return DrumKitElementCount::Keys79; }
    bool needsPortamentoOnWhenMono() const override { return false; }
    bool available(DrumKitElementCount) const override { return false; }
    bool available(Function) const override { return false; }
    bool available(const std::string &) const override { return false; }
    bool available(UvfVoiceType) const override { return false; }
    ToneGeneratorLSI tgLSI() const override { return ToneGeneratorLSI::None; }
    int tgWaveChipNumber() const override { return -1; }
    int tgDataEndian() const override { return 0; }
    std::uint64_t size(Capacity) const override { return 0; }
    bool visible(Capacity) const override { return false; }
    std::uint64_t userAreaSize(const std::string &, std::uint64_t) const override { return 0; }
    const UvfBinaryVersion &uvfVersion() const override
    {
        static const UvfBinaryVersion version = uvfVersion0_50();
        return version;
    }
    bool modelCodeMatches(const std::vector<std::uint8_t> &) const override { return false; }
    bool normalize(IInstrumentInformation &) const override { return false; }
    const Node &getPresetNormalTreeRoot() const override { return DirEntry::__; }
    const Node &getPresetDrumTreeRoot() const override { return DirEntry::__; }
    const VoiceInfo *getPresetVoiceInfo(std::uint8_t, std::uint8_t, std::uint8_t) const override { return nullptr; }
    PresetElementSearch::SearchResult findPresetElement(const PresetElementSearch::ElementStatus &) const override
    {
        return PresetElementSearch::SearchResult::notFound();
    }
    std::string getPresetWaveformProduct() const override { return std::string(); }
    PresetOscillator getPresetWaveformNumber(const std::string &, int) const override { return emptyPresetOscillator; }
    std::string getPresetVoiceDataUVFFilePath() const override { return std::string(); }
    EffectType normalizeDSPType(const EffectType &type) const override { return type; }
    MidiMessages getVariationFastSMF(const EffectType &) const override { return emptyIntVec; }
    MidiMessages getEffectParameterSMF(const UvfEffectSet &, const UvfInsertionEffect &) const override
    {
        return emptyIntVec;
    }
    int getVoiceCompatibility(const std::set<std::string> &) const override { return 0; }
    bool needsTriggerBank() const override { return false; }
    const IconTable &iconTable() const override { return iconTableEmpty; }
    const IconOrder &iconOrder() const override { return iconOrderEmpty; }
    int validPackName(const std::vector<char> &) const override { return 2; }
    int validFileName(const std::vector<char> &, const std::vector<char> &) const override { return 2; }
    int getFileSystemCharCode() const override { return 1; }
};

const NONE_SPEC none;

} // namespace

namespace NONE {
const SPEC *spec() { return &none; }
} // namespace NONE

} // namespace ModelSpec
} // namespace Instrument
