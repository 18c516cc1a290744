#pragma once
// The user-wave dialog now lives with the voice editor; the pack manager
// still includes it by this name.

#include "Form/VoiceEditor/WaveSelection.h"
