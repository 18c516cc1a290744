#pragma once
// A model specification that answers from one table of values. Each model unit
// fills a ModelAnswers record and defines one static TableSpec (or a class
// derived from it that overrides the few questions its model answers by a rule
// of its own). The answers follow the patterns the registered models share;
// where a field is left at its default the model answers like a model without
// that feature.

#include "model-specs/ModelData.h"
#include "model-specs/ModelSpec.h"

#include <array>
#include <optional>

namespace Instrument {
namespace ModelSpec {

struct ModelAnswers {
    // How question 11 (userAreaSize) is answered.
    enum class UserArea {
        Unchanged,     // the size as given
        Cluster512,    // SPEC::getSizeInUserArea(extension, size, 512)
    };
    // How question 14 (normalize) changes the instrument information record.
    enum class Normalize {
        Unchanged,                   // the record is left alone; answers false
        Accepted,                    // the record is left alone; answers true
        SetVoiceWaveRom,             // the voice wave-ROM size becomes normalizedWaveRomMiB; true
        SubtractVoiceParameterArea,  // the voice-parameter area is taken off the reported size; true
    };
    // Which preset catalogue answers questions 16 to 19.
    enum class Catalogue { None, Corvik5, Arvena };
    // How question 21 (getPresetWaveformNumber) is answered.
    enum class PresetWaveforms {
        None,         // the empty preset oscillator for every reference
        OwnProduct,   // references of the model's own product come back unchanged, others are empty
    };
    // How question 26 (getVoiceCompatibility) is answered.
    enum class Compatibility {
        EmptySetOnly,  // 2 for a voice that plays no preset waveform, else 0
        OwnProduct,    // SPEC::getVoiceCompatibility0 with the model's preset waveform product
    };
    enum class Version { V0_50, V1_0, V1_1 };

    std::string name;
    DrumKitElementCount drumKitElementCount = DrumKitElementCount::Keys79;          // 0
    bool portamentoOnWhenMono = false;                                               // 1
    std::vector<DrumKitElementCount> drumKitElementCounts{DrumKitElementCount::Keys79}; // 2
    std::vector<Function> functions;                                                 // 3
    std::vector<std::string> extensions;  // 4, compared byte for byte, in this order
    unsigned voiceTypeLimit = 0;          // 5: types below this value (compared unsigned) are accepted
    ToneGeneratorLSI lsi = ToneGeneratorLSI::None;                                   // 6
    int waveChipNumber = -1;                                                         // 7
    int dataEndian = 0;                                                              // 8
    std::array<std::uint64_t, 6> sizes{};   // 9, by Capacity 0 to 5; other values answer 0
    std::array<bool, 6> visible{};          // 10, by Capacity 0 to 5; other values answer false
    UserArea userArea = UserArea::Unchanged;                                         // 11
    Version version = Version::V0_50;                                                // 12
    unsigned short memberCode = 0;          // 13, with the family code 00 44
    Normalize normalize = Normalize::Unchanged;                                      // 14
    std::uint32_t normalizedWaveRomMiB = 0; // 14, for Normalize::SetVoiceWaveRom
    // 15: the one stored voice wave-ROM size (MiB) that was kept uncorrected and
    // is corrected by taking off the voice-parameter area; none keeps every value.
    std::optional<std::uint64_t> uncorrectedWaveRomMiB;
    // The reported size (MiB) that the uncorrected value stands for; 0: the value itself.
    std::uint64_t uncorrectedWaveRomReportedMiB = 0;
    Catalogue catalogue = Catalogue::None;                                           // 16-19
    std::string presetWaveformProduct;                                               // 20
    PresetWaveforms presetWaveforms = PresetWaveforms::None;                        // 21
    std::string presetVoiceFolder;                                                   // 22
    bool insertionEffectMessages = false;   // 25: SPEC::expandEffectParameterSMF, else none
    Compatibility compatibility = Compatibility::EmptySetOnly;                      // 26
    bool triggerBank = false;                                                        // 27
    const IconTable &(*iconTable)() = nullptr;                                       // 28, none: empty
    const IconOrder &(*iconOrder)() = nullptr;                                       // 29, none: empty
    int fileSystemCharCode = 0;                                                      // 32
};

class TableSpec : public SPEC {
public:
    explicit TableSpec(ModelAnswers answers);

    const ModelAnswers &answers() const { return m_answers; }

    DrumKitElementCount getSupportedDrumKitElementCount() const override;
    bool needsPortamentoOnWhenMono() const override;
    bool available(DrumKitElementCount count) const override;
    bool available(Function function) const override;
    bool available(const std::string &extension) const override;
    bool available(UvfVoiceType type) const override;
    ToneGeneratorLSI tgLSI() const override;
    int tgWaveChipNumber() const override;
    int tgDataEndian() const override;
    std::uint64_t size(Capacity area) const override;
    bool visible(Capacity area) const override;
    std::uint64_t userAreaSize(const std::string &extension, std::uint64_t size) const override;
    const UvfBinaryVersion &uvfVersion() const override;
    bool modelCodeMatches(const std::vector<std::uint8_t> &code) const override;
    bool normalize(IInstrumentInformation &info) const override;
    std::uint64_t correctCapacityWaveRomMiB(std::uint64_t mib) const override;
    const Node &getPresetNormalTreeRoot() const override;
    const Node &getPresetDrumTreeRoot() const override;
    const VoiceInfo *getPresetVoiceInfo(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) const override;
    PresetElementSearch::SearchResult findPresetElement(const PresetElementSearch::ElementStatus &status) const override;
    std::string getPresetWaveformProduct() const override;
    PresetOscillator getPresetWaveformNumber(const std::string &product, int number) const override;
    std::string getPresetVoiceDataUVFFilePath() const override;
    EffectType normalizeDSPType(const EffectType &type) const override;
    MidiMessages getVariationFastSMF(const EffectType &type) const override;
    MidiMessages getEffectParameterSMF(const UvfEffectSet &set, const UvfInsertionEffect &effect) const override;
    int getVoiceCompatibility(const std::set<std::string> &products) const override;
    bool needsTriggerBank() const override;
    const IconTable &iconTable() const override;
    const IconOrder &iconOrder() const override;
    int validPackName(const std::vector<char> &name) const override;
    int validFileName(const std::vector<char> &name, const std::vector<char> &extension) const override;
    int getFileSystemCharCode() const override;

    // A reported voice wave-ROM size (MiB) less the voice-parameter area, in
    // whole MiB, computed in 64 bits; never below zero.
    std::uint64_t withoutVoiceParameterArea(std::uint64_t mib) const;

private:
    ModelAnswers m_answers;
    std::vector<std::uint8_t> m_modelCode;
};

// An icon table or icon order filled from generated rows, in row order (a
// repeated key keeps its first path).
IconTable iconTableFrom(const data::IconRow *rows, std::size_t count);
// A table with rows added, or replaced where the key is already there: a
// model whose table is another's with a few changes keeps only those.
IconTable withRows(IconTable table, const data::IconRow *rows, std::size_t count);
IconOrder iconOrderFrom(const data::IconRow *rows, std::size_t count);

} // namespace ModelSpec
} // namespace Instrument
