#pragma once
// Voice-data views: how the tone generator reads one voice of a packaged
// voice image. A view holds only pointers into the image; the reader builds
// it in storage its user provides. Before a view offers a voice it checks
// that the voice's common block, element list, elements, element-stored
// blocks and banks all lie inside the image; a voice that does not fit is
// read as the empty view (no elements).

#include "ImageSpan.h"
#include "WdC.h"

#include <cstddef>
#include <cstdint>

namespace UTG {

class VD_M;

// Playing conditions of a note, filled by the voice key.
struct SP_CNDTN {
    uint16_t bits = 0;
    uint16_t value = 0;
};

// One chosen element of a note.
struct GET_ELE {
    const uint8_t* ele = nullptr;
    const uint8_t* bnk = nullptr;
    const uint8_t* kbnk = nullptr;
    uint32_t smplCount = 0;
    uint16_t flag[2] = {0, 0};
    uint8_t note = 0;
};

// Sizes of a voice type's records.
struct VD_LAYOUT {
    uint16_t commonSize;   // where the element list starts
    uint8_t eleHdr;        // element header
    uint8_t bnkHdr;        // bank header
    const uint16_t* sizes; // 256 summed block sizes by block-flag set; null: universal layout
};

// The blocks in their stored order; block b has flag bit 7 - b.
enum VD_BLOCK : int { kOsc, kTrg, kPan, kLfo, kPit, kAmp, kFlt, kEq };

// A voice bound to its image after its footprint was checked.
struct VD_VOICE {
    const uint8_t* voice = nullptr; // common block; null: no voice
    IMAGE_SPAN span;                // the image the voice lies in
    IMAGE_SPAN tableSpan;           // the image its tables are read from
    const uint8_t* tableOfs = nullptr;
    const uint8_t* eleOfs = nullptr; // the element offsets
    uint16_t count = 0;
    uint8_t package = 255;
    bool ownTables = true;
    const VD_LAYOUT* layout = nullptr;

    const uint8_t* Element(uint16_t i) const { return i < count ? span.At(Rd32(eleOfs + 4u * i)) : nullptr; }
    const uint8_t* Block(int block, const uint8_t* ele, const uint8_t* bnk) const;
    const uint8_t* FirstBank(const uint8_t* ele, uint32_t* stride) const;
    int8_t TableData(unsigned index, uint16_t reference) const;
    const uint8_t* CntData(uint16_t reference) const;
};

class VD_C {
public:
    virtual ~VD_C() = default;
    virtual void Init(VD_M* reader, const uint8_t* voice, uint8_t package);
    virtual uint16_t GetAttr() const { return 0x1000; }
    // Writes at most `capacity` entries; answers how many elements play, so a
    // caller sees when its array was too small.
    virtual int GetEleBnk(uint8_t velocity, uint8_t note, const SP_CNDTN* cond, GET_ELE* out, int capacity) const;
    const uint8_t* GetEleCmn(uint16_t i) const { return v_.Element(i); }
    const uint8_t* GetTableOfs() const { return v_.tableOfs; }
    virtual const uint8_t* GetOsc(const uint8_t* ele, const uint8_t*) const { return ele ? ele + v_.layout->eleHdr : nullptr; }
    virtual const uint8_t* GetTrg(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kTrg, ele, bnk); }
    virtual const uint8_t* GetPan(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kPan, ele, bnk); }
    virtual const uint8_t* GetLfo(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kLfo, ele, bnk); }
    virtual const uint8_t* GetPit(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kPit, ele, bnk); }
    virtual const uint8_t* GetAmp(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kAmp, ele, bnk); }
    virtual const uint8_t* GetFlt(const uint8_t* ele, const uint8_t* bnk) const { return v_.Block(kFlt, ele, bnk); }
    virtual const uint8_t* GetEq(const uint8_t*, const uint8_t*) const { return nullptr; }
    virtual int GetSmpl(const uint8_t* osc, uint8_t velocity, uint8_t note, GET_ELE* out) const;
    virtual const uint8_t* GetDrumSetupParameters(uint8_t) const { return nullptr; }
    int8_t GetTableData(unsigned index, uint16_t reference) const { return v_.TableData(index, reference); }
    const uint8_t* GetCntData(uint16_t reference) const { return v_.CntData(reference); }
    const uint8_t* GetFirstBnk(const uint8_t* ele, uint32_t* stride) const { return v_.FirstBank(ele, stride); }
    virtual bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                        uint8_t velocity) const;
    virtual bool ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                     uint8_t velocity) const;
    virtual void SetGeFlags(const uint8_t* trg, GET_ELE* out) const;

    // The element's note shift applied to a note, limited to 0-127.
    static uint8_t CnvtNt(const uint8_t* ele, uint8_t note);

    const uint8_t* Voice() const { return v_.voice; }
    uint16_t ElementCount() const { return v_.count; }
    uint8_t Package() const { return v_.package; }
    bool OwnTables() const { return v_.ownTables; }
    uint8_t Algorithm() const { return v_.voice ? v_.voice[0] : 0xFF; }

protected:
    void Bind(VD_M* reader, const uint8_t* voice, uint8_t package, const VD_LAYOUT& layout);
    // Whether any trigger block of the voice passes the test.
    bool AnyTrigger(bool (*test)(const uint8_t*)) const;

    VD_M* reader_ = nullptr;
    VD_VOICE v_;
};

class VD_NRM_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override;
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
    bool ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                             uint8_t velocity) const override;
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;
};

class VD_OX_C : public VD_NRM_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override;
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
};

// The natural piano's each-key settings as a voice holds them: a 388-byte
// record of the voice's table area, named by the table reference at common
// bytes 8-9 (0xFFFF: none) and marked by its first byte. Bytes 1-3 bank
// MSB, LSB and program of the voice; from 4 one signed 16-bit pitch offset
// per key (1/16384 octave); from 260 one signed level offset per key.
struct EACH_KEY_SETTING {
    static constexpr int kRefByte = 8;
    static constexpr uint8_t kKind = 0x40;
    static constexpr uint64_t kSize = 388;
    static constexpr int kTuneAt = 4;
    static constexpr int kLevelAt = 260;

    const uint8_t* record = nullptr;

    explicit operator bool() const { return record != nullptr; }
    uint8_t Id(int i) const { return record[1 + (i < 0 ? 0 : i > 2 ? 2 : i)]; }
    int16_t Tune(uint8_t key) const { return static_cast<int16_t>(Rd16(record + kTuneAt + 2 * (key & 127))); }
    int8_t Level(uint8_t key) const { return static_cast<int8_t>(record[kLevelAt + (key & 127)]); }
};

class VD_NTRL_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    // The voice's each-key settings; none when the voice has none or the
    // record does not lie whole in the image.
    EACH_KEY_SETTING GetEachKeySetting() const { return eachKey_; }
    // The each-key settings of any view: none unless it is a natural piano's.
    static EACH_KEY_SETTING EachKeySettingOf(const VD_C* view);
    uint16_t GetAttr() const override { return static_cast<uint16_t>(Algorithm() << 8); }
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
    bool ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                             uint8_t velocity) const override;
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;

private:
    EACH_KEY_SETTING eachKey_;
};

class VD_OGFL_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override { return 0x6400; }
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;
};

class VD_XA_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override;
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
    bool ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                             uint8_t velocity) const override;
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;
};

class VD_DRAVO_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override;
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;
    // The switch mode and initial modulation value of an articulation-element
    // voice's setup record (the 420-byte common block).
    static uint16_t GetSwMd(const uint8_t* voice);
    static uint8_t GetMwInitValue(const uint8_t* voice) { return voice[0xAC] & 127; }
};

class VD_UNV_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override { return 0; }
    int GetEleBnk(uint8_t velocity, uint8_t note, const SP_CNDTN* cond, GET_ELE* out, int capacity) const override;
    const uint8_t* GetOsc(const uint8_t* ele, const uint8_t*) const override { return At(ele, 0); }
    const uint8_t* GetTrg(const uint8_t* ele, const uint8_t*) const override { return At(ele, 4); }
    const uint8_t* GetPan(const uint8_t* ele, const uint8_t*) const override { return At(ele, 8); }
    const uint8_t* GetLfo(const uint8_t* ele, const uint8_t*) const override { return At(ele, 12); }
    const uint8_t* GetPit(const uint8_t* ele, const uint8_t*) const override { return At(ele, 24); }
    const uint8_t* GetAmp(const uint8_t* ele, const uint8_t*) const override { return At(ele, 56); }
    const uint8_t* GetFlt(const uint8_t* ele, const uint8_t*) const override { return At(ele, 80); }
    bool ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                uint8_t velocity) const override;

private:
    static const uint8_t* At(const uint8_t* ele, unsigned offset) { return ele ? ele + 16 + offset : nullptr; }
};

// One key of a drum kit: the voice whose elements it plays and the note it
// plays there.
struct EACH_KIT_VDC {
    VD_VOICE v;
    uint8_t note = 0;
};

class VD_KIT_C : public VD_C {
public:
    void Init(VD_M* reader, const uint8_t* voice, uint8_t package) override;
    uint16_t GetAttr() const override { return 0x2000; }
    int GetEleBnk(uint8_t, uint8_t, const SP_CNDTN*, GET_ELE*, int) const override { return 0; }
    int GetEleBnk(bool& keyOff, uint8_t velocity, uint8_t key, const SP_CNDTN* cond, GET_ELE* out,
                  int capacity) const;
    bool KitAvailable(bool& keyOff, const uint8_t* trg, const SP_CNDTN* cond) const;
    const uint8_t* GetOsc(const uint8_t* ele, const uint8_t*) const override { return ele ? ele + 36 : nullptr; }
    const uint8_t* GetKeyBlock(uint8_t key, int block, const uint8_t* ele, const uint8_t* bnk) const;
    using VD_C::GetSmpl;
    int GetSmpl(const uint8_t* osc, uint8_t velocity, uint8_t note, GET_ELE* out, uint8_t package) const;
    const uint8_t* GetDrumSetupParameters(uint8_t key) const override;
    const uint8_t* GetPrimaryEleCmn(uint8_t key) const;
    uint8_t GetVoiceAlgorithm(uint8_t key) const;
    int8_t GetTableDataWithNote(uint8_t key, unsigned index, uint16_t reference) const;
    void ChangeInst(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note, uint8_t key);
    uint8_t GetWaveCycleParameter(uint8_t key) const;
    static bool Matches_waveCycleID(const uint8_t* trg, const SP_CNDTN* cond);
    void SetGeFlags(const uint8_t* trg, GET_ELE* out) const override;
    const EACH_KIT_VDC& Key(uint8_t key) const { return keys_[key & 127]; }

private:
    EACH_KIT_VDC keys_[128];
};

// The layouts, one per voice algorithm; null for an algorithm no view takes.
const VD_LAYOUT* LayoutOf(uint8_t algorithm);

// Storage in which the reader builds a view of any class.
class VD_STORAGE {
public:
    VD_STORAGE();
    VD_C* View() { return view_; }
    const VD_C* View() const { return view_; }
    void* Bytes() { return bytes_; }
    void Set(VD_C* view) { view_ = view; }

private:
    static constexpr size_t kSize = sizeof(VD_KIT_C);
    alignas(alignof(std::max_align_t)) unsigned char bytes_[kSize];
    VD_C* view_ = nullptr;
};

} // namespace UTG
