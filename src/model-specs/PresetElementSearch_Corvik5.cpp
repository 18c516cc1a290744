// The Corvik5's preset element search: which preset voice and element an
// element playing one of the model's preset waveforms was taken from.
//
// The search data is a table (PresetElementData_Corvik5.cpp), one row per
// preset element, indexed directly by waveform number. The rows of one
// waveform form a search tree over the key's later fields, in field order: at
// each field either every remaining row tests it, and only the rows with the
// key's exact value stay, or none does and the field is not read. No range
// and no nearest value ever stands in for a missing one.

#include "model-specs/PresetCatalog.h"
#include "model-specs/PresetCatalogData.h"

#include <array>

namespace Instrument {
namespace ModelSpec {
namespace PresetElementSearch {
namespace detail {

namespace {

// The key's fields after the waveform number, in the order the tree tests them.
std::array<std::int32_t, data::kPresetElementTestedFields> testedFields(const ElementStatus &s)
{
    return {s.bankCount,          s.noteLimitHi,       s.noteLimitLo,   s.velocityLimitHi, s.velocityLimitLo,
            s.oscillatorBankEnable, s.triggerBankEnable, s.panBankEnable, s.lfoBankEnable,   s.pitchBankEnable,
            s.amplitudeBankEnable,  s.filterBankEnable,  s.eqBankEnable};
}

// More preset elements than any waveform has.
constexpr std::size_t kMaxRowsPerWaveform = 64;

} // namespace

SearchResult findPresetElement_Corvik5(const ElementStatus &status)
{
    if (status.waveformNumber < 0 || status.waveformNumber >= data::kPresetWaveformCount)
        return SearchResult::notFound();
    const std::size_t first = data::corvik5PresetElementFirst[status.waveformNumber];
    const std::size_t end = data::corvik5PresetElementFirst[status.waveformNumber + 1];
    if (first == end || end - first > kMaxRowsPerWaveform)
        return SearchResult::notFound();

    std::array<const data::PresetElementRow *, kMaxRowsPerWaveform> rows{};
    std::size_t count = 0;
    for (std::size_t i = first; i < end; ++i)
        rows[count++] = &data::corvik5PresetElements[i];

    const auto key = testedFields(status);
    for (int field = 0; field < data::kPresetElementTestedFields; ++field) {
        if (rows[0]->tests[field] == data::kPresetElementUntested)
            continue;   // no row left tests this field
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (rows[i]->tests[field] == key[field])
                rows[kept++] = rows[i];
        count = kept;
        if (count == 0)
            return SearchResult::notFound();
    }
    if (count != 1)
        return SearchResult::notFound();   // the generator allows no rows that cannot be told apart

    SearchResult result;
    result.found = true;
    result.msb = rows[0]->msb;
    result.lsb = rows[0]->lsb;
    result.program = rows[0]->program;
    result.element = rows[0]->element;
    return result;
}

} // namespace detail
} // namespace PresetElementSearch
} // namespace ModelSpec
} // namespace Instrument
