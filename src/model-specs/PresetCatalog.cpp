#include "model-specs/PresetCatalog.h"

namespace Instrument {
namespace ModelSpec {

const Node DirEntry::__{};

} // namespace ModelSpec
} // namespace Instrument
