#pragma once
// Indices of a MIDI part's retained parameters (0-207) that more than one
// place reads or writes by number. The whole table, with addresses, ranges
// and reception rules, is the part's descriptor table (PartPrm.cpp).

namespace UTG {
namespace PartPrmIndex {

constexpr int kPartNumber = 0;
constexpr int kInitMode = 1;
constexpr int kVolume = 2;
constexpr int kPan = 3;
constexpr int kDryLevel = 4;
constexpr int kVariationSend = 7;
constexpr int kElementReserve = 10;
constexpr int kBankMsb = 11;
constexpr int kBankLsb = 12;
constexpr int kProgram = 13;
constexpr int kReceiveChannel = 14;
constexpr int kMonoPoly = 15;
constexpr int kSameNoteAssign = 16;
constexpr int kPartMode = 17;        // 0 normal, 1 drum voice, n >= 2 drum setup n - 2
constexpr int kNoteShift = 18;
constexpr int kVolumeMulti = 21;     // storage of kVolume
constexpr int kPanMulti = 24;        // storage of kPan
constexpr int kVibratoRate = 31;
constexpr int kFilterCutoff = 34;
constexpr int kEgAttack = 36;
constexpr int kEgDecay = 37;
constexpr int kEgRelease = 38;
constexpr int kMwLfoPitchDepth = 42;
constexpr int kBendRange = 45;
constexpr int kReceiveNote = 56;
constexpr int kReceiveRpn = 57;
constexpr int kReceiveNrpn = 58;
constexpr int kReceiveHold = 63;
constexpr int kAc1Controller = 92;
constexpr int kAc2Controller = 99;
constexpr int kPortamentoSwitch = 106;
constexpr int kMonoPriority = 129;
constexpr int kChangePitchEvent = 130;
constexpr int kExpressionPosition = 139;
constexpr int kExpression = 152;
constexpr int kGeneralPurpose2 = 154;
constexpr int kSustain = 157;
constexpr int kSoftPedal = 159;
constexpr int kGeneralPurpose8 = 171;
constexpr int kFineTuneLsb = 190;
constexpr int kModDepthRangeMsb = 192;
constexpr int kModDepthRangeLsb = 193;
constexpr int kOrganAttackOffset = 195;
constexpr int kDirectOutput = 206;
constexpr int kExtraOutput = 207;    // vocal-harmony or resonance output, 127 none

} // namespace PartPrmIndex
} // namespace UTG
