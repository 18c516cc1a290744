#pragma once
// Drum setups: an editable copy of a drum kit's per-instrument settings for
// every note, initialised from the voice data and changed by drum-setup
// messages; setup 255 is the read-only one for parts without a setup.

#include "DrumSetupDefault.h"
#include "Retain.h"

#include <cstdint>

namespace UTG {

class DRUMS_C;
class PART_C;
class QXD_C;

constexpr uint8_t kDrumNoPrm = 40;

class INT_SETUP : public RETAIN_C {
public:
    static constexpr int kPrmCount = 39;

    void Init(DRUMS_C* drums, uint8_t note, bool editable);
    // A drum parameter by code (0-38); code 40 is no parameter.
    int RcvMessage(uint8_t code, uint8_t value);
    uint8_t GetMessage(uint8_t code, const uint8_t* record) const;
    const uint8_t* GetEachSetup() const { return editable_ ? record_ : nullptr; }
    void CopyEachSetup(const uint8_t* source, uint8_t note, bool withSource);
    void SetChgSrcFlg() { changed_ = true; }
    void ClearChgSrcFlg() { changed_ = false; }
    bool GetChgSrcFlg() const { return changed_; }
    uint8_t Note() const { return note_; }

    static const TAG_ACCESS_PRM* Table();
    // The drum parameter code of a drum-setup address (40 = none).
    static uint8_t CodeOfAddress(uint8_t address);

protected:
    uint8_t* Data() override { return record_; }
    const uint8_t* Data() const override { return record_; }

private:
    friend struct DrumHandlers;
    uint8_t note_ = 0;
    DRUMS_C* drums_ = nullptr;
    bool editable_ = false;
    bool changed_ = false;
    uint8_t record_[kEachSetupSize] = {};
};

class DRUMS_C {
public:
    static constexpr uint8_t kReadOnly = 255;

    void Init(QXD_C* group, uint8_t number, uint8_t mode);
    void ChgKit(PART_C* part, uint8_t msb, uint8_t lsb, uint8_t program);
    void ChgSrcKit(PART_C* part);
    void ChgInst(PART_C* part, uint8_t note, uint8_t msb, uint8_t lsb, uint8_t program, uint8_t sourceNote);
    uint16_t GetLsbPc(uint8_t msb) const;
    const uint8_t* GetEachSetup(uint8_t note) const;
    INT_SETUP* GetIntSetup(uint8_t note) { return note < 128 ? &notes_[note] : nullptr; }
    const INT_SETUP* GetIntSetup(uint8_t note) const { return note < 128 ? &notes_[note] : nullptr; }
    uint8_t Number() const { return number_; }
    uint8_t CurrentMsb() const { return msb_; }
    QXD_C* Group() const { return group_; }
    static uint8_t KitType(uint8_t msb);

    // A received parameter changed: the parts using this setup re-read it.
    void Publish(uint8_t afctType, uint8_t note);
    // The source instrument of a note arrived whole.
    void SourceKitChanged(uint8_t note);

private:
    const uint8_t* VoiceSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note) const;

    uint8_t number_ = kReadOnly;
    uint8_t mode_ = 0;
    QXD_C* group_ = nullptr;
    uint8_t msb_ = 127;
    uint8_t lsb_[5] = {};
    uint8_t pc_[5] = {};
    INT_SETUP notes_[128];
};

} // namespace UTG
