#pragma once
// The four sections a voice owns besides its voice common and waveforms:
// information, voice set, effect set and the effect set's insertion effect.

#include "vsf_efct.h"
#include "vsf_info.h"
#include "vsf_vceset.h"
