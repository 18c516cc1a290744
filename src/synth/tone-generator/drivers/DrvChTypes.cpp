#include "DrvChTypes.h"
#include "DrvDravoCh.h"
#include "DrvXaf.h"
#include "DrvXav.h"

#include "synth/tone-generator/control/VdView.h"

namespace UTG {

namespace {

template <class T>
DRV_CH_BASE_C* Build(void* storage)
{
    static_assert(sizeof(T) <= kDrvChStorageSize, "a channel key's storage holds every channel driver");
    static_assert(alignof(T) <= alignof(std::max_align_t), "a channel key's storage is aligned for every driver");
    return new (storage) T;
}

// The kit view of a drum-kit channel (null for any other view).
const VD_KIT_C* KitView(const VD_C* view)
{
    return view && view->GetAttr() == 0x2000 ? static_cast<const VD_KIT_C*>(view) : nullptr;
}

} // namespace

DRV_CH_BASE_C* MakeDrvChOfKind(uint32_t kind, void* storage)
{
    switch (kind) {
    case 3:
        return Build<DRV_CH_KIT>(storage);
    case 4:
        return Build<DRV_CH_GS>(storage);
    case 5:
        return Build<DRV_CH_GSKIT>(storage);
    case 6:
        return Build<DRV_CH_UNV>(storage);
    case 7:
        return Build<DRV_CH_OGFL>(storage);
    case 8:
        return Build<DRV_CH_NTRL>(storage);
    case 9:
        return Build<DRV_CH_XA>(storage);
    case 10:
        return Build<DRV_CH_DRAVO>(storage);
    case 11:
        return Build<DRV_CH_XAV>(storage);
    case 12:
        return Build<DRV_CH_XAF>(storage);
    default:
        return Build<DRV_CH_NORM>(storage);
    }
}

template <class ALG>
void DRV_CH_KIT_T<ALG>::SetEachBlockOfVoiceData(const VD_C* view, uint8_t elementNote, const uint8_t* ele,
                                                const uint8_t* bnk)
{
    const VD_KIT_C* kit = KitView(view);
    if (!kit) {
        DRV_CH_BASE_C::SetEachBlockOfVoiceData(view, elementNote, ele, bnk);
        return;
    }
    // The per-key blocks follow the kit's key, the note of the note key.
    const uint8_t note = this->GetNoteNum();
    this->osc_ = kit->GetOsc(ele, bnk);
    this->trg_ = kit->GetKeyBlock(note, kTrg, ele, bnk);
    this->pan_ = kit->GetKeyBlock(note, kPan, ele, bnk);
    this->lfo_ = kit->GetKeyBlock(note, kLfo, ele, bnk);
    this->pit_ = kit->GetKeyBlock(note, kPit, ele, bnk);
    this->amp_ = kit->GetKeyBlock(note, kAmp, ele, bnk);
    this->flt_ = kit->GetKeyBlock(note, kFlt, ele, bnk);
    this->eq_ = nullptr;
}

template <class ALG>
int8_t DRV_CH_KIT_T<ALG>::GetTableDataDrv(unsigned index, uint16_t reference) const
{
    const VD_KIT_C* kit = KitView(this->View());
    if (!kit)
        return DRV_CH_BASE_C::GetTableDataDrv(index, reference);
    return kit->GetTableDataWithNote(this->GetNoteNum(), index, reference);
}

template class DRV_CH_KIT_T<DRV_ALGCMP_KIT>;
template class DRV_CH_KIT_T<DRV_ALGCMP_GSKIT>;

} // namespace UTG
