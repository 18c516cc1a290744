// The sections are implemented in their own units (vsf_info, vsf_vceset,
// vsf_efct); this unit only checks that the header stands on its own.
#include "vsf/voice_base/vsf_sections.h"
