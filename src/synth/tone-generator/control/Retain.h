#pragma once
// Retained parameters: bytes kept inside their owner and handled through
// tables of descriptors instead of code per parameter. Every handler gets
// the owner and its retained bytes; a descriptor's position addresses one
// of those bytes.

#include <cstdint>

namespace UTG {

class RETAIN_C;
struct TAG_ACCESS_PRM;
struct TAG_ACCESS_MPRM;

constexpr uint64_t kNoPosition = 255;
constexpr uint64_t kNoGate = 255;

struct TAG_ACCESS_PRM {
    int (*init)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode);
    uint8_t (*get)(const RETAIN_C* owner, const uint8_t* data, const TAG_ACCESS_PRM* prm);
    int (*check)(const RETAIN_C* owner, const uint8_t* data, const TAG_ACCESS_PRM* prm);
    int (*receive)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value);
    int (*after)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_PRM* prm);
    uint64_t position;
    uint64_t checkIndex;
    uint8_t initial[4];
    uint8_t maximum;
    uint8_t minimum;
    // What the owner does after a stored change (its own numbering).
    uint8_t reaction;
};

struct TAG_ACCESS_MPRM {
    int (*init)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_MPRM* prm, uint8_t mode);
    uint8_t (*get)(const RETAIN_C* owner, const uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index);
    int (*check)(const RETAIN_C* owner, const uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index);
    int (*receive)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index, uint8_t value);
    int (*after)(RETAIN_C* owner, uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index);
    uint64_t position;
    uint64_t checkIndex;
    uint32_t count;
    uint8_t initial[4];
    uint8_t maximum;
    uint8_t minimum;
};

class RETAIN_C {
public:
    static constexpr uint8_t kPowerOn = 0x80;

    virtual ~RETAIN_C() = default;

    // Standard handlers.
    static int InitBasic(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode);
    static int InitPwrOn(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t mode);
    static uint8_t GetValueBasic(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_PRM* prm);
    static int RcvBasic(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value);
    static int RcvWithChk(RETAIN_C*, uint8_t* data, const TAG_ACCESS_PRM* prm, uint8_t value);
    static int ChkRcv(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_PRM* prm);
    static int DummyChk(const RETAIN_C*, const uint8_t*, const TAG_ACCESS_PRM*) { return 0; }
    static int DummyAfterRcv(RETAIN_C*, uint8_t*, const TAG_ACCESS_PRM*) { return 0; }
    static int DummyInit(RETAIN_C*, uint8_t*, const TAG_ACCESS_PRM*, uint8_t) { return 0; }
    static int DummyRcv(RETAIN_C*, uint8_t*, const TAG_ACCESS_PRM*, uint8_t) { return 0; }
    static uint8_t DummyGet(const RETAIN_C*, const uint8_t*, const TAG_ACCESS_PRM*) { return 0; }
    static int InitBasicM(RETAIN_C*, uint8_t* data, const TAG_ACCESS_MPRM* prm, uint8_t mode);
    static uint8_t GetValueBasicM(const RETAIN_C*, const uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index);
    static int RcvBasicM(RETAIN_C*, uint8_t* data, const TAG_ACCESS_MPRM* prm, unsigned index, uint8_t value);
    static int DummyChkM(const RETAIN_C*, const uint8_t*, const TAG_ACCESS_MPRM*, unsigned) { return 0; }
    static int DummyAfterRcvM(RETAIN_C*, uint8_t*, const TAG_ACCESS_MPRM*, unsigned) { return 0; }

    // The value limited to the descriptor's range.
    static uint8_t Limit(const TAG_ACCESS_PRM* prm, uint8_t value)
    {
        return value > prm->maximum ? prm->maximum : value < prm->minimum ? prm->minimum : value;
    }

    // Reception of one value: check, receive, after-receive; stops at the
    // first non-zero answer and returns it.
    int Receive(const TAG_ACCESS_PRM* prm, uint8_t value);
    // Direct setting: receive only.
    int Set(const TAG_ACCESS_PRM* prm, uint8_t value) { return prm->receive(this, Data(), prm, value); }
    uint8_t Get(const TAG_ACCESS_PRM* prm) const { return prm->get(this, Data(), prm); }
    int InitOne(const TAG_ACCESS_PRM* prm, uint8_t mode) { return prm->init(this, Data(), prm, mode); }

protected:
    // The owner's retained bytes.
    virtual uint8_t* Data() = 0;
    virtual const uint8_t* Data() const = 0;
};

} // namespace UTG
