#pragma once
// Indices of a MIDI part's retained parameters (0-207) that the code reads
// or writes by number. The whole table, with addresses, ranges
// and reception rules, is the part's descriptor table (PartPrm.cpp).

namespace UTG {
namespace PartPrmIndex {

constexpr int kPartNumber = 0;
constexpr int kInitMode = 1;
constexpr int kVolume = 2;
constexpr int kPan = 3;
constexpr int kDryLevel = 4;
constexpr int kReverbSend = 5;
constexpr int kChorusSend = 6;
constexpr int kVariationSend = 7;
constexpr int kElementReserve = 10;
constexpr int kBankMsb = 11;
constexpr int kBankLsb = 12;
constexpr int kProgram = 13;
constexpr int kReceiveChannel = 14;
constexpr int kMonoPoly = 15;
constexpr int kSameNoteAssign = 16;
constexpr int kPartMode = 17;               // 0 normal, 1 drum voice, n >= 2 drum setup n - 2
constexpr int kNoteShift = 18;
constexpr int kDetuneMsb = 19;
constexpr int kDetuneLsb = 20;
constexpr int kVolumeMulti = 21;            // storage of kVolume
constexpr int kVelocitySenseDepth = 22;
constexpr int kVelocitySenseOffset = 23;
constexpr int kPanMulti = 24;               // storage of kPan
constexpr int kNoteLimitLow = 25;
constexpr int kNoteLimitHigh = 26;
constexpr int kDryLevelMulti = 27;          // storage of kDryLevel
constexpr int kChorusSendMulti = 28;        // storage of kChorusSend
constexpr int kReverbSendMulti = 29;        // storage of kReverbSend
constexpr int kVariationSendMulti = 30;     // storage of kVariationSend
constexpr int kVibratoRate = 31;
constexpr int kVibratoDepth = 32;
constexpr int kVibratoDelay = 33;
constexpr int kFilterCutoff = 34;
constexpr int kFilterResonance = 35;
constexpr int kEgAttack = 36;
constexpr int kEgDecay = 37;
constexpr int kEgRelease = 38;
constexpr int kMwLfoPitchDepth = 42;
constexpr int kBendRange = 45;
constexpr int kBendFilterControl = 46;
constexpr int kBendAmplitudeControl = 47;
constexpr int kReceivePitchBend = 51;
constexpr int kReceiveChannelAftertouch = 52;
constexpr int kReceiveProgramChange = 53;
constexpr int kReceiveControlChange = 54;
constexpr int kReceivePolyAftertouch = 55;
constexpr int kReceiveNote = 56;
constexpr int kReceiveRpn = 57;
constexpr int kReceiveNrpn = 58;
constexpr int kReceiveModulation = 59;
constexpr int kReceiveHold = 63;
constexpr int kReceiveSostenuto = 65;
constexpr int kReceiveBankSelect = 67;
constexpr int kScaleTuneC = 68;             // the first of twelve, C to B
constexpr int kAc1Controller = 92;
constexpr int kAc2Controller = 99;
constexpr int kPortamentoSwitch = 106;
constexpr int kPortamentoTime = 107;
constexpr int kPitchEgInitialLevel = 108;
constexpr int kPitchEgAttackTime = 109;
constexpr int kPitchEgReleaseLevel = 110;
constexpr int kPitchEgReleaseTime = 111;
constexpr int kVelocityLimitLow = 112;
constexpr int kVelocityLimitHigh = 113;
constexpr int kEqBassGain = 114;
constexpr int kEqTrebleGain = 115;
constexpr int kEqMidBassGain = 116;
constexpr int kEqMidTrebleGain = 117;
constexpr int kEqBassFrequency = 118;
constexpr int kEqTrebleFrequency = 119;
constexpr int kEqMidBassFrequency = 120;
constexpr int kEqMidTrebleFrequency = 121;
constexpr int kEqMidBassQ = 124;
constexpr int kEqMidTrebleQ = 125;
constexpr int kMonoPriority = 129;
constexpr int kChangePitchEvent = 130;
constexpr int kPortamentoTimeMode = 131;
constexpr int kXfPortamentoValue1 = 132;
constexpr int kXfPortamentoValue2 = 133;
constexpr int kMonoPortamentoType = 134;
constexpr int kXfPortamentoValue3 = 135;
constexpr int kVelocityClampLow = 136;
constexpr int kVelocityClampHigh = 137;
constexpr int kIndividualOutput = 138;
constexpr int kExpressionPosition = 139;
constexpr int kHighPassCutoff = 140;
constexpr int kTrillWindow = 141;           // in ticks of 10 ms
constexpr int kXfPortamentoValue4 = 142;
constexpr int kBendVolumeFactor = 144;
constexpr int kExpression = 152;
constexpr int kGeneralPurpose1 = 153;
constexpr int kGeneralPurpose2 = 154;
constexpr int kGeneralPurpose3 = 155;
constexpr int kSustain = 157;
constexpr int kSoftPedal = 159;
constexpr int kGeneralPurpose5 = 168;
constexpr int kGeneralPurpose8 = 171;
constexpr int kFineTuneMsb = 189;
constexpr int kFineTuneLsb = 190;
constexpr int kCoarseTune = 191;
constexpr int kModDepthRangeMsb = 192;
constexpr int kModDepthRangeLsb = 193;
constexpr int kSoftPedalDepth = 194;
constexpr int kOrganAttackOffset = 195;
constexpr int kOrganReleaseOffset = 196;
constexpr int kKeyboardValue = 205;
constexpr int kDirectOutput = 206;          // 0 none, 1-4 the direct outputs
constexpr int kExtraOutput = 207;           // vocal-harmony or resonance output, 127 none

} // namespace PartPrmIndex
} // namespace UTG
