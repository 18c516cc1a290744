#include "model-specs/VoiceLibraryTypes.h"

namespace Instrument {
namespace ModelSpec {
namespace VoiceLibraryStandin {

const BinaryVersion &BinaryVersion::Version0_50()
{
    static const BinaryVersion version{0, 50};
    return version;
}

const BinaryVersion &BinaryVersion::Version1_0()
{
    static const BinaryVersion version{1, 0};
    return version;
}

} // namespace VoiceLibraryStandin
} // namespace ModelSpec
} // namespace Instrument
