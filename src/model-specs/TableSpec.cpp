#include "model-specs/TableSpec.h"

#include <algorithm>

namespace Instrument {
namespace ModelSpec {

namespace {

const IconTable &noIconTable()
{
    static const IconTable table;
    return table;
}

const IconOrder &noIconOrder()
{
    static const IconOrder order;
    return order;
}

template <typename Values>
auto areaValue(const Values &values, Capacity area) -> typename Values::value_type
{
    const auto index = static_cast<unsigned>(area);
    return index < values.size() ? values[index] : typename Values::value_type{};
}

} // namespace

IconTable iconTableFrom(const data::IconRow *rows, std::size_t count)
{
    IconTable table;
    for (std::size_t i = 0; i < count; ++i)
        table.emplace_hint(table.end(), rows[i].key, rows[i].path);
    return table;
}

IconTable withRows(IconTable table, const data::IconRow *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        table.insert_or_assign(rows[i].key, rows[i].path);
    return table;
}

IconOrder iconOrderFrom(const data::IconRow *rows, std::size_t count)
{
    IconOrder order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        order.emplace_back(rows[i].key, rows[i].path);
    return order;
}

TableSpec::TableSpec(ModelAnswers answers)
    : SPEC(answers.name), m_answers(std::move(answers)),
      m_modelCode{0x00, 0x44, identityReply1st(m_answers.memberCode), identityReply2nd(m_answers.memberCode)}
{
}

DrumKitElementCount TableSpec::getSupportedDrumKitElementCount() const { return m_answers.drumKitElementCount; }

bool TableSpec::needsPortamentoOnWhenMono() const { return m_answers.portamentoOnWhenMono; }

bool TableSpec::available(DrumKitElementCount count) const
{
    const auto &counts = m_answers.drumKitElementCounts;
    return std::find(counts.begin(), counts.end(), count) != counts.end();
}

bool TableSpec::available(Function function) const
{
    const auto &functions = m_answers.functions;
    return std::find(functions.begin(), functions.end(), function) != functions.end();
}

bool TableSpec::available(const std::string &extension) const
{
    const auto &extensions = m_answers.extensions;
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool TableSpec::available(UvfVoiceType type) const
{
    return static_cast<unsigned>(type) < m_answers.voiceTypeLimit;
}

ToneGeneratorLSI TableSpec::tgLSI() const { return m_answers.lsi; }

int TableSpec::tgWaveChipNumber() const { return m_answers.waveChipNumber; }

int TableSpec::tgDataEndian() const { return m_answers.dataEndian; }

std::uint64_t TableSpec::size(Capacity area) const { return areaValue(m_answers.sizes, area); }

bool TableSpec::visible(Capacity area) const { return areaValue(m_answers.visible, area); }

std::uint64_t TableSpec::userAreaSize(const std::string &extension, std::uint64_t size) const
{
    switch (m_answers.userArea) {
    case ModelAnswers::UserArea::Cluster512:
        return getSizeInUserArea(extension, size, 512);
    case ModelAnswers::UserArea::Unchanged:
        break;
    }
    return size;
}

const UvfBinaryVersion &TableSpec::uvfVersion() const
{
    switch (m_answers.version) {
    case ModelAnswers::Version::V1_0:
        return uvfVersion1_0();
    case ModelAnswers::Version::V1_1:
        return uvfVersion1_1();
    case ModelAnswers::Version::V0_50:
        break;
    }
    return uvfVersion0_50();
}

bool TableSpec::modelCodeMatches(const std::vector<std::uint8_t> &code) const { return code == m_modelCode; }

std::uint64_t TableSpec::withoutVoiceParameterArea(std::uint64_t mib) const
{
    constexpr unsigned mibShift = 20;
    const std::uint64_t area = size(Capacity::VoiceParameter);
    if (mib > (UINT64_MAX >> mibShift))
        return mib - (area >> mibShift);   // cannot be formed in bytes; the area is whole MiB in practice
    const std::uint64_t bytes = mib << mibShift;
    return bytes > area ? (bytes - area) >> mibShift : 0;
}

bool TableSpec::normalize(IInstrumentInformation &info) const
{
    switch (m_answers.normalize) {
    case ModelAnswers::Normalize::Unchanged:
        return false;
    case ModelAnswers::Normalize::Accepted:
        return true;
    case ModelAnswers::Normalize::SetVoiceWaveRom:
        info.setVoiceWaveRomSize(m_answers.normalizedWaveRomMiB);
        return true;
    case ModelAnswers::Normalize::SubtractVoiceParameterArea:
        // The result never exceeds the 32-bit report it was made from.
        info.setVoiceWaveRomSize(static_cast<std::uint32_t>(withoutVoiceParameterArea(info.getVoiceWaveRomSize())));
        return true;
    }
    return false;
}

std::uint64_t TableSpec::correctCapacityWaveRomMiB(std::uint64_t mib) const
{
    if (m_answers.uncorrectedWaveRomMiB && mib == *m_answers.uncorrectedWaveRomMiB) {
        const std::uint64_t reported = m_answers.uncorrectedWaveRomReportedMiB;
        return withoutVoiceParameterArea(reported != 0 ? reported : mib);
    }
    return mib;
}

const Node &TableSpec::getPresetNormalTreeRoot() const
{
    switch (m_answers.catalogue) {
    case ModelAnswers::Catalogue::Corvik5:
        return detail::getPresetNormalTreeRoot_Corvik5();
    case ModelAnswers::Catalogue::Arvena:
        return detail::getPresetNormalTreeRoot_Arvena();
    case ModelAnswers::Catalogue::None:
        break;
    }
    return DirEntry::__;
}

const Node &TableSpec::getPresetDrumTreeRoot() const
{
    switch (m_answers.catalogue) {
    case ModelAnswers::Catalogue::Corvik5:
        return detail::getPresetDrumTreeRoot_Corvik5();
    case ModelAnswers::Catalogue::Arvena:
        return detail::getPresetDrumTreeRoot_Arvena();
    case ModelAnswers::Catalogue::None:
        break;
    }
    return DirEntry::__;
}

const VoiceInfo *TableSpec::getPresetVoiceInfo(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) const
{
    switch (m_answers.catalogue) {
    case ModelAnswers::Catalogue::Corvik5:
        return detail::getPresetVoiceInfo_Corvik5(msb, lsb, program);
    case ModelAnswers::Catalogue::Arvena:
        return detail::getPresetVoiceInfo_Arvena(msb, lsb, program);
    case ModelAnswers::Catalogue::None:
        break;
    }
    return nullptr;
}

PresetElementSearch::SearchResult TableSpec::findPresetElement(const PresetElementSearch::ElementStatus &status) const
{
    // Only the Corvik5 has search data.
    if (m_answers.catalogue == ModelAnswers::Catalogue::Corvik5)
        return PresetElementSearch::detail::findPresetElement_Corvik5(status);
    return PresetElementSearch::SearchResult::notFound();
}

std::string TableSpec::getPresetWaveformProduct() const { return m_answers.presetWaveformProduct; }

PresetOscillator TableSpec::getPresetWaveformNumber(const std::string &product, int number) const
{
    if (m_answers.presetWaveforms == ModelAnswers::PresetWaveforms::OwnProduct &&
        isUvfProductNameEqual(product, m_answers.presetWaveformProduct.c_str()))
        return {product, number};
    return emptyPresetOscillator;
}

std::string TableSpec::getPresetVoiceDataUVFFilePath() const { return m_answers.presetVoiceFolder; }

EffectType TableSpec::normalizeDSPType(const EffectType &type) const { return type; }

MidiMessages TableSpec::getVariationFastSMF(const EffectType &) const { return emptyIntVec; }

MidiMessages TableSpec::getEffectParameterSMF(const UvfEffectSet &set, const UvfInsertionEffect &effect) const
{
    return m_answers.insertionEffectMessages ? expandEffectParameterSMF(set, effect) : emptyIntVec;
}

int TableSpec::getVoiceCompatibility(const std::set<std::string> &products) const
{
    switch (m_answers.compatibility) {
    case ModelAnswers::Compatibility::OwnProduct:
        return getVoiceCompatibility0(m_answers.presetWaveformProduct, products);
    case ModelAnswers::Compatibility::EmptySetOnly:
        break;
    }
    return products.empty() ? 2 : 0;
}

bool TableSpec::needsTriggerBank() const { return m_answers.triggerBank; }

const IconTable &TableSpec::iconTable() const
{
    return m_answers.iconTable ? m_answers.iconTable() : noIconTable();
}

const IconOrder &TableSpec::iconOrder() const
{
    return m_answers.iconOrder ? m_answers.iconOrder() : noIconOrder();
}

int TableSpec::validPackName(const std::vector<char> &name) const { return ekbSpec1_validPackName(name); }

int TableSpec::validFileName(const std::vector<char> &name, const std::vector<char> &extension) const
{
    return ekbSpec1_validFileName(name, extension);
}

int TableSpec::getFileSystemCharCode() const { return m_answers.fileSystemCharCode; }

} // namespace ModelSpec
} // namespace Instrument
