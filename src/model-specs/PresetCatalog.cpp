#include "model-specs/PresetCatalog.h"

namespace Instrument {
namespace ModelSpec {

const Node DirEntry::__{};

std::optional<std::uint8_t> getPresetVoiceStandIns(const VoiceInfo *voice)
{
    if (const auto flags = detail::getPresetVoiceStandIns_Arvena(voice))
        return flags;
    return detail::getPresetVoiceStandIns_Corvik5(voice);
}

} // namespace ModelSpec
} // namespace Instrument
