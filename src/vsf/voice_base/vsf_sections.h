#pragma once
// The four sections a voice owns besides its voice common and waveforms:
// information, voice set, effect set and the effect set's insertion effect.

#include "vsf/voice_base/vsf_efct.h"
#include "vsf/voice_base/vsf_info.h"
#include "vsf/voice_base/vsf_vceset.h"
