#include "sef_dyn_modules.h"

namespace keff {
namespace dmi {
namespace up {
namespace sef {

void DynModulesDeleter::operator()(DynModules* m) const
{
    delete m;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
