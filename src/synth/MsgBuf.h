#pragma once
// The MIDI parser: keeps the reception mode (QX, GM, GS) and turns whole
// MIDI and system-exclusive messages into the tone generator's 4-byte
// messages.

#include "Gsc.h"
#include "synth/engine/channel-engine/vtg_types.h"

#include <cstdint>

namespace UTG {
class UTG_C;
}

namespace ksyn {
namespace sutg {

class MsgBuf;

struct Umd;

// What every handler shares: up to 256 collected messages.
class MidiMsg {
public:
    virtual ~MidiMsg() = default;
    virtual void execute(MsgBuf* buf) = 0;
    virtual void SendToUtg();
    void SetMsg(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    static uint8_t MakePartNum(uint8_t channel) { return channel; }
    int count() const { return count_; }

protected:
    void InzCommon(MsgBuf* buf)
    {
        buf_ = buf;
        count_ = 0;
    }
    MsgBuf* buf_ = nullptr;
    UtgMsg msgs_[256] = {};
    int32_t count_ = 0;
};

class MidiChMsg final : public MidiMsg {
public:
    void execute(MsgBuf* buf) override;
};

class QxExcData final : public MidiMsg {
public:
    void execute(MsgBuf* buf) override;

private:
    void CmndFactory();
    uint8_t bulk_[259] = {};
    bool bulkFlag_ = false;
    int32_t bulkLength_ = 0;
};

class GmExcData final : public MidiMsg {
public:
    void execute(MsgBuf* buf) override;

private:
    void CmndFactory(int kind);
    void Destinations(uint8_t base, int first, int pairs, uint8_t part);
};

class ModelExcData final : public MidiMsg {
public:
    void execute(MsgBuf* buf) override;
};

class EditorExcData final : public MidiMsg {
public:
    void execute(MsgBuf* buf) override;
};

class MsgBuf {
public:
    static constexpr uint32_t kCapacity = 4096;

    void MbufInit(Umd* umd);
    void RcvMsgWhole(const uint8_t* bytes, uint32_t length);
    void RcvGsMsgWhole(const uint8_t* bytes, uint32_t length);
    static void CallBackGsc(int32_t kind, const uint8_t* bytes, uint32_t length, void* user);
    uint8_t GetMsg(uint32_t position) const { return position < size_ ? buffer_[position] : 0xFF; }
    uint32_t GetSize() const { return size_; }
    Umd* umd() const { return umd_; }
    int32_t headerClass() const { return headerClass_; }

private:
    void AnalizeExc();
    void ApplyModeSwitches();
    void ExecuteMidi(bool fromConverter);
    void Dispatch();
    void Rest();

    Umd* umd_ = nullptr;
    uint32_t size_ = 0;
    uint8_t buffer_[kCapacity] = {};
    int32_t msgClass_ = 2;
    int32_t headerClass_ = 0;
    GscState gsc_;
    MidiChMsg ch_;
    QxExcData qx_;
    GmExcData gm_;
    ModelExcData model_;
    EditorExcData editor_;
};

struct Umd {
    MsgBuf buf;
    int32_t mode = 0; // 0 QX, 1 GM, 2 GS
    uint8_t deviceNumber = 127;
    UTG::UTG_C* utg = nullptr;
};

} // namespace sutg
} // namespace ksyn
