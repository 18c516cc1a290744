// STAND-IN for the ten models of the Zelta series. Each model is registered
// under its name and identity-reply member code, with the few answers that the
// framework relies on (user-area rule, optional functions, drum-kit sizes,
// insertion-effect messages). Every other question is answered like a model
// without that feature: no memory areas, no chip (LSI 4, wave chip -1), no
// extensions, no voice types, no icons.
//
// The Zelta model units (one ZELTA_<MODEL>_Spec per model, each a TableSpec
// with the model's full table of answers) replace this whole file.

#include "model-specs/TableSpec.h"

namespace Instrument {
namespace ModelSpec {

namespace {

ModelAnswers zelta(const char *name, unsigned short memberCode, ModelAnswers::UserArea userArea,
                   std::vector<Function> functions, bool insertionEffectMessages)
{
    ModelAnswers a;
    a.name = name;
    a.memberCode = memberCode;
    a.userArea = userArea;
    a.functions = std::move(functions);
    a.insertionEffectMessages = insertionEffectMessages;
    return a;
}

constexpr auto cluster = ModelAnswers::UserArea::Cluster512;
constexpr auto unchanged = ModelAnswers::UserArea::Unchanged;
constexpr auto F1 = Function::Function1;
constexpr auto F2 = Function::PackContents;
constexpr auto F4 = Function::OptimumInstallation;

ModelAnswers zeltaW50()
{
    ModelAnswers a = zelta("ZELTA-W50", 4012, unchanged, {F1, F2, F4}, true);
    a.drumKitElementCount = DrumKitElementCount::Keys128;
    a.drumKitElementCounts = {DrumKitElementCount::Keys79, DrumKitElementCount::Keys128};
    return a;
}

const TableSpec zelta_w30{zelta("ZELTA-W30", 3485, cluster, {F2}, false)};
const TableSpec zelta_w50{zeltaW50()};
const TableSpec zelta_r60{zelta("ZELTA-R60", 3340, cluster, {F2}, false)};
const TableSpec zelta_r70{zelta("ZELTA-R70", 3552, cluster, {F2}, false)};
const TableSpec zelta_r75{zelta("ZELTA-R75", 4004, cluster, {F2}, false)};
const TableSpec zelta_r90{zelta("ZELTA-R90", 3551, cluster, {F1, F2}, false)};
const TableSpec zelta_r95{zelta("ZELTA-R95", 4002, cluster, {F1, F2}, false)};
const TableSpec zelta_q60{zelta("ZELTA-Q60", 4017, cluster, {F2, F4}, true)};
const TableSpec zelta_q70{zelta("ZELTA-Q70", 4013, unchanged, {F2, F4}, true)};
const TableSpec zelta_q90{zelta("ZELTA-Q90", 4012, unchanged, {F1, F2, F4}, true)};

} // namespace

namespace ZELTA_W30 { const SPEC *spec() { return &zelta_w30; } }
namespace ZELTA_W50 { const SPEC *spec() { return &zelta_w50; } }
namespace ZELTA_R60 { const SPEC *spec() { return &zelta_r60; } }
namespace ZELTA_R70 { const SPEC *spec() { return &zelta_r70; } }
namespace ZELTA_R75 { const SPEC *spec() { return &zelta_r75; } }
namespace ZELTA_R90 { const SPEC *spec() { return &zelta_r90; } }
namespace ZELTA_R95 { const SPEC *spec() { return &zelta_r95; } }
namespace ZELTA_Q60 { const SPEC *spec() { return &zelta_q60; } }
namespace ZELTA_Q70 { const SPEC *spec() { return &zelta_q70; } }
namespace ZELTA_Q90 { const SPEC *spec() { return &zelta_q90; } }

} // namespace ModelSpec
} // namespace Instrument
