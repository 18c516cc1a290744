#pragma once
// The whole number that an insertion-effect parameter sends: the stored value
// truncated toward zero, defined for every value a voice file can hold (NaN
// sends 0; values beyond the 32-bit range stop at its ends). A plain cast
// would be undefined for those values, and on x86 gives the lowest 32-bit
// value for all of them.

namespace Instrument {
namespace ModelSpec {
namespace detail {

int effectParameterValue(double value);

} // namespace detail
} // namespace ModelSpec
} // namespace Instrument
