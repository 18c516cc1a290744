// The Corvik5's preset voices (both forms): records, address map and folder
// tree, built at start-up from the generated table (PresetVoiceData_Corvik5.cpp).

#include "model-specs/PresetCatalogue.h"

namespace Instrument {
namespace ModelSpec {
namespace detail {
namespace Corvik5 {

const PresetCatalogue &catalogue()
{
    static const PresetCatalogue instance(data::corvik5Catalogue);
    return instance;
}

namespace {
// Built before main, so that readers on any thread find it complete.
[[maybe_unused]] const PresetCatalogue &builtAtStartUp = catalogue();
} // namespace

} // namespace Corvik5

const Node &getPresetNormalTreeRoot_Corvik5() { return Corvik5::catalogue().normalRoot(); }
const Node &getPresetDrumTreeRoot_Corvik5() { return Corvik5::catalogue().drumRoot(); }

const VoiceInfo *getPresetVoiceInfo_Corvik5(unsigned char msb, unsigned char lsb, unsigned char program)
{
    return Corvik5::catalogue().find(msb, lsb, program);
}

std::optional<std::uint8_t> getPresetVoiceStandIns_Corvik5(const VoiceInfo *voice)
{
    return Corvik5::catalogue().standIns(voice);
}

} // namespace detail
} // namespace ModelSpec
} // namespace Instrument
