#pragma once
// The voice data model now lives in Application/VoiceModel; this header stays
// for the units that still include it by this name.

#include "Application/VoiceModel/DataModelVoice.h"
