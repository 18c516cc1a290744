#pragma once
// The lo-fi program's word-length control for a word-length parameter.

#include <cstdint>

int16_t up_LofiLength(uint16_t u);
