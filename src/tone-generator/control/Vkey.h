#pragma once
// A voice key as its note keys and its composite see it: one voice layer of
// a part, owning the list of its sounding note keys.

#include <cstdint>

namespace UTG {

class NKEY_C;
class PART_C;
class VD_C;
class UTG_CONCRETE;

class VKEY_C {
public:
    // Note-key information bits.
    static constexpr uint8_t kNkKeyOffSound = 0x80;
    static constexpr uint8_t kNkHoldDefers = 0x20;
    static constexpr uint8_t kNkActive = 0x08;

    virtual ~VKEY_C() = default;
    virtual bool IsFrontVoice() const = 0;
    virtual PART_C* Part() const = 0;
    virtual const VD_C* Vdc() const = 0;
    virtual UTG_CONCRETE* Ifm() const = 0;
    virtual uint8_t GetNkInfo() const = 0;
    virtual int16_t GetKofVceVol() const = 0;
    virtual NKEY_C* GetTopNkey() const = 0;
    virtual void SetTopNkey(NKEY_C* nk) = 0;
    virtual NKEY_C* GetEndNkey() const = 0;
    virtual void SetEndNkey(NKEY_C* nk) = 0;
    virtual void RlsNkey(NKEY_C* nk, uint8_t rlsMode) = 0;
};

} // namespace UTG
