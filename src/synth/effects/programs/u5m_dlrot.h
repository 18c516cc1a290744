#pragma once
// The dual-rotor rotary speaker's rotor frequencies in Hz by speed index.

const float* up_DlrotLfoFreq();
