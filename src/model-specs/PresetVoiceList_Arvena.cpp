// The Arvena's preset voices: records, address map and folder tree, built at
// start-up from the generated table (PresetVoiceData_Arvena.cpp).

#include "model-specs/PresetCatalogue.h"

namespace Instrument {
namespace ModelSpec {
namespace detail {
namespace Arvena {

const PresetCatalogue &catalogue()
{
    static const PresetCatalogue instance(data::arvenaCatalogue);
    return instance;
}

namespace {
// Built before main, so that readers on any thread find it complete.
[[maybe_unused]] const PresetCatalogue &builtAtStartUp = catalogue();
} // namespace

} // namespace Arvena

const Node &getPresetNormalTreeRoot_Arvena() { return Arvena::catalogue().normalRoot(); }
const Node &getPresetDrumTreeRoot_Arvena() { return Arvena::catalogue().drumRoot(); }

const VoiceInfo *getPresetVoiceInfo_Arvena(unsigned char msb, unsigned char lsb, unsigned char program)
{
    return Arvena::catalogue().find(msb, lsb, program);
}

std::optional<std::uint8_t> getPresetVoiceStandIns_Arvena(const VoiceInfo *voice)
{
    return Arvena::catalogue().standIns(voice);
}

} // namespace detail
} // namespace ModelSpec
} // namespace Instrument
