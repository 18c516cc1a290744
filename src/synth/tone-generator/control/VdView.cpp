#include "VdView.h"

#include "DrumSetupDefault.h"
#include "VdConcrete.h"
#include "Vdvs.h"

#include <array>
#include <new>

namespace UTG {

namespace {

// Summed block sizes for every set of block-flag bits (bit 7 oscillator …
// bit 0 EQ), made from the eight block sizes in stored order.
using SizeTable = std::array<uint16_t, 256>;

constexpr SizeTable MakeSizes(std::array<uint16_t, 8> block)
{
    SizeTable t{};
    for (unsigned set = 0; set < 256; ++set) {
        uint16_t sum = 0;
        for (unsigned b = 0; b < 8; ++b)
            if (set & (0x80u >> b))
                sum = static_cast<uint16_t>(sum + block[b]);
        t[set] = sum;
    }
    return t;
}

//                                        osc trg pan lfo pit amp flt eq
constexpr SizeTable kNrm = MakeSizes({{4, 8, 4, 28, 32, 32, 80, 0}});
constexpr SizeTable kOx = MakeSizes({{4, 8, 4, 16, 32, 32, 80, 0}});
constexpr SizeTable kTrg4 = MakeSizes({{4, 4, 4, 28, 32, 32, 80, 0}});
constexpr SizeTable kTrg12 = MakeSizes({{4, 12, 4, 28, 32, 32, 80, 0}});
constexpr SizeTable kDravo = MakeSizes({{4, 12, 4, 0, 8, 16, 80, 0}});

constexpr VD_LAYOUT kLayoutNrm{12, 12, 4, kNrm.data()};
constexpr VD_LAYOUT kLayoutOx{12, 12, 4, kOx.data()};
constexpr VD_LAYOUT kLayoutKit8{12, 36, 4, kNrm.data()};
constexpr VD_LAYOUT kLayoutKit12{12, 36, 4, kTrg12.data()};
constexpr VD_LAYOUT kLayoutNtrl60{40, 12, 4, kTrg4.data()};
constexpr VD_LAYOUT kLayoutNtrl61{40, 12, 4, kNrm.data()};
constexpr VD_LAYOUT kLayoutOgfl{32, 12, 4, kTrg4.data()};
constexpr VD_LAYOUT kLayoutXa{40, 12, 4, kNrm.data()};
constexpr VD_LAYOUT kLayoutDravo{420, 12, 36, kDravo.data()};
constexpr VD_LAYOUT kLayoutUnv{12, 16, 0, nullptr};

// The universal element: a 16-byte header, then the blocks up to the end of
// the 36-byte filter block at +80.
constexpr uint64_t kUnvElement = 16 + 80 + 36;

bool InRange(uint8_t v, uint8_t low, uint8_t high)
{
    return low <= v && v <= high;
}
bool EleRanges(const uint8_t* ele, uint8_t note, uint8_t velocity)
{
    return InRange(note, ele[5], ele[4]) && InRange(velocity, ele[7], ele[6]);
}
bool BnkRanges(const uint8_t* bnk, uint8_t note, uint8_t velocity)
{
    return InRange(note, bnk[1], bnk[0]) && InRange(velocity, bnk[3], bnk[2]);
}
uint8_t BlockBit(int block)
{
    return static_cast<uint8_t>(0x80u >> block);
}
uint8_t BitsBefore(int block)
{
    return static_cast<uint8_t>(0xFF00u >> block);
}

// Whether the voice's common block, element list, elements and banks lie in
// the image; the element count is read as the image header says.
bool Fits(const IMAGE_SPAN& image, const uint8_t* voice, const VD_LAYOUT& layout, uint16_t* count,
          const uint8_t** eleOfs)
{
    if (!image.Holds(voice, uint64_t(layout.commonSize) + 4))
        return false;
    const uint16_t n = image.At(29)[0] == '1' ? Rd16(voice + 10) : voice[11];
    const uint8_t* offsets = voice + layout.commonSize + 4;
    if (!image.Holds(offsets, 4u * uint64_t(n)))
        return false;
    for (uint16_t i = 0; i < n; ++i) {
        const uint64_t e = Rd32(offsets + 4u * i);
        if (!layout.sizes) {
            if (!image.Holds(e, kUnvElement))
                return false;
            continue;
        }
        if (!image.Holds(e, layout.eleHdr))
            return false;
        const uint8_t* ele = image.At(e);
        const uint8_t flags = ele[8];
        const uint64_t stored = layout.sizes[static_cast<uint8_t>(~flags)];
        const uint64_t front = stored > 4 ? stored : 4; // the oscillator is always read in the element
        if (!image.Holds(e + layout.eleHdr, front))
            return false;
        const uint64_t stride = uint64_t(layout.sizes[flags]) + layout.bnkHdr;
        if (!image.Holds(e + layout.eleHdr + stored, stride * ele[11]))
            return false;
    }
    *count = n;
    *eleOfs = offsets;
    return true;
}

// Binds a voice of a package to its image; an unfit voice gives no voice.
VD_VOICE BindVoice(const VD_M* reader, const uint8_t* voice, uint8_t package, const VD_LAYOUT& layout)
{
    VD_VOICE v;
    v.layout = &layout;
    if (!reader)
        return v;
    const IMAGE_SPAN image = reader->PackagedSpan(package);
    if (!image.base)
        return v;
    v.package = package;
    v.span = image;
    v.tableSpan = image;
    if (!voice)
        return v;
    uint16_t count = 0;
    const uint8_t* offsets = nullptr;
    if (!Fits(image, voice, layout, &count, &offsets))
        return v;
    v.voice = voice;
    v.count = count;
    v.eleOfs = offsets;
    const uint64_t area = Rd32(voice + layout.commonSize);
    v.tableOfs = image.Holds(area, 0) ? image.At(area) : nullptr;
    v.ownTables = image.At(31)[0] != 0xFF;
    if (!v.ownTables)
        v.tableSpan = reader->PackagedSpan(0);
    return v;
}

const VD_LAYOUT& KitLayout(uint8_t algorithm)
{
    return algorithm == 0x20 || algorithm == 0x21 ? kLayoutKit8 : kLayoutKit12;
}

} // namespace

const VD_LAYOUT* LayoutOf(uint8_t algorithm)
{
    switch (algorithm) {
    case 0x00:
        return &kLayoutUnv;
    case 0x08:
    case 0x09:
        return &kLayoutOx;
    case 0x10:
        return &kLayoutNrm;
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
        return &KitLayout(algorithm);
    case 0x60:
        return &kLayoutNtrl60;
    case 0x61:
        return &kLayoutNtrl61;
    case 0x64:
        return &kLayoutOgfl;
    case 0x66:
        return &kLayoutXa;
    case 0x68:
    case 0x69:
    case 0x6A:
        return &kLayoutDravo;
    default:
        return nullptr;
    }
}

VD_STORAGE::VD_STORAGE()
{
    VD_C* empty = new (bytes_) VD_C;
    empty->Init(nullptr, nullptr, 0);
    view_ = empty;
}

// ---------------------------------------------------------------- VD_VOICE

const uint8_t* VD_VOICE::Block(int block, const uint8_t* ele, const uint8_t* bnk) const
{
    if (!ele || !layout || !layout->sizes)
        return nullptr;
    const uint8_t flags = ele[8];
    if (flags & BlockBit(block))
        return bnk ? bnk + layout->bnkHdr + layout->sizes[flags & BitsBefore(block)] : nullptr;
    return ele + layout->eleHdr + layout->sizes[static_cast<uint8_t>(~flags) & BitsBefore(block)];
}

const uint8_t* VD_VOICE::FirstBank(const uint8_t* ele, uint32_t* stride) const
{
    if (!ele || !layout || !layout->sizes)
        return nullptr;
    const uint8_t flags = ele[8];
    if (stride)
        *stride = uint32_t(layout->sizes[flags]) + layout->bnkHdr;
    return ele + layout->eleHdr + layout->sizes[static_cast<uint8_t>(~flags)];
}

int8_t VD_VOICE::TableData(unsigned index, uint16_t reference) const
{
    if (!voice || !tableOfs)
        return 0;
    const uint8_t* entry = tableOfs + 4u * (reference & 0x3FFFu);
    if (!span.Holds(entry, 4))
        return 0;
    const uint64_t at = Rd32(entry);
    // The byte at 4 + index, index limited to the table's 128 values.
    if (!tableSpan.Holds(at, 4 + 128))
        return 0;
    const uint8_t* record = tableSpan.At(at);
    if (record[0] != 8)
        return 0;
    return static_cast<int8_t>(record[4 + (index > 127 ? 127 : index)]);
}

const uint8_t* VD_VOICE::CntData(uint16_t reference) const
{
    if (!voice || !tableOfs)
        return nullptr;
    const uint8_t* entry = tableOfs + 4u * (reference & 0x3FFFu);
    if (!span.Holds(entry, 4))
        return nullptr;
    const uint64_t at = Rd32(entry);
    if (!span.Holds(at, 12))
        return nullptr;
    const uint8_t* record = span.At(at);
    if (record[0] != 0x20)
        return nullptr;
    // The values up to the end index must lie in the image too.
    const uint64_t width = record[3] == 1 ? 2 : 1;
    const uint64_t loop = Rd16(record + 8);
    const uint64_t end = Rd16(record + 10);
    const uint64_t last = loop > end ? loop : end;
    if (!span.Holds(at + 12, (last + 1) * width))
        return nullptr;
    return record;
}

// ---------------------------------------------------------------- VD_C

void VD_C::Bind(VD_M* reader, const uint8_t* voice, uint8_t package, const VD_LAYOUT& layout)
{
    reader_ = reader;
    v_ = BindVoice(reader, voice, package, layout);
}

void VD_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutNrm);
}

uint8_t VD_C::CnvtNt(const uint8_t* ele, uint8_t note)
{
    const int shift = (ele[2] & 0x40) ? int(ele[2] & 0x7F) - 128 : int(ele[2] & 0x7F);
    const int n = int(note) + shift;
    return static_cast<uint8_t>(n < 0 ? 0 : n > 127 ? 127 : n);
}

bool VD_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t*, const SP_CNDTN*, uint8_t note,
                                  uint8_t velocity) const
{
    return EleRanges(ele, note, velocity);
}

bool VD_C::ThisBankIsAvailable(const uint8_t* bnk, const uint8_t*, const SP_CNDTN*, uint8_t note,
                               uint8_t velocity) const
{
    return BnkRanges(bnk, note, velocity);
}

void VD_C::SetGeFlags(const uint8_t*, GET_ELE* out) const
{
    out->flag[0] = 0;
    out->flag[1] = 0;
}

int VD_C::GetSmpl(const uint8_t* osc, uint8_t velocity, uint8_t note, GET_ELE* out) const
{
    if (!osc || !reader_)
        return -1;
    const WD_C* wd = reader_->Wdc((osc[2] & 0x40) ? 0 : v_.package);
    return wd ? wd->GetSmpl(Rd16(osc), note, velocity, out) : -1;
}

int VD_C::GetEleBnk(uint8_t velocity, uint8_t note, const SP_CNDTN* cond, GET_ELE* out, int capacity) const
{
    if (!v_.voice || v_.count == 0)
        return 0;
    int found = 0;
    for (uint16_t i = 0; i < v_.count; ++i) {
        const uint8_t* ele = v_.Element(i);
        const uint8_t n = CnvtNt(ele, note);
        const uint8_t flags = ele[8];
        const uint8_t* eleTrg = (flags & BlockBit(kTrg)) ? nullptr : GetTrg(ele, nullptr);
        if (!ThisElementIsAvailable(ele, eleTrg, cond, n, velocity))
            continue;
        GET_ELE hit;
        const uint8_t banks = ele[11];
        if (banks == 0) {
            if (GetSmpl(GetOsc(ele, nullptr), velocity, n, &hit) != 0)
                continue;
            hit.ele = ele;
            hit.note = n;
            SetGeFlags(eleTrg, &hit);
        } else {
            uint32_t stride = 0;
            const uint8_t* bnk = GetFirstBnk(ele, &stride);
            bool chosen = false;
            for (uint8_t b = 0; b < banks && !chosen; ++b, bnk += stride) {
                const uint8_t* trg = (flags & BlockBit(kTrg)) ? GetTrg(ele, bnk) : eleTrg;
                if (!ThisBankIsAvailable(bnk, trg, cond, n, velocity))
                    continue;
                if (GetSmpl(GetOsc(ele, bnk), velocity, n, &hit) != 0)
                    continue;
                hit.ele = ele;
                hit.bnk = bnk;
                hit.note = n;
                SetGeFlags(trg, &hit);
                chosen = true;
            }
            if (!chosen)
                continue;
        }
        if (out && found < capacity)
            out[found] = hit;
        ++found;
    }
    return found;
}

bool VD_C::AnyTrigger(bool (*test)(const uint8_t*)) const
{
    for (uint16_t i = 0; i < v_.count; ++i) {
        const uint8_t* ele = v_.Element(i);
        if (!(ele[8] & BlockBit(kTrg))) {
            if (test(GetTrg(ele, nullptr)))
                return true;
            continue;
        }
        uint32_t stride = 0;
        const uint8_t* bnk = GetFirstBnk(ele, &stride);
        for (uint8_t b = 0; b < ele[11]; ++b, bnk += stride)
            if (test(GetTrg(ele, bnk)))
                return true;
    }
    return false;
}

// ---------------------------------------------------------------- normal

namespace {
bool KeyOffRule(const uint8_t* trg, const SP_CNDTN* cond)
{
    if (!trg)
        return true;
    const bool keyOff = (trg[3] & 0x80) != 0;
    const bool asked = cond && (cond->bits & 1);
    return keyOff == asked;
}
bool KeyOffTrigger(const uint8_t* trg)
{
    return trg && (trg[3] & 0x80);
}
} // namespace

void VD_NRM_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutNrm);
}

uint16_t VD_NRM_C::GetAttr() const
{
    return static_cast<uint16_t>(0x1000 + (AnyTrigger(KeyOffTrigger) ? 1 : 0));
}

bool VD_NRM_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                      uint8_t velocity) const
{
    return EleRanges(ele, note, velocity) && KeyOffRule(trg, cond);
}

bool VD_NRM_C::ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                   uint8_t velocity) const
{
    return BnkRanges(bnk, note, velocity) && KeyOffRule(trg, cond);
}

void VD_NRM_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = KeyOffTrigger(trg) ? 1 : 0;
    out->flag[1] = 0;
}

void VD_OX_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutOx);
}

uint16_t VD_OX_C::GetAttr() const
{
    return static_cast<uint16_t>(0x0800 + (AnyTrigger(KeyOffTrigger) ? 1 : 0));
}

bool VD_OX_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                     uint8_t velocity) const
{
    // Only elements whose trigger blocks lie in the banks can sound.
    if (trg)
        return false;
    return VD_NRM_C::ThisElementIsAvailable(ele, trg, cond, note, velocity);
}

// ---------------------------------------------------------------- natural piano

void VD_NTRL_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    const uint8_t algorithm = reader && voice && reader->PackagedSpan(package).Holds(voice, 1) ? voice[0] : 0x61;
    Bind(reader, voice, package, algorithm == 0x60 ? kLayoutNtrl60 : kLayoutNtrl61);
    eachKey_ = EACH_KEY_SETTING{};
    // Stand-in layout (our choice: the image's place for this record is not
    // given; see the control README): the record is found as the voice's
    // tables are, through the reference at common bytes 8-9 and its entry
    // in the table-offset array, the record itself where the tables lie.
    if (!v_.voice || !v_.tableOfs)
        return;
    const uint16_t reference = Rd16(v_.voice + EACH_KEY_SETTING::kRefByte);
    if (reference == 0xFFFF)
        return;
    const uint8_t* entry = v_.tableOfs + 4u * (reference & 0x3FFFu);
    if (!v_.span.Holds(entry, 4))
        return;
    const uint64_t at = Rd32(entry);
    if (!v_.tableSpan.Holds(at, EACH_KEY_SETTING::kSize))
        return;
    const uint8_t* record = v_.tableSpan.At(at);
    if (record[0] == EACH_KEY_SETTING::kKind)
        eachKey_.record = record;
}

EACH_KEY_SETTING VD_NTRL_C::EachKeySettingOf(const VD_C* view)
{
    // The reader builds the natural-piano view for exactly these classes.
    if (!view || (view->Algorithm() != 0x60 && view->Algorithm() != 0x61))
        return EACH_KEY_SETTING{};
    return static_cast<const VD_NTRL_C*>(view)->GetEachKeySetting();
}

namespace {
bool PianoRule(const uint8_t* trg, const SP_CNDTN* cond)
{
    if (!trg || !cond || cond->bits == 0)
        return true;
    return (trg[2] & cond->bits) != 0;
}
} // namespace

bool VD_NTRL_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                       uint8_t velocity) const
{
    return EleRanges(ele, note, velocity) && PianoRule(trg, cond);
}

bool VD_NTRL_C::ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                    uint8_t velocity) const
{
    return BnkRanges(bnk, note, velocity) && PianoRule(trg, cond);
}

void VD_NTRL_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = trg ? trg[2] : 0;
    out->flag[1] = 0;
}

// ---------------------------------------------------------------- organ flute

void VD_OGFL_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutOgfl);
}

bool VD_OGFL_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                       uint8_t velocity) const
{
    if (!EleRanges(ele, note, velocity))
        return false;
    if (!trg || !cond || cond->bits == 0)
        return true;
    if ((cond->bits & 0x80) && (trg[2] & 0x80))
        return true;
    return (cond->bits & 0x40) && (trg[2] & 0x40) && (cond->value == 0 || cond->value == trg[3]);
}

void VD_OGFL_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = trg ? trg[2] : 0;
    out->flag[1] = trg ? trg[3] : 0;
}

// ---------------------------------------------------------------- articulation

namespace {
bool XaRule(const uint8_t* trg, const SP_CNDTN* cond)
{
    if (!trg)
        return true;
    const uint16_t word = Rd16(trg + 2);
    const uint16_t bits = cond ? cond->bits : 0;
    if ((word | bits) == 0)
        return true;
    return (word & bits) != 0;
}
bool XaKeyOff(const uint8_t* trg)
{
    return trg && (trg[2] & 1);
}
} // namespace

void VD_XA_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutXa);
}

uint16_t VD_XA_C::GetAttr() const
{
    return static_cast<uint16_t>(0x6600 + (AnyTrigger(XaKeyOff) ? 1 : 0));
}

bool VD_XA_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                     uint8_t velocity) const
{
    return EleRanges(ele, note, velocity) && XaRule(trg, cond);
}

bool VD_XA_C::ThisBankIsAvailable(const uint8_t* bnk, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                  uint8_t velocity) const
{
    return BnkRanges(bnk, note, velocity) && XaRule(trg, cond);
}

void VD_XA_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = trg ? Rd16(trg + 2) : 0;
    out->flag[1] = 0;
}

// ---------------------------------------------------------------- articulation element

namespace {
bool DravoKeyOff(const uint8_t* trg)
{
    return trg && ((Rd16(trg + 8) & 1) || (trg[3] & 0x80));
}
} // namespace

void VD_DRAVO_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutDravo);
}

uint16_t VD_DRAVO_C::GetAttr() const
{
    if (!v_.voice)
        return 0x6800;
    return static_cast<uint16_t>((v_.voice[0] << 8) + (AnyTrigger(DravoKeyOff) ? 1 : 0));
}

bool VD_DRAVO_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t* trg, const SP_CNDTN* cond, uint8_t note,
                                        uint8_t velocity) const
{
    if (!trg || !EleRanges(ele, note, velocity))
        return false;
    const uint16_t word = Rd16(trg + 8);
    const uint16_t bits = cond ? cond->bits : 0;
    if (bits == 0)
        return word == 0;
    const bool keyOff = (word & 1) || (trg[3] & 0x80);
    if (!((keyOff && (bits & 1)) || (word & bits) != 0))
        return false;
    const uint16_t sub = Rd16(trg + 10);
    return sub == 0 || sub == (cond ? cond->value : 0);
}

void VD_DRAVO_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = trg ? static_cast<uint16_t>(Rd16(trg + 8) | ((trg[3] & 0x80) ? 1 : 0)) : 0;
    out->flag[1] = trg ? Rd16(trg + 10) : 0;
}

uint16_t VD_DRAVO_C::GetSwMd(const uint8_t* voice)
{
    // Switches 0, 1, 2 through the voice state set (the three families read
    // them alike): a sub-ID present sets bit 3, 2, 1; a trigger note of
    // 121-127 goes with its mark into bits 12-15, 8-11, 4-7.
    VDVS_VCE_DRAVO set;
    set.SetDVS(VDVS_BASE::Of(voice));
    static const uint16_t kPresent[3] = {1u << 3, 1u << 2, 1u << 1};
    static const unsigned kNoteShift[3] = {12, 8, 4};
    uint16_t mode = 0;
    for (int s = 0; s < 3; ++s) {
        for (uint8_t id : {set.GetSwFirstKeyOnSubID(s), set.GetSwLegatoKeyOnSubID(s), set.GetSwTailSubID(s)})
            if (id != 0 && id != 255)
                mode |= kPresent[s];
        const uint8_t note = set.GetSwTriggerNoteNum(s);
        if (note >= 121 && note <= 127)
            mode |= static_cast<uint16_t>(((note & 7u) | 8u) << kNoteShift[s]);
    }
    return mode;
}

// ---------------------------------------------------------------- universal

void VD_UNV_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    Bind(reader, voice, package, kLayoutUnv);
}

bool VD_UNV_C::ThisElementIsAvailable(const uint8_t* ele, const uint8_t*, const SP_CNDTN*, uint8_t note,
                                      uint8_t) const
{
    return InRange(note, ele[5], ele[4]);
}

int VD_UNV_C::GetEleBnk(uint8_t velocity, uint8_t note, const SP_CNDTN* cond, GET_ELE* out, int capacity) const
{
    if (!v_.voice)
        return 0;
    int found = 0;
    for (uint16_t i = 0; i < v_.count; ++i) {
        const uint8_t* ele = v_.Element(i);
        const uint8_t n = CnvtNt(ele, note);
        if (!ThisElementIsAvailable(ele, nullptr, cond, n, velocity))
            continue;
        GET_ELE hit;
        if (GetSmpl(GetOsc(ele, nullptr), velocity, n, &hit) != 0)
            continue;
        hit.ele = ele;
        hit.note = n;
        if (out && found < capacity)
            out[found] = hit;
        ++found;
    }
    return found;
}

// ---------------------------------------------------------------- drum kit

namespace {
bool IsKit(uint8_t algorithm)
{
    return algorithm >= 0x20 && algorithm <= 0x2F;
}
} // namespace

void VD_KIT_C::Init(VD_M* reader, const uint8_t* voice, uint8_t package)
{
    const IMAGE_SPAN image = reader ? reader->PackagedSpan(package) : IMAGE_SPAN{};
    const uint8_t algorithm = voice && image.Holds(voice, 1) ? voice[0] : 0x22;
    Bind(reader, voice, package, KitLayout(algorithm));
    for (unsigned k = 0; k < 128; ++k) {
        keys_[k].v = v_;
        keys_[k].note = static_cast<uint8_t>(k);
    }
}

bool VD_KIT_C::KitAvailable(bool& keyOff, const uint8_t* trg, const SP_CNDTN* cond) const
{
    if (!trg)
        return true;
    const bool off = (trg[3] & 0x80) != 0;
    if (off)
        keyOff = true;
    const uint16_t bits = cond ? cond->bits : 0;
    if (((bits & 0x80) != 0) != off)
        return false;
    if ((bits & 0x0F) != 0 && (trg[3] & bits & 0x0F) == 0)
        return false;
    return true;
}

const uint8_t* VD_KIT_C::GetKeyBlock(uint8_t key, int block, const uint8_t* ele, const uint8_t* bnk) const
{
    if (key > 127 || !keys_[key].v.voice) {
        VD_VOICE fallback = keys_[0].v;
        fallback.layout = &kLayoutKit12;
        return fallback.Block(block, ele, bnk);
    }
    return keys_[key].v.Block(block, ele, bnk);
}

int VD_KIT_C::GetSmpl(const uint8_t* osc, uint8_t velocity, uint8_t, GET_ELE* out, uint8_t package) const
{
    if (!osc || !reader_)
        return -1;
    const WD_C* wd = reader_->Wdc((osc[2] & 0x40) ? 0 : package);
    return wd ? wd->GetSmplWithoutNote(Rd16(osc), velocity, out) : -1;
}

int VD_KIT_C::GetEleBnk(bool& keyOff, uint8_t velocity, uint8_t key, const SP_CNDTN* cond, GET_ELE* out,
                        int capacity) const
{
    if (key > 127)
        return 0;
    const EACH_KIT_VDC& k = keys_[key];
    if (!k.v.voice || k.v.count == 0)
        return 0;
    const uint8_t d = k.note;
    int found = 0;
    for (uint16_t i = 0; i < k.v.count; ++i) {
        const uint8_t* ele = k.v.Element(i);
        if (!EleRanges(ele, d, velocity))
            continue;
        const uint8_t flags = ele[8];
        const uint8_t* eleTrg = (flags & BlockBit(kTrg)) ? nullptr : k.v.Block(kTrg, ele, nullptr);
        if (!KitAvailable(keyOff, eleTrg, cond))
            continue;
        GET_ELE hit;
        const uint8_t banks = ele[11];
        if (banks == 0) {
            if (GetSmpl(GetOsc(ele, nullptr), velocity, d, &hit, k.v.package) != 0)
                continue;
            hit.ele = ele;
            hit.note = d;
            SetGeFlags(eleTrg, &hit);
        } else {
            uint32_t stride = 0;
            const uint8_t* bnk = k.v.FirstBank(ele, &stride);
            bool chosen = false;
            for (uint8_t b = 0; b < banks && !chosen; ++b, bnk += stride) {
                const uint8_t* trg = (flags & BlockBit(kTrg)) ? k.v.Block(kTrg, ele, bnk) : eleTrg;
                if (!BnkRanges(bnk, d, velocity) || !KitAvailable(keyOff, trg, cond))
                    continue;
                if (GetSmpl(GetOsc(ele, bnk), velocity, d, &hit, k.v.package) != 0)
                    continue;
                hit.ele = ele;
                hit.bnk = bnk;
                hit.note = d;
                SetGeFlags(trg, &hit);
                chosen = true;
            }
            if (!chosen)
                continue;
        }
        if (out && found < capacity)
            out[found] = hit;
        ++found;
    }
    return found;
}

const uint8_t* VD_KIT_C::GetPrimaryEleCmn(uint8_t key) const
{
    if (key > 127)
        return nullptr;
    const EACH_KIT_VDC& k = keys_[key];
    const uint8_t* first = nullptr;
    for (uint16_t i = 0; i < k.v.count; ++i) {
        const uint8_t* ele = k.v.Element(i);
        if (!InRange(k.note, ele[5], ele[4]))
            continue;
        if (ele[9] & 1)
            return ele;
        if (!first)
            first = ele;
    }
    return first;
}

const uint8_t* VD_KIT_C::GetDrumSetupParameters(uint8_t key) const
{
    const uint8_t* ele = GetPrimaryEleCmn(key);
    return ele ? ele + 12 : tDrumSupDefault;
}

uint8_t VD_KIT_C::GetVoiceAlgorithm(uint8_t key) const
{
    if (key > 127 || !keys_[key].v.voice)
        return 0x22;
    return keys_[key].v.voice[0];
}

int8_t VD_KIT_C::GetTableDataWithNote(uint8_t key, unsigned index, uint16_t reference) const
{
    if (key > 127)
        return 0;
    return keys_[key].v.TableData(index, reference);
}

void VD_KIT_C::ChangeInst(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t note, uint8_t key)
{
    if (key > 127)
        return;
    EACH_KIT_VDC& k = keys_[key];
    k.note = note;
    uint8_t package = 0;
    const uint8_t* voice = reader_ ? reader_->FindVoice(msb, lsb, program, IsKit, &package) : nullptr;
    if (!voice) {
        k.v = VD_VOICE{};
        return;
    }
    k.v = BindVoice(reader_, voice, package, KitLayout(voice[0]));
}

uint8_t VD_KIT_C::GetWaveCycleParameter(uint8_t key) const
{
    const uint8_t* ele = GetPrimaryEleCmn(key);
    return ele ? ele[10] : 0;
}

bool VD_KIT_C::Matches_waveCycleID(const uint8_t* trg, const SP_CNDTN* cond)
{
    if (!trg || !cond || (cond->bits & 0x0F) == 0)
        return true;
    return (trg[3] & cond->bits & 0x0F) != 0;
}

void VD_KIT_C::SetGeFlags(const uint8_t* trg, GET_ELE* out) const
{
    out->flag[0] = KeyOffTrigger(trg) ? 0x80 : 0;
    out->flag[1] = 0;
}

} // namespace UTG
