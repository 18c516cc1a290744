#pragma once

// The icon tables and icon orders of the ten Zelta models, as plain arrays
// generated from the files in data/ by scripts/gen-zelta-tables.py.

#include "model-specs/ModelData.h"

#include <cstddef>

namespace Instrument {
namespace ModelSpec {
namespace data {

#define OMBREL_ZELTA_ORDER(model)                     \
    extern const IconRow model##IconOrder[];          \
    extern const std::size_t model##IconOrderSize;

#define OMBREL_ZELTA_EXTRA(model)                     \
    extern const IconRow model##IconTableExtra[];     \
    extern const std::size_t model##IconTableExtraSize; \
    OMBREL_ZELTA_ORDER(model)

#define OMBREL_ZELTA_ICONS(model)                     \
    extern const IconRow model##IconTable[];          \
    extern const std::size_t model##IconTableSize;    \
    OMBREL_ZELTA_ORDER(model)

OMBREL_ZELTA_ICONS(zeltaR60)
// zeltaR70: the zeltaR90 table with rows of its own added or changed.
OMBREL_ZELTA_EXTRA(zeltaR70)
// zeltaR75: the zeltaR70 table with rows of its own added or changed.
OMBREL_ZELTA_EXTRA(zeltaR75)
OMBREL_ZELTA_ICONS(zeltaR90)
// zeltaR95: the zeltaR90 table with rows of its own added or changed.
OMBREL_ZELTA_EXTRA(zeltaR95)
OMBREL_ZELTA_ICONS(zeltaQ60)
// The ZELTA-Q70 shares the ZELTA-Q90's table and has an order of its own.
OMBREL_ZELTA_ORDER(zeltaQ70)
OMBREL_ZELTA_ICONS(zeltaQ90)
// zeltaW30: the zeltaR90 table with rows of its own added or changed.
OMBREL_ZELTA_EXTRA(zeltaW30)
// zeltaW50: the zeltaQ90 table with rows of its own added or changed.
OMBREL_ZELTA_EXTRA(zeltaW50)

#undef OMBREL_ZELTA_ICONS
#undef OMBREL_ZELTA_ORDER
#undef OMBREL_ZELTA_EXTRA

} // namespace data
} // namespace ModelSpec
} // namespace Instrument
