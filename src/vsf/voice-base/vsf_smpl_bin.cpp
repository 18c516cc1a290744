// The sample's instrument records: one 36-byte record per target chip, the
// conversion checks and the wave sizes in each target's wave memory.

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_frame.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_smpl.h"
#include "vsf/voicerom/vsf_checker.h"

#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_smpl"

namespace VSF {

namespace {

constexpr std::uint64_t PAGE_SAMPLES = DMA_PAGE_BYTE_SIZE_TGM3_NAND / 2;  // 2048
constexpr std::uint64_t PAGE_FRAMES = PAGE_SAMPLES / LIB::FRAME_SAMPLES;   // 128
constexpr unsigned MIN_LOOP_FRAMES = (TGM3_MIN_LOOP_SAMPLE_SIZE + LIB::FRAME_SAMPLES - 1) / LIB::FRAME_SAMPLES;
constexpr std::uint64_t TGL4_FRAME_LIMIT = 65519;

// The fields of one sample record, filled by a writer and laid out once.
struct RECORD {
    std::optional<std::uint64_t> address;  // none: written as 0
    std::uint64_t start = 0;
    std::uint64_t loopStart = 0;
    std::uint64_t loopEnd = 0;
    std::uint8_t format = 0xFF;
    std::uint8_t loopOffset = 0;
    std::uint8_t loopIndex = 0;
    std::uint16_t loopStartData = 0;
    std::uint16_t preload = 0xFFFF;
};

bool Linear(UVF_WAVE_TYPE t)
{
    return t == WAVE_TYPE_LINEAR8 || t == WAVE_TYPE_LINEAR16 || t == WAVE_TYPE_LINEAR24 ||
           t == WAVE_TYPE_LINEAR32 || t == WAVE_TYPE_LINEAR16_FRAME;
}

std::uint8_t FormatTGM3(UVF_WAVE_TYPE t, bool stereo)
{
    if (Linear(t))
        return stereo ? 0x0E : 0x0C;
    if (t == WAVE_TYPE_WXC)
        return stereo ? 0x0D : 0x06;
    return 0xFF;
}

// Writes the record in the setting's byte order and answers the put
// position's advance (0 for a stream that had already failed). Every value
// is clamped (and reported) before the first byte goes out.
unsigned Emit(std::ostream &os, const UVF_BINARY_SETTING &setting, const UVF_SAMPLE &s, const RECORD &r)
{
    const std::int8_t chip =
        LIB::_limitsc_log(MSGCODE_SAMPLE, "chipNumber", VSF_UNIT_FILE, __LINE__, s.chipNumber, 0, 15);
    const std::int8_t pitchUp =
        LIB::_limitsc_log(MSGCODE_SAMPLE, "pitchUpLimit", VSF_UNIT_FILE, __LINE__, s.pitchUpLimit, 0, 1);

    const std::streampos before = os.tellp();
    BIN_SINK sink(&os, GetWordEndian(setting.endian));
    sink.Put32(static_cast<std::uint32_t>(r.address.value_or(0)));
    sink.Put32(static_cast<std::uint32_t>(r.start));
    sink.Put32(static_cast<std::uint32_t>(r.loopStart));
    sink.Put32(static_cast<std::uint32_t>(r.loopEnd));
    sink.Put8(r.format);
    sink.Put8(static_cast<std::uint8_t>(chip & 0x0F));
    sink.Put8(static_cast<std::uint8_t>((pitchUp & 0x01) | ((s.lpcCoef & 0x1F) << 2)));
    sink.Put8(static_cast<std::uint8_t>((r.loopOffset & 0x0F) | ((r.loopIndex & 0x07) << 4)));
    for (std::uint64_t word : {s.z1, s.z2, s.z3, s.coef1, s.coef2, s.coef3})
        sink.Put16(static_cast<std::uint16_t>(word));
    sink.Put16(r.loopStartData);
    sink.Put16(r.preload);
    const std::streampos after = os.tellp();
    if (before == std::streampos(-1))
        return 0;
    if (after == std::streampos(-1))
        return 0;
    return static_cast<unsigned>(after - before);
}

// The one rule for a wave without a place in wave memory: its
// waveStartAddress is all ones (what the voice ROM builder writes when the
// wave ROM gives no address), and for a frame type (WXC, LINEAR16_FRAME)
// also a waveStartFrame of -1. Every chip's writer writes a missing address
// as 0.
std::optional<std::uint64_t> PointAddress(const UVF_SAMPLE &s)
{
    if (s.waveStartAddress == UVF_SAMPLE::NO_ADDRESS)
        return std::nullopt;
    return s.waveStartAddress;
}

std::optional<std::uint64_t> FrameAddress(const UVF_SAMPLE &s)
{
    if (s.waveStartFrame == -1 || s.waveStartAddress == UVF_SAMPLE::NO_ADDRESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(s.waveStartFrame);
}

std::uint64_t U(std::int32_t v)
{
    return static_cast<std::uint32_t>(v);
}

// (v + 15) / 16 with division toward zero.
std::int64_t FramesUp(std::int32_t v)
{
    return (std::int64_t(v) + 15) / 16;
}

std::uint64_t RoundUp(std::uint64_t v, std::uint64_t unit)
{
    return (v + unit - 1) / unit * unit;
}

}  // namespace

// ---------------------------------------------------------------------------

bool SAMPLE::IsFrame() const
{
    return LIB::IsFrame(record_->waveType);
}

unsigned SAMPLE::BytesPerSample(UVF_WAVE_TYPE type)
{
    switch (type) {
    case WAVE_TYPE_LINEAR16:
    case WAVE_TYPE_WXC:
    case WAVE_TYPE_LINEAR16_FRAME:
        return 2;
    case WAVE_TYPE_LINEAR24:
        return 3;
    case WAVE_TYPE_LINEAR32:
        return 4;
    default:
        return 1;  // LINEAR8, LPC and unknown types
    }
}

bool SAMPLE::IsConvertible(BIN_TYPE bin) const
{
    return CHECKER::IsConvertible(*record_, bin);
}

unsigned int SAMPLE::MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, bool oneShot,
                             const SAMPLE_SYNC_INFO *sync)
{
    switch (setting.binType) {
    case BIN_TYPE_TGL4:
        return MakeBin_TGL4(os, setting, stereo, oneShot, sync);
    case BIN_TYPE_TGM3:
    case BIN_TYPE_TGM3_2:
        return MakeBin_TGM3(os, setting, stereo);
    case BIN_TYPE_TGM3_NAND:
        return MakeBin_TGM3_NAND(os, setting, stereo, oneShot);
    case BIN_TYPE_SOFT_SYNTH:
        return MakeBin_SoftSynth(os, setting);
    default:
        return MakeBin_Default(os, setting);
    }
}

namespace {

// The default record's positions: frames for WXC, samples for the rest
// (LINEAR16_FRAME's frames brought to samples).
RECORD DefaultPositions(const UVF_SAMPLE &s)
{
    RECORD r;
    if (LIB::IsFrame(s.waveType)) {
        r.address = FrameAddress(s);
        r.start = U(s.startFrame);
        r.loopStart = U(s.loopStartFrame);
        r.loopEnd = U(s.loopEndFrame);
        if (s.waveType == WAVE_TYPE_LINEAR16_FRAME) {
            if (r.address)
                *r.address *= 16;
            r.start *= 16;
            r.loopStart *= 16;
            r.loopEnd = r.loopEnd * 16 + 16;
        }
    } else {
        r.address = PointAddress(s);
        r.start = U(s.startPoint);
        r.loopStart = U(s.loopStartPoint);
        r.loopEnd = U(s.loopEndPoint);
    }
    r.loopOffset = static_cast<std::uint8_t>(s.beginLoopAddress);
    r.loopIndex = static_cast<std::uint8_t>(s.beginLoopIndex);
    r.loopStartData = static_cast<std::uint16_t>(s.loopStartData);
    r.preload = 0xFFFF;
    return r;
}

}  // namespace

unsigned int SAMPLE::MakeBin_Default(std::ostream &os, const UVF_BINARY_SETTING &setting)
{
    const UVF_SAMPLE &s = *record_;
    RECORD r = DefaultPositions(s);
    switch (s.waveType) {
    case WAVE_TYPE_LINEAR8:
        r.format = 8;
        break;
    case WAVE_TYPE_LINEAR16:
        r.format = 10;
        break;
    case WAVE_TYPE_WXC:
        r.format = 6;
        break;
    case WAVE_TYPE_LPC:
        r.format = 7;
        break;
    default:
        r.format = 255;
        break;
    }
    return Emit(os, setting, s, r);
}

unsigned int SAMPLE::MakeBin_SoftSynth(std::ostream &os, const UVF_BINARY_SETTING &setting)
{
    const UVF_SAMPLE &s = *record_;
    RECORD r = DefaultPositions(s);
    r.format = s.waveType == WAVE_TYPE_LINEAR8 ? 8
               : s.waveType == WAVE_TYPE_LINEAR16 || s.waveType == WAVE_TYPE_LINEAR16_FRAME ? 10
                                                                                            : 255;
    r.loopStartData = 0;
    return Emit(os, setting, s, r);
}

unsigned int SAMPLE::MakeBin_TGM3(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo)
{
    const UVF_SAMPLE &s = *record_;
    RECORD r;
    if (LIB::IsFrame(s.waveType)) {
        r.address = FrameAddress(s);
        r.start = U(s.startFrame);
        r.loopStart = U(s.loopStartFrame);
        r.loopEnd = U(s.loopEndFrame);
        r.loopOffset = static_cast<std::uint8_t>(s.beginLoopAddress);
    } else {
        const std::int64_t end = s.loopEndPoint;
        const std::int64_t pad = (16 - ((end % 16) + 16) % 16) % 16;
        const std::int64_t loopStart = s.loopStartPoint + pad;
        r.loopStart = static_cast<std::uint64_t>(loopStart / 16);
        r.loopOffset = static_cast<std::uint8_t>(((loopStart % 16) + 16) % 16);
        const std::int64_t endFrame = (end + pad) / 16 - 1;
        r.loopEnd = endFrame < 0 ? 0 : static_cast<std::uint64_t>(endFrame);
        r.start = static_cast<std::uint64_t>(FramesUp(s.startPoint));
        if (const auto address = PointAddress(s))
            r.address = *address / 16 + (*address % 16 ? 1 : 0);
    }
    r.format = FormatTGM3(s.waveType, stereo);
    r.loopIndex = static_cast<std::uint8_t>(s.beginLoopIndex);
    r.loopStartData = static_cast<std::uint16_t>(s.loopStartData);
    r.preload = static_cast<std::uint16_t>(s.preloadIndex);
    return Emit(os, setting, s, r);
}

SAMPLE::NAND_POSITION SAMPLE::DownloadPositionTGM3(bool oneShot) const
{
    const UVF_SAMPLE &s = *record_;
    NAND_POSITION p;
    if (LIB::IsFrame(s.waveType)) {
        p.loopEndFrame = static_cast<std::int64_t>(
            oneShot ? U(s.loopEndFrame)
                    : LIB::ExtendLoopEndFrame(static_cast<unsigned>(s.loopStartFrame),
                                              static_cast<unsigned>(s.loopEndFrame), MIN_LOOP_FRAMES));
        p.start = U(s.startFrame) * 16;
        p.loopOffset = static_cast<std::uint8_t>(s.beginLoopAddress);
        p.loopStartFrame = static_cast<std::int64_t>(U(s.loopStartFrame));
        p.address = FrameAddress(s);
    } else {
        const unsigned end = oneShot ? static_cast<unsigned>(s.loopEndPoint)
                                     : LIB::ExtendLoopEndPoint(static_cast<unsigned>(s.loopStartPoint),
                                                               static_cast<unsigned>(s.loopEndPoint),
                                                               TGM3_MIN_LOOP_SAMPLE_SIZE);
        unsigned loopStart = 0, loopEnd = 0;
        LIB::SnapFrame(static_cast<unsigned>(s.loopStartPoint), end, loopStart, loopEnd);
        // No floor: a loop end of 0 gives frame -1, written as its low 32 bits.
        p.loopEndFrame = static_cast<std::int64_t>(loopEnd / 16) - 1;
        p.start = U(s.startPoint);
        p.loopOffset = static_cast<std::uint8_t>(loopStart % 16);
        p.loopStartFrame = static_cast<std::int64_t>(loopStart / 16);
        if (const auto address = PointAddress(s))
            p.address = *address / 16;
    }
    return p;
}

SAMPLE::NAND_POSITION SAMPLE::SetNANDStreamWavePrmTGM3(bool oneShot) const
{
    NAND_POSITION p = DownloadPositionTGM3(oneShot);
    if (p.address)
        *p.address /= PAGE_FRAMES;
    return p;
}

unsigned int SAMPLE::MakeBin_TGM3_NAND(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo,
                                       bool oneShot)
{
    const UVF_SAMPLE &s = *record_;
    const bool stream = s.preloadIndex <= 0xFFFE;
    NAND_POSITION p = stream ? SetNANDStreamWavePrmTGM3(oneShot) : DownloadPositionTGM3(oneShot);
    std::uint64_t preload = 0xFFFF;
    if (stream) {
        preload = s.preloadIndex;
        if (p.start >= PAGE_SAMPLES) {
            const std::uint64_t n = std::min<std::uint64_t>(p.start / PAGE_SAMPLES, 0xFFFF);
            p.loopStartFrame -= static_cast<std::int64_t>(PAGE_FRAMES * n);
            p.loopEndFrame -= static_cast<std::int64_t>(PAGE_FRAMES * n);
            p.start -= PAGE_SAMPLES * n;
            if (p.address)
                *p.address += n;
            if (s.preloadIndex != 0) {
                if ((s.preloadIndex % 65536) + n >= 0xFFFF) {
                    const char *text = "VSF::SAMPLE::MakeBin_TGM3_NAND() preloadIndex over.";
                    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, text);
                    throw std::domain_error(text);
                }
                preload = s.preloadIndex + n;
            }
        }
    }
    RECORD r;
    r.address = p.address;
    r.start = p.start;
    r.loopStart = static_cast<std::uint64_t>(p.loopStartFrame);
    r.loopEnd = static_cast<std::uint64_t>(p.loopEndFrame);
    r.format = FormatTGM3(s.waveType, stereo);
    r.loopOffset = p.loopOffset;
    r.loopIndex = static_cast<std::uint8_t>(s.beginLoopIndex);
    r.loopStartData = 0;
    r.preload = static_cast<std::uint16_t>(preload);
    return Emit(os, setting, s, r);
}

void SAMPLE::ConvertLoopFrame(const UVF_SAMPLE &s, bool useFrames, std::uint64_t &loopStartFrame,
                              std::uint64_t &loopEndFrame, std::uint8_t &loopOffset, std::uint8_t &loopIndex)
{
    if (useFrames || LIB::IsFrame(s.waveType)) {
        loopStartFrame = U(s.loopStartFrame);
        loopEndFrame = U(s.loopEndFrame);
        loopOffset = static_cast<std::uint8_t>(s.beginLoopAddress);
        loopIndex = static_cast<std::uint8_t>(s.beginLoopIndex);
        return;
    }
    LIB::ConvertLoopFrame(U(s.loopStartPoint), U(s.loopEndPoint), static_cast<std::uint8_t>(BytesPerSample(s.waveType)),
                          loopStartFrame, loopEndFrame, loopOffset, loopIndex);
}

void SAMPLE::CorrectFrame_TGL4(UVF_WAVE_TYPE type, std::uint64_t &start, std::uint64_t &loopStart,
                               std::uint64_t &loopEnd, bool oneShot)
{
    if (type != WAVE_TYPE_LINEAR8 && type != WAVE_TYPE_LINEAR16 && type != WAVE_TYPE_LINEAR16_FRAME)
        return;
    if (!oneShot)
        start &= ~std::uint64_t(7);
    loopStart += start / 8;
    loopEnd += start / 8;
}

namespace {

std::uint64_t StartTGL4(const UVF_SAMPLE &s, bool frames)
{
    if (frames)
        return U(s.startFrame);
    // A negative start wraps to a large number, which the writer clamps.
    return static_cast<std::uint64_t>(FramesUp(s.startPoint));
}

}  // namespace

unsigned int SAMPLE::MakeBin_TGL4(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, bool oneShot,
                                  const SAMPLE_SYNC_INFO *sync)
{
    const UVF_SAMPLE &s = *record_;
    const bool synced = sync && sync->useFrame;
    const bool frames = synced || LIB::IsFrame(s.waveType);
    RECORD r;
    std::uint64_t start = StartTGL4(s, frames);
    std::uint64_t loopStart = 0, loopEnd = 0;
    ConvertLoopFrame(s, synced, loopStart, loopEnd, r.loopOffset, r.loopIndex);
    if (frames) {
        r.address = FrameAddress(s);
    } else if (const auto address = PointAddress(s)) {
        const std::uint64_t unit = 8 * BytesPerSample(s.waveType);
        r.address = *address / unit + (*address % unit ? 1 : 0);
    }
    CorrectFrame_TGL4(s.waveType, start, loopStart, loopEnd, oneShot);
    r.start = LIB::_limitul_log(MSGCODE_SAMPLE, "startFrame", VSF_UNIT_FILE, __LINE__, start, 0, TGL4_FRAME_LIMIT);
    r.loopStart =
        LIB::_limitul_log(MSGCODE_SAMPLE, "loopStartFrame", VSF_UNIT_FILE, __LINE__, loopStart, 0, TGL4_FRAME_LIMIT);
    r.loopEnd =
        LIB::_limitul_log(MSGCODE_SAMPLE, "loopEndFrame", VSF_UNIT_FILE, __LINE__, loopEnd, 0, TGL4_FRAME_LIMIT);
    switch (s.waveType) {
    case WAVE_TYPE_LINEAR8:
        r.format = 0x0B;
        break;
    case WAVE_TYPE_LINEAR16:
    case WAVE_TYPE_LINEAR24:
    case WAVE_TYPE_LINEAR32:
    case WAVE_TYPE_LINEAR16_FRAME:
        r.format = 0x0C;
        break;
    case WAVE_TYPE_WXC:
        r.format = stereo ? 0x0D : 0x06;
        break;
    default:
        r.format = 0xFF;
        break;
    }
    r.loopStartData = static_cast<std::uint16_t>(s.loopStartData);
    r.preload = 0xFFFF;
    return Emit(os, setting, s, r);
}

bool SAMPLE::ValidateWaveSize(BIN_TYPE bin, bool oneShot, const SAMPLE_SYNC_INFO *sync) const
{
    if (bin != BIN_TYPE_TGL4)
        return true;
    const UVF_SAMPLE &s = *record_;
    std::uint64_t start = StartTGL4(s, LIB::IsFrame(s.waveType));
    std::uint64_t loopStart = 0, loopEnd = 0;
    std::uint8_t offset = 0, index = 0;
    ConvertLoopFrame(s, sync && sync->useFrame, loopStart, loopEnd, offset, index);
    CorrectFrame_TGL4(s.waveType, start, loopStart, loopEnd, oneShot);
    return start <= TGL4_FRAME_LIMIT && loopStart <= TGL4_FRAME_LIMIT && loopEnd <= TGL4_FRAME_LIMIT;
}

// ---------------------------------------------------------------------------

std::uint64_t SAMPLE::GetWaveByteSize(const UVF_SAMPLE &s, BIN_TYPE bin)
{
    switch (bin) {
    case BIN_TYPE_TGL4:
        return GetWaveByteSize_TGL4(s);
    case BIN_TYPE_TGM3_NAND:
        return GetWaveByteSize_TGM3_NAND(s);
    default:
        return GetWaveByteSize(s);
    }
}

std::uint64_t SAMPLE::GetWaveByteSize(const UVF_SAMPLE &s)
{
    const std::uint64_t n = s.sampleSize < 0 ? 0 : std::uint64_t(s.sampleSize);
    const bool header = s.waveType == WAVE_TYPE_LINEAR8 || s.waveType == WAVE_TYPE_LINEAR16;
    return 2 * n + (header ? 8 : 0);
}

std::uint64_t SAMPLE::GetWaveByteSize_TGL4(const UVF_SAMPLE &s)
{
    std::uint64_t n = s.sampleSize < 0 ? 0 : std::uint64_t(s.sampleSize);
    switch (s.waveType) {
    case WAVE_TYPE_LINEAR16:
        // A wave shorter than its 4-sample lead-in has no data of its own.
        n = RoundUp(n < 4 ? 0 : n - 4, 16);
        break;
    case WAVE_TYPE_LINEAR8:
        n = RoundUp(n < 2 ? 0 : n - 2, 8);
        break;
    case WAVE_TYPE_LINEAR16_FRAME:
        break;
    default:
        return 2 * n;
    }
    return 2 * (n + n / 7);
}

std::uint64_t SAMPLE::GetWaveByteSize_TGM3_NAND(const UVF_SAMPLE &s)
{
    std::uint64_t b;
    if (LIB::IsFrame(s.waveType))
        b = (std::uint64_t(LIB::ExtendLoopEndFrame(static_cast<unsigned>(s.loopStartFrame),
                                                   static_cast<unsigned>(s.loopEndFrame), MIN_LOOP_FRAMES)) +
             1) *
            16;
    else
        b = LIB::ExtendLoopEndPoint(static_cast<unsigned>(s.loopStartPoint), static_cast<unsigned>(s.loopEndPoint),
                                    TGM3_MIN_LOOP_SAMPLE_SIZE);
    std::uint64_t w;
    switch (s.waveType) {
    case WAVE_TYPE_LINEAR16:
    case WAVE_TYPE_LINEAR24:
    case WAVE_TYPE_LINEAR32:
    case WAVE_TYPE_WXC:
    case WAVE_TYPE_LINEAR16_FRAME:
        w = b;
        break;
    case WAVE_TYPE_LINEAR8:
        w = RoundUp(b, 2);
        break;
    default:
        w = (b + 1) / 2;
        break;
    }
    w = w <= PAGE_SAMPLES ? RoundUp(w, 16) : RoundUp(w, PAGE_SAMPLES);
    return 2 * w;
}

}  // namespace VSF
