// The key bank's instrument record and the checks of its sample combination.

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_kbnk.h"

#include <cmath>
#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_kbnk"

namespace VSF {

namespace {

const char *const kPositionInvalid = "VSF::KEYBANK::Sample::potision is invalid.";
const char *const kStereoUnsupported = "This binary type VSF::WAVEFORM::useStereoCh is not supported.";
const char *const kWaveTypeDiffers = "VSF::KEYBANK::Sample::waveType is diffrent value.";
const char *const kPreloadDiffers = "VSF::KEYBANK::Sample::preloadIndex is diffrent value.";

// The samples indexed by position (MONO and LEFT 0, RIGHT 1, CENTER 2,
// REAR 3) with their count.
struct SORTED {
    const UVF_SAMPLE *entry[4] = {};
    int count = 0;
};

// False when a position is out of range or two samples want one entry; what
// was placed before stays in `sorted`.
bool getSortedSample(const KEYBANK &keybank, SORTED &sorted)
{
    for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot) {
        const SAMPLE *sample = keybank.GetpSample(slot);
        if (!sample)
            continue;
        const UVF_POSITION position = sample->GetData().position;
        if (position < POSITION_MONO || position > POSITION_REAR)
            return false;
        const int index = position == POSITION_MONO ? 0 : position - 1;
        if (sorted.entry[index])
            return false;
        sorted.entry[index] = &sample->GetData();
        ++sorted.count;
    }
    return true;
}

bool Is(const UVF_SAMPLE *sample, UVF_POSITION position)
{
    return sample && sample->position == position;
}

bool isValidSamplePosition(int mode, const SORTED &s)
{
    if (mode == 1 && s.count == 1)
        return Is(s.entry[0], POSITION_MONO);
    if (mode == 2 && s.count == 1)
        return true;
    if (mode == 2 && s.count == 2)
        return Is(s.entry[0], POSITION_LEFT) && Is(s.entry[1], POSITION_RIGHT);
    if (mode == 4 && s.count == 4)
        return Is(s.entry[0], POSITION_LEFT) && Is(s.entry[1], POSITION_RIGHT) && Is(s.entry[2], POSITION_CENTER) &&
               Is(s.entry[3], POSITION_REAR);
    return false;
}

bool LinearGroup(UVF_WAVE_TYPE t)
{
    return t == WAVE_TYPE_LINEAR8 || t == WAVE_TYPE_LINEAR16 || t == WAVE_TYPE_LINEAR24 ||
           t == WAVE_TYPE_LINEAR32 || t == WAVE_TYPE_LINEAR16_FRAME;
}

bool SameWaveType(const UVF_SAMPLE *a, const UVF_SAMPLE *b)
{
    if (!a || !b)
        return false;
    return (LinearGroup(a->waveType) && LinearGroup(b->waveType)) ||
           (a->waveType == WAVE_TYPE_WXC && b->waveType == WAVE_TYPE_WXC);
}

bool SamePlayType(const UVF_SAMPLE *a, const UVF_SAMPLE *b)
{
    if (!a || !b)
        return false;
    return (a->preloadIndex <= 0xFFFE && b->preloadIndex <= 0xFFFE) ||
           (a->preloadIndex == UVF_SAMPLE::NO_PRELOAD && b->preloadIndex == UVF_SAMPLE::NO_PRELOAD);
}

template <class SAME>
bool CombinationHolds(const SORTED &s, int mode, SAME same)
{
    if (s.count == 4)
        return same(s.entry[0], s.entry[1]) && same(s.entry[2], s.entry[3]);
    if (s.count == 2)
        return same(s.entry[0], s.entry[1]);
    return mode == 2 && s.count == 1;
}

bool isSampleCombinationSameWaveType(const SORTED &s, int mode)
{
    return CombinationHolds(s, mode, SameWaveType);
}

bool isSampleCombinationSameWavePlayType(const SORTED &s, int mode)
{
    return CombinationHolds(s, mode, SamePlayType);
}

bool StereoSupported(BIN_TYPE bin)
{
    return bin >= BIN_TYPE_TGL4 && bin <= BIN_TYPE_TGM3_2;
}

void Log(std::int32_t level, const std::string &text, int line)
{
    LIB::Log(level, MSGCODE_KEYBANK, text, VSF_UNIT_FILE, line);
}

[[noreturn]] void Refuse(const std::string &text, int line)
{
    Log(VMSG::LEVEL_ERROR, text, line);
    throw text;
}

// The sampling frequency as a usable number, or none (with a message) when
// it is not a finite number in a sane range. 0, negatives and 44100 mean "no
// correction" without a message.
bool UsableFrequency(double hz)
{
    if (hz == 44100.0 || hz == 0.0 || (hz < 0.0 && std::isfinite(hz)))
        return false;
    if (!std::isfinite(hz) || hz < 1.0 || hz > 1.0e6) {
        Log(VMSG::LEVEL_WARNING, "samplingFrequency: Invalid value.", __LINE__);
        return false;
    }
    return true;
}

}  // namespace

unsigned int KEYBANK::MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting)
{
    return MakeBin(os, setting, false, SampleCount(), nullptr);
}

unsigned int KEYBANK::GetBinByteSize(const UVF_BINARY_SETTING &, int sampleMode) const
{
    const int count = SampleCount();
    const int samples = sampleMode == 2 && count == 1 ? 2 : count;
    return RECORD_SIZE + SAMPLE::RECORD_SIZE * static_cast<unsigned>(samples);
}

unsigned int KEYBANK::MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, int sampleMode,
                              const SYNC_MAP *sync)
{
    const BIN_TYPE bin = setting.binType;
    SORTED sorted;
    if (!getSortedSample(*this, sorted) || !isValidSamplePosition(sampleMode, sorted))
        Refuse(kPositionInvalid, __LINE__);

    bool stereoFlag = false;
    bool checks = sampleMode >= 2 && throwOnInvalid_;
    if (stereo) {
        if (StereoSupported(bin)) {
            stereoFlag = true;
            checks = true;
        } else if (throwOnInvalid_) {
            Refuse(kStereoUnsupported, __LINE__);
        } else {
            Log(VMSG::LEVEL_WARNING, kStereoUnsupported, __LINE__);
        }
    }
    if (checks) {
        if (!isSampleCombinationSameWaveType(sorted, sampleMode)) {
            if (throwOnInvalid_)
                Refuse(kWaveTypeDiffers, __LINE__);
            Log(VMSG::LEVEL_WARNING, kWaveTypeDiffers, __LINE__);
            stereoFlag = false;
        }
        if (bin == BIN_TYPE_TGM3_NAND && !isSampleCombinationSameWavePlayType(sorted, sampleMode)) {
            if (throwOnInvalid_)
                Refuse(kPreloadDiffers, __LINE__);
            Log(VMSG::LEVEL_WARNING, kPreloadDiffers, __LINE__);
            stereoFlag = false;
        }
    }
    const bool lone = sampleMode == 2 && sorted.count == 1;

    const UVF_KEYBANK &k = *record_;
    const std::uint32_t code = MSGCODE_KEYBANK;
    const std::uint8_t noteLo = LIB::_limituc_log(code, "noteLimitLo", VSF_UNIT_FILE, __LINE__, k.noteLimitLo, 0, 127);
    const std::uint8_t noteHi = LIB::_limituc_log(code, "noteLimitHi", VSF_UNIT_FILE, __LINE__, k.noteLimitHi, 0, 127);
    const std::uint8_t center = LIB::_limituc_log(code, "centerNote", VSF_UNIT_FILE, __LINE__, k.centerNote, 0, 127);
    const std::uint8_t velLo =
        LIB::_limituc_log(code, "velocityLimitLo", VSF_UNIT_FILE, __LINE__, k.velocityLimitLo, 1, 127);
    const std::uint8_t velHi =
        LIB::_limituc_log(code, "velocityLimitHi", VSF_UNIT_FILE, __LINE__, k.velocityLimitHi, 1, 127);
    int coarse = LIB::_limitsc_log(code, "tuneCoarse", VSF_UNIT_FILE, __LINE__, k.tuneCoarse, -64, 63);
    int fine = LIB::_limitsc_log(code, "tuneFine", VSF_UNIT_FILE, __LINE__,
                                 static_cast<long>(LIB::rint(k.tuneFine / 0.78125)), -64, 63);
    const std::int8_t loop = LIB::_limitsc_log(code, "tuneLoop", VSF_UNIT_FILE, __LINE__, k.tuneLoop, -64, 63);
    const double volume = lone ? (k.volume - 3.010299956639812) / -0.375 : k.volume / -0.375;
    const std::uint8_t level =
        LIB::_limituc_log(code, "volume", VSF_UNIT_FILE, __LINE__, static_cast<long>(LIB::rint(volume)), 0, 255);
    const std::uint8_t pan = LIB::_limituc_log(code, "pan", VSF_UNIT_FILE, __LINE__,
                                               static_cast<long>(LIB::rint((k.pan + 1) * 63 + 1)), 1, 127);

    if (UsableFrequency(k.samplingFrequency)) {
        fine += static_cast<int>(std::log2(k.samplingFrequency / 44100.0) * 12 * 128);
        while (fine > 63) {
            fine -= 128;
            ++coarse;
        }
        while (fine < -64) {
            fine += 128;
            --coarse;
        }
        // The carries may leave the coarse tune's range: hold it there.
        coarse = LIB::_limitsc_log(code, "tuneCoarse", VSF_UNIT_FILE, __LINE__, coarse, -64, 63);
    }

    bool oneShot = k.oneShot != 0;
    if (!oneShot) {
        for (std::uint8_t slot = 0; slot < SAMPLE_SLOTS; ++slot) {
            if (!samples_[slot])
                continue;
            const SAMPLE_SYNC_INFO *entry = nullptr;
            if (sync) {
                const auto found = sync->find(slot);
                entry = found == sync->end() ? nullptr : &found->second;
            }
            if (!samples_[slot]->ValidateWaveSize(bin, false, entry)) {
                Log(VMSG::LEVEL_WARNING, "oneShot: Changed to \"ON\".", __LINE__);
                oneShot = true;
                break;
            }
        }
    }

    const std::uint8_t mark = bin == BIN_TYPE_3 || bin == BIN_TYPE_TGM3_NAND ? 0x02 : bin == BIN_TYPE_TGM3_2 ? 0x80 : 0x00;
    const std::uint8_t bytes[RECORD_SIZE] = {
        noteHi,
        noteLo,
        velHi,
        velLo,
        center,
        static_cast<std::uint8_t>(static_cast<std::int8_t>(coarse)),
        static_cast<std::uint8_t>(static_cast<std::int8_t>(fine)),
        static_cast<std::uint8_t>(loop & 0x7F),
        level,
        pan,
        static_cast<std::uint8_t>(0x80 | (oneShot ? 0x02 : 0) | (k.fixedPitch ? 0x01 : 0)),
        mark,
    };
    BIN_SINK sink(&os, GetWordEndian(setting.endian));
    sink.PutBytes(bytes, sizeof bytes);

    unsigned int written = RECORD_SIZE;
    for (std::uint8_t slot = 0; slot < SAMPLE_SLOTS; ++slot) {
        if (!samples_[slot])
            continue;
        const SAMPLE_SYNC_INFO *entry = nullptr;
        if (sync) {
            const auto found = sync->find(slot);
            entry = found == sync->end() ? nullptr : &found->second;
        }
        for (int pass = 0; pass < (lone ? 2 : 1); ++pass) {
            if (pass == 1)
                Log(VMSG::LEVEL_WARNING, "VSF::KEYBANK::Sample Output twice for the stereo.", __LINE__);
            const unsigned int n = samples_[slot]->MakeBin(os, setting, stereoFlag, oneShot, entry);
            if (n == 0) {
                const char *text = "VSF::SAMPLE::MakeBin() failed.";
                Log(VMSG::LEVEL_WARNING, text, __LINE__);
                throw std::domain_error(text);
            }
            written += n;
        }
    }
    return written;
}

bool KEYBANK::IsConvertible(BIN_TYPE bin, bool stereo, int sampleMode) const
{
    bool result = true;
    PAIRED_SAMPLE_INTEGRITY_CHECKER checker(bin);
    for (const auto &sample : samples_) {
        if (!sample)
            continue;
        if (!sample->IsConvertible(bin))
            result = false;
        checker.AddData(sample->GetData());
    }
    if (checker.IsMixed()) {
        checker.LogOutput();
        result = false;
    }
    SORTED sorted;
    if (!getSortedSample(*this, sorted)) {
        Log(VMSG::LEVEL_ERROR, kPositionInvalid, __LINE__);
        result = false;
    }
    if (!isValidSamplePosition(sampleMode, sorted)) {
        Log(VMSG::LEVEL_ERROR, kPositionInvalid, __LINE__);
        result = false;
    }
    if (stereo && !StereoSupported(bin)) {
        Log(throwOnInvalid_ ? VMSG::LEVEL_ERROR : VMSG::LEVEL_WARNING, kStereoUnsupported, __LINE__);
        if (throwOnInvalid_)
            result = false;
    }
    if (stereo || (sampleMode >= 2 && throwOnInvalid_)) {
        const auto check = [&](bool holds, const char *text, int line) {
            if (holds)
                return;
            Log(throwOnInvalid_ ? VMSG::LEVEL_ERROR : VMSG::LEVEL_WARNING, text, line);
            if (throwOnInvalid_)
                result = false;
        };
        check(isSampleCombinationSameWaveType(sorted, sampleMode), kWaveTypeDiffers, __LINE__);
        if (bin == BIN_TYPE_TGM3_NAND)
            check(isSampleCombinationSameWavePlayType(sorted, sampleMode), kPreloadDiffers, __LINE__);
    }
    return result;
}

// ---------------------------------------------------------------------------

void PAIRED_SAMPLE_INTEGRITY_CHECKER::AddData(const UVF_SAMPLE &sample)
{
    if (bin_ != BIN_TYPE_TGM3_NAND)
        return;
    entries_.push_back({sample.waveFile, sample.preloadIndex < UVF_SAMPLE::NO_PRELOAD ? 2 : 0});
}

bool PAIRED_SAMPLE_INTEGRITY_CHECKER::IsMixed() const
{
    if (entries_.size() < 2)
        return false;
    for (const INFO &info : entries_) {
        if (info.kind != entries_.front().kind)
            return true;
    }
    return false;
}

void PAIRED_SAMPLE_INTEGRITY_CHECKER::LogOutput() const
{
    std::string text = "Download/Stream waveforms are mixed in stereo L/R.\n";
    for (std::size_t i = 0; i < entries_.size(); ++i)
        text += (i ? "\n" : "") + std::string("  >>  ") + entries_[i].waveFilePath;
    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE, text);
}

}  // namespace VSF
