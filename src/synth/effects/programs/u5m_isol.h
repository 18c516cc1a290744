#pragma once
// The isolator's band-gain curve: 128 gains rising from 0 to 1.

const float* up_IsoVolTable();
