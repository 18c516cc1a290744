#pragma once
// The drive tables of the amp simulator and vintage distortion programs.

#include <cstdint>

// Three rising drive curves of 101 entries each (curve k at 101 k ... 101 k
// + 100). Only some entries of each curve are known; the others are filled
// between them (see up_drive_tables.cpp).
constexpr int kDriveTableSize = 303;
uint16_t up_DriveTable(int32_t index);
// Whether an entry of the drive table is a known value (not filled).
bool up_DriveTableKnown(int32_t index);

// Level compensation of the tube and transistor devices for drive 0-6
// (4096 from drive 7 on).
uint16_t up_DriveTableVintageTube(int32_t drive);
uint16_t up_DriveTableTransister(int32_t drive);

// Scale and compensation of the distortion device for drive 0-4.
struct UP_DriveDistortion_s {
    uint16_t scale, compensation;
};
extern const UP_DriveDistortion_s up_DriveTableDistortion[5];

// The square-law output level: round(32767 (i / 100)^2), i = 0-100.
int16_t up_LevelConvertSqu(int32_t i);
