#include "Resources.h"

#include <QtGlobal>

// Resources of a static library are registered by name, outside any namespace.
static void registerWindowResources()
{
    Q_INIT_RESOURCE(UI);
    Q_INIT_RESOURCE(translations);
}

namespace UI {

void initResources()
{
    static const bool done = (registerWindowResources(), true);
    (void)done;
}

} // namespace UI
