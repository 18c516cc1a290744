// Pitch-up limits and pitched-up wave copies.

#include "vsf/voicerom/vsf_pitchup.h"

#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <algorithm>
#include <cmath>
#include <limits>

#define VSF_UNIT_FILE "vsf/voicerom/vsf_pitchup"

namespace VSF {
namespace PITCHUP {

namespace {

bool Usable(double frequency)
{
    return std::isfinite(frequency) && frequency >= 1.0 && frequency <= 1e6;
}

void Fail(const std::string &text)
{
    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM, text);
}

}  // namespace

double LimitRatio(const UVF_SAMPLE &sample, BIN_TYPE bin)
{
    if (bin == BIN_TYPE_TGM2 && sample.waveType == WAVE_TYPE_WXC)
        return sample.pitchUpLimit != 0 ? 6.0 : 4.0;
    return 4.0;
}

LIMITS calcPitchupLimits(const VOICEDATA &voice, BIN_TYPE bin)
{
    std::vector<PITCHUP_ELEMENT> elements;
    if (!voice.GetPitchupElements(elements))
        throw NOT_UNIVERSAL_VOICE;
    LIMITS limits;
    for (const PITCHUP_ELEMENT &e : elements) {
        if (!voice.HasWaveform(e.waveform))
            continue;
        for (const auto &kb : voice.GetpWvfm(e.waveform)->Keybanks()) {
            const KEYBANK &bank = *kb.second;
            const UVF_KEYBANK &k = bank.GetData();
            if (k.noteLimitHi < e.noteLimitLo || k.noteLimitLo > e.noteLimitHi ||
                k.velocityLimitHi < e.velocityLimitLo || k.velocityLimitLo > e.velocityLimitHi)
                continue;
            double ratio = 0.0;
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot)
                if (const SAMPLE *s = bank.GetpSample(slot))
                    if (!s->GetData().waveFile.empty()) {
                        const double r = LimitRatio(s->GetData(), bin);
                        ratio = ratio == 0.0 ? r : std::min(ratio, r);
                    }
            if (ratio == 0.0)
                continue;  // nothing to play
            const int top = std::min<int>(e.noteLimitHi, k.noteLimitHi);
            const double key = e.keyFollowCentre + (top - e.keyFollowCentre) * e.keyFollow;
            const double fs = Usable(k.samplingFrequency) ? k.samplingFrequency : 44100.0;
            const double cents = (key - k.centerNote) * 100.0 + k.tuneCoarse * 100.0 + k.tuneFine +
                                 e.tuneCoarse * 100.0 + e.tuneFine + std::max(0.0, e.pitchEgHighest) +
                                 1200.0 * std::log2(fs / 44100.0);
            const double limit = 1200.0 * std::log2(ratio);
            if (!(cents > limit + 1e-6))
                continue;
            // Saturated while still a double: a huge tune gives the most an
            // int holds, never a value the conversion cannot represent.
            const double steps = std::ceil((cents - limit) / 100.0 - 1e-9);
            const int semitones = steps >= static_cast<double>(std::numeric_limits<int>::max())
                                      ? std::numeric_limits<int>::max()
                                      : static_cast<int>(steps);
            int &point = limits[e.waveform][kb.first];
            point = std::max(point, semitones);
        }
    }
    return limits;
}

bool pitchupVoiceAndMakeWaves(VOICEDATA &voice, IOSTREAM_FACTORY &factory, PitchupWaveMap &copies,
                              const LIMITS &limits, bool reuse)
{
    if (limits.empty())
        return true;
    IWAVE_CODEC *codec = GetWaveCodec();
    for (const auto &point : limits) {
        WAVEFORM *waveform = voice.GetpWvfm(point.first);
        if (!waveform)
            continue;
        for (const auto &bankPoint : point.second) {
            const int semitones = bankPoint.second;
            if (semitones <= 0 || !waveform->HasKeybank(bankPoint.first))
                continue;
            KEYBANK &bank = *waveform->GetpKeybank(bankPoint.first);
            double applied = 0.0;
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot) {
                SAMPLE *sample = bank.GetpSample(slot);
                if (!sample || sample->GetData().waveFile.empty())
                    continue;
                const UVF_SAMPLE source = sample->GetData();
                const auto id = std::make_pair(source.waveFile, semitones);
                COPY copy;
                const auto known = copies.find(id);
                if (reuse && known != copies.end()) {
                    copy = known->second;
                } else {
                    if (!codec) {
                        Fail(source.waveFile + ": No wave codec.");
                        return false;
                    }
                    WAVE_FILE file;
                    if (!file.Load(source.waveFile, factory, WAVEFORM_ANY, true) || file.GetData().samples.empty()) {
                        Fail(source.waveFile + ": Not exist.");
                        return false;
                    }
                    const bool oneShot =
                        bank.GetData().oneShot != 0 || source.loopEndPoint <= source.loopStartPoint;
                    const auto result = codec->PitchUpLooped(
                        file.GetData().samples, static_cast<std::uint32_t>(std::max(source.loopStartPoint, 0)),
                        static_cast<std::uint32_t>(std::max(source.loopEndPoint, 0)), oneShot,
                        std::pow(2.0, semitones / 12.0));
                    if (!result || result->samples.empty() || !(result->ratio > 0.0)) {
                        Fail(source.waveFile + ": Cannot pitch up.");
                        return false;
                    }
                    OStream *out = factory.CreateOStream();
                    if (!out) {
                        Fail(source.waveFile + ": Cannot write the copy.");
                        return false;
                    }
                    KTWV_SETTING setting;
                    setting.baseNote = static_cast<std::uint8_t>(std::clamp<int>(bank.GetData().centerNote, 0, 127));
                    setting.loopStart = result->loopStart;
                    setting.loopEnd = result->loopEnd;
                    setting.sustainMode = oneShot ? 0 : 1;
                    const unsigned frames = codec->WriteKTWV(*out, result->samples, setting);
                    copy.name = factory.DestroyOStream(out);
                    copy.ratio = result->ratio;
                    if (frames == 0 || copy.name.empty()) {
                        Fail(source.waveFile + ": Cannot write the copy.");
                        return false;
                    }
                    copies[id] = copy;
                }
                if (!voice.SetWavefile(point.first, bankPoint.first, slot, copy.name, WAVEFORM_ANY)) {
                    Fail(copy.name + ": Not exist.");
                    return false;
                }
                if (applied == 0.0)
                    applied = copy.ratio;
            }
            if (applied > 0.0)
                bank.GetData().samplingFrequency /= applied;
        }
    }
    return true;
}

}  // namespace PITCHUP
}  // namespace VSF
