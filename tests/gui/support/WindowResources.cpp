// Every window test sees the compiled-in style sheets, pictures and catalog,
// as the program does.
#include "gui/resources/Resources.h"

namespace {

const bool registered = (UI::initResources(), true);

} // namespace
