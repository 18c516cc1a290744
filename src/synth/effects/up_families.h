#pragma once
// The effect family records, one per family of effect-unit programs.

#include "up_types.h"

extern const UP_EffectDataList_s u5m_APanList;
extern const UP_EffectDataList_s u5m_AsimList;
extern const UP_EffectDataList_s u5m_CddList;
extern const UP_EffectDataList_s u5m_CmpList;
extern const UP_EffectDataList_s u5m_DFlgList;
extern const UP_EffectDataList_s u5m_DFltList;
extern const UP_EffectDataList_s u5m_DlrotList;
extern const UP_EffectDataList_s u5m_DPhaList;
extern const UP_EffectDataList_s u5m_DrotList;
extern const UP_EffectDataList_s u5m_ErList;
extern const UP_EffectDataList_s u5m_IsolList;
extern const UP_EffectDataList_s u5m_LofiList;
extern const UP_EffectDataList_s u5m_MCmpList;
extern const UP_EffectDataList_s u5m_ModList;
extern const UP_EffectDataList_s u5m_PchList;
extern const UP_EffectDataList_s u5m_PhaList;
extern const UP_EffectDataList_s u5m_RevList;
extern const UP_EffectDataList_s u5m_Rev3List;
extern const UP_EffectDataList_s u5m_RingList;
extern const UP_EffectDataList_s u5m_SdstList;
extern const UP_EffectDataList_s u5m_TkmList;
extern const UP_EffectDataList_s u5m_VdstList;
extern const UP_EffectDataList_s u5m_VFlgList;
extern const UP_EffectDataList_s u5m_WddList;
extern const UP_EffectDataList_s u5m_WdstList;

// The microcode image every record carries: 96 steps of six words.
constexpr int kMicrocodeWords = 96 * 6;
