// The ROM generator: registration, sizes, placement, the voice image and the
// wave image.

#include "vsf/voicerom/vsf_romgen.h"

#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_frame.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#define VSF_UNIT_FILE "vsf/voicerom/vsf_romgen"

namespace VSF {

namespace {

constexpr std::uint64_t DOWNLOAD_ALIGN = 32;
constexpr std::uint64_t PAGE = DMA_PAGE_BYTE_SIZE_TGM3_NAND;  // 4096
constexpr unsigned HEADER_SIZE = 48;
constexpr unsigned BANKS = 128 * 128;
constexpr unsigned PROGRAMS = 128;

std::uint64_t RoundUp(std::uint64_t v, std::uint64_t unit)
{
    return (v + unit - 1) / unit * unit;
}

std::uint64_t KiB(std::uint64_t bytes)
{
    return std::min<std::uint64_t>((bytes + 1023) / 1024, 0xFFFFFFFFu);
}

std::uint64_t Pack(std::uint64_t download, std::uint64_t stream)
{
    return KiB(download) | (KiB(stream) << 32);
}

// What a chip whose linear wave form no source gives says of such a wave.
const char kUnknownLinearForm[] = "The linear wave form of this chip is not known to this build.";

void WaveLog(std::int32_t level, const std::string &text)
{
    VSF_LOG(level, MSGCODE_WAVEROM, text);
}

void RomLog(std::int32_t level, const std::string &text)
{
    VSF_LOG(level, MSGCODE_VOICEROM, text);
}

// Every sample of a voice, in waveform, key-bank and slot order.
template <class F>
void ForEachSample(const VOICEDATA &voice, F f)
{
    for (const auto &w : voice.Waveforms())
        for (const auto &kb : w.second->Keybanks())
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot)
                if (const SAMPLE *s = kb.second->GetpSample(slot))
                    f(w.first, *kb.second, slot, s->GetData());
}

template <class F>
void ForEachMutableSample(VOICEDATA &voice, F f)
{
    for (const auto &w : voice.Waveforms())
        for (const auto &kb : w.second->Keybanks())
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot)
                if (SAMPLE *s = kb.second->GetpSample(slot))
                    f(s->GetData());
}

// The loop of a sample in samples: [start, end).
void LoopInSamples(std::int32_t waveType, std::int32_t loopStartPoint, std::int32_t loopEndPoint,
                   std::int32_t loopStartFrame, std::int32_t loopEndFrame, std::uint64_t &start, std::uint64_t &end)
{
    if (LIB::IsFrame(static_cast<UVF_WAVE_TYPE>(waveType))) {
        start = std::uint64_t(std::max(loopStartFrame, 0)) * LIB::FRAME_SAMPLES;
        end = (std::uint64_t(std::max(loopEndFrame, 0)) + 1) * LIB::FRAME_SAMPLES;
    } else {
        start = std::uint64_t(std::max(loopStartPoint, 0));
        end = std::uint64_t(std::max(loopEndPoint, 0));
    }
}

bool LinearForm(std::int32_t waveType)
{
    return waveType == WAVE_TYPE_LINEAR8 || waveType == WAVE_TYPE_LINEAR16 || waveType == WAVE_TYPE_LINEAR24 ||
           waveType == WAVE_TYPE_LINEAR32;
}

void PutBE32(std::ostream &out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.write(b, 4);
}

void PutZeros(std::ostream &out, std::uint64_t n)
{
    static const char zeros[8192] = {};
    while (n > 0 && out) {
        const std::uint64_t step = std::min<std::uint64_t>(n, sizeof zeros);
        out.write(zeros, static_cast<std::streamsize>(step));
        n -= step;
    }
}

// Little helpers over a byte buffer in the setting's byte order.
class ImageBuffer {
public:
    explicit ImageBuffer(const IWORD_ENDIAN &e) : e_(e) {}
    void Put16(std::size_t at, std::uint16_t v)
    {
        bytes_[at] = static_cast<char>(e_.Get1st16(v));
        bytes_[at + 1] = static_cast<char>(e_.Get2nd16(v));
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        bytes_[at] = static_cast<char>(e_.Get1st32(v));
        bytes_[at + 1] = static_cast<char>(e_.Get2nd32(v));
        bytes_[at + 2] = static_cast<char>(e_.Get3rd32(v));
        bytes_[at + 3] = static_cast<char>(e_.Get4th32(v));
    }
    std::string bytes_;

private:
    const IWORD_ENDIAN &e_;
};

std::string HeaderDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char text[32];
    std::snprintf(text, sizeof text, "%02d %02d %02d %02d %02d ", parts.tm_year % 100, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min);
    return text;
}

}  // namespace

// A voice chosen for the image, with its number, the first number of its
// renumbered waveforms and its record. Its working copy is made again where
// the record is written at its place: all the image's copies at once would
// double the memory its voices take.
struct VSF_ROMGENERATOR::VOICE_CHOICE {
    VOICEDATA *voice = nullptr;
    unsigned msb = 0, lsb = 0, program = 0;
    std::uint32_t base = 0;
    std::string record;
};

// ---------------------------------------------------------------------------

UVF_BINARY_SETTING VSF_ROMGENERATOR::SettingOf(std::int32_t romType, const UVF_BINARY_VERSION &version,
                                               const std::string &product)
{
    UVF_BINARY_SETTING setting;
    setting.version = version;
    setting.product = product;
    switch (romType) {
    case ROM_TYPE_TGM2:
        setting.binType = BIN_TYPE_TGM2;
        setting.endian = ENDIAN_BIG;
        break;
    case ROM_TYPE_TGL4:
        setting.binType = BIN_TYPE_TGL4;
        setting.endian = ENDIAN_BIG;
        break;
    case ROM_TYPE_TGM3_NAND_BE:
        setting.binType = BIN_TYPE_TGM3_NAND;
        setting.endian = ENDIAN_BIG;
        break;
    case ROM_TYPE_TGM3_NAND_LE:
    case ROM_TYPE_SOFT_SYNTH:
        setting.binType = BIN_TYPE_TGM3_NAND;
        setting.endian = ENDIAN_LITTLE;
        break;
    default:
        throw BAD_ROM_TYPE;
    }
    return setting;
}

VSF_ROMGENERATOR::VSF_ROMGENERATOR(IOSTREAM_FACTORY &factory, std::int32_t romType, std::uint8_t chip,
                                   const UVF_BINARY_VERSION &version, const std::string &product)
    : factory_(factory), romType_(romType), chip_(chip), setting_(SettingOf(romType, version, product))
{
    cache_.setRomType(romType);
}

VSF_ROMGENERATOR::~VSF_ROMGENERATOR() = default;

// ---- areas and sizes ------------------------------------------------------------

WaveRomCache::AREA VSF_ROMGENERATOR::AreaOf(std::uint64_t bytes) const
{
    switch (romType_) {
    case ROM_TYPE_TGM2:
    case ROM_TYPE_TGL4:
        return WaveRomCache::AREA_DOWNLOAD;
    case ROM_TYPE_TGM3_NAND_BE:
    case ROM_TYPE_TGM3_NAND_LE:
        return bytes <= PAGE ? WaveRomCache::AREA_DOWNLOAD : WaveRomCache::AREA_STREAM;
    default:
        return WaveRomCache::AREA_STREAM;
    }
}

std::uint64_t VSF_ROMGENERATOR::Aligned(WaveRomCache::AREA area, std::uint64_t bytes) const
{
    return RoundUp(bytes, area == WaveRomCache::AREA_STREAM ? PAGE : DOWNLOAD_ALIGN);
}

// Counts a key's first registration (+1) or its last withdrawal (-1).
void VSF_ROMGENERATOR::Count(const std::string &key, int sign)
{
    const KEY &k = keys_.at(key);
    if (const WaveRomCache::WAVE *cached = cache_.find(key)) {
        const std::uint64_t bytes = Aligned(cached->area, cached->bytes);
        used_.Change(cached->area, bytes, sign);
    } else {
        const std::uint64_t bytes = Aligned(k.area, k.bytes);
        add_.Change(k.area, bytes, sign);
    }
}

void VSF_ROMGENERATOR::Recount()
{
    add_.Reset();
    used_.Reset();
    cached_.Reset();
    for (const auto &entry : cache_.waves())
        cached_.Change(entry.second.area, Aligned(entry.second.area, entry.second.bytes), +1);
    for (const auto &entry : keys_)
        Count(entry.first, +1);
}

std::uint64_t VSF_ROMGENERATOR::GetWaveSize_add() const
{
    return Pack(add_[0], add_[1]);
}

std::uint64_t VSF_ROMGENERATOR::GetWaveSize_installed_used() const
{
    return Pack(used_[0], used_[1]);
}

std::uint64_t VSF_ROMGENERATOR::GetWaveSize_installed_unused() const
{
    const std::uint64_t used[2] = {used_[0], used_[1]};
    const std::uint64_t cached[2] = {cached_[0], cached_[1]};
    return Pack(cached[0] - std::min(cached[0], used[0]), cached[1] - std::min(cached[1], used[1]));
}

std::uint64_t VSF_ROMGENERATOR::GetTotalWaveSize() const
{
    return Pack(add_[0] + used_[0], add_[1] + used_[1]);
}

// ---- registration ------------------------------------------------------------------

bool VSF_ROMGENERATOR::Add(VOICEDATA *voice)
{
    if (!voice || voiceKeys_.count(voice))
        return false;
    if (!voice->IsConvertible(setting_.binType, setting_.version))
        return false;

    // Refuse numbers that cannot size wave memory before anything counts.
    bool valid = true;
    ForEachSample(*voice, [&](std::uint32_t, const KEYBANK &, std::uint8_t, const UVF_SAMPLE &s) {
        if (s.waveFile.empty())
            return;
        // The frame fields count only for the frame-addressed types.
        const bool frames = LIB::IsFrame(s.waveType);
        if (s.sampleSize < 0 || s.loopStartPoint < 0 || s.loopEndPoint < 0 || s.loopStartPoint > s.loopEndPoint ||
            (frames && (s.loopStartFrame < 0 || s.loopEndFrame < 0 || s.loopStartFrame > s.loopEndFrame))) {
            WaveLog(VMSG::LEVEL_ERROR, s.waveFile + ": Invalid loop or size.");
            valid = false;
        }
    });
    if (!valid)
        return false;

    std::vector<std::string> counted;
    for (const auto &w : voice->Waveforms()) {
        for (const auto &kb : w.second->Keybanks()) {
            const KEYBANK &bank = *kb.second;
            // The areas this key bank's new keys would take; a stereo set
            // split across the areas goes to the stream area whole.
            std::set<WaveRomCache::AREA> areas;
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot)
                if (const SAMPLE *s = bank.GetpSample(slot))
                    if (!s->GetData().waveFile.empty())
                        areas.insert(AreaOf(SAMPLE::GetWaveByteSize(s->GetData(), setting_.binType)));
            const bool split = areas.size() > 1;
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot) {
                const SAMPLE *sample = bank.GetpSample(slot);
                if (!sample || sample->GetData().waveFile.empty())
                    continue;
                const UVF_SAMPLE &s = sample->GetData();
                const std::uint64_t bytes = SAMPLE::GetWaveByteSize(s, setting_.binType);
                auto found = keys_.find(s.waveFile);
                if (found == keys_.end()) {
                    KEY k;
                    k.bytes = bytes;
                    k.area = split ? WaveRomCache::AREA_STREAM : AreaOf(bytes);
                    k.waveType = s.waveType;
                    k.loopStartPoint = s.loopStartPoint;
                    k.loopEndPoint = s.loopEndPoint;
                    k.loopStartFrame = s.loopStartFrame;
                    k.loopEndFrame = s.loopEndFrame;
                    k.oneShot = bank.GetData().oneShot != 0;
                    k.owner = voice;
                    found = keys_.emplace(s.waveFile, std::move(k)).first;
                } else if (found->second.bytes != bytes) {
                    WaveLog(VMSG::LEVEL_WARNING, s.waveFile + ": Size differs; the first size holds.");
                }
                KEY &k = found->second;
                if (k.count++ == 0)
                    Count(s.waveFile, +1);
                ++k.users[voice];
                counted.push_back(s.waveFile);
            }
        }
    }
    voices_.push_back(voice);
    voiceKeys_.emplace(voice, std::move(counted));
    return true;
}

bool VSF_ROMGENERATOR::Remove(VOICEDATA *voice) noexcept
{
    const auto found = voiceKeys_.find(voice);
    if (found == voiceKeys_.end())
        return false;
    for (const std::string &key : found->second) {
        const auto k = keys_.find(key);
        if (k == keys_.end())
            continue;
        if (--k->second.users[voice] <= 0) {
            k->second.users.erase(voice);
            if (k->second.owner == voice) {
                // The earliest registered voice still playing it.
                k->second.owner = nullptr;
                for (const VOICEDATA *v : voices_)
                    if (v != voice && k->second.users.count(v)) {
                        k->second.owner = v;
                        break;
                    }
            }
        }
        if (--k->second.count <= 0) {
            Count(key, -1);
            keys_.erase(k);
        }
    }
    voiceKeys_.erase(found);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
    skipped_.erase(std::remove(skipped_.begin(), skipped_.end(), voice), skipped_.end());
    return true;
}

// ---- installed-wave cache ------------------------------------------------------------

bool VSF_ROMGENERATOR::LoadInstalledWaveInfo(XML_STREAM_READER &reader)
{
    const bool loaded = cache_.load(reader);
    if (loaded && cache_.romType() != romType_) {
        VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM_CACHE, "romType: Invalid value.");
        cache_.clear();
    }
    const bool ok = loaded && cache_.romType() == romType_;
    cache_.setRomType(romType_);
    Recount();
    return ok;
}

bool VSF_ROMGENERATOR::SaveInstalledWaveInfo(XML_STREAM_WRITER &writer) const
{
    cache_.save(writer);
    return true;
}

void VSF_ROMGENERATOR::ClearInstalledWaveInfo()
{
    cache_.clear();
    Recount();
}

// ---- placement -----------------------------------------------------------------------

std::map<std::string, VSF_ROMGENERATOR::PLACE> VSF_ROMGENERATOR::Place(const WAVEROM_OFFSET_SET &offsets,
                                                                       std::vector<std::string> *newKeys,
                                                                       std::uint64_t ends[2],
                                                                       std::uint64_t rawEnds[2]) const
{
    std::map<std::string, PLACE> places;
    std::uint64_t cursor[2] = {0, 0};
    const std::uint64_t base[2] = {offsets.download, offsets.stream};
    std::uint64_t nextPreload = 1;
    for (const auto &entry : cache_.waves())
        if (entry.second.area == WaveRomCache::AREA_STREAM && entry.second.preload <= 0xFFFE)
            nextPreload = std::max<std::uint64_t>(nextPreload, entry.second.preload + 1);
    const bool oneArea = OneArea();
    std::uint64_t unaligned[2] = {0, 0};

    for (VOICEDATA *voice : voices_) {
        ForEachSample(*voice, [&](std::uint32_t, const KEYBANK &, std::uint8_t, const UVF_SAMPLE &s) {
            if (s.waveFile.empty() || places.count(s.waveFile))
                return;
            PLACE p;
            if (const WaveRomCache::WAVE *cached = cache_.find(s.waveFile)) {
                p.area = cached->area;
                p.wave = *cached;
                p.cached = true;
            } else {
                const auto k = keys_.find(s.waveFile);
                if (k == keys_.end())
                    return;
                p.area = k->second.area;
                p.position = cursor[p.area];
                const std::uint64_t at = base[oneArea ? 0 : p.area] + p.position;
                p.wave.area = p.area;
                p.wave.address = at / 2;
                p.wave.frame = static_cast<std::int32_t>(std::min<std::uint64_t>(at / 32, 0x7FFFFFFF));
                p.wave.chip = chip_;
                p.wave.bytes = k->second.bytes;
                p.wave.preload = 0xFFFF;
                if (p.area == WaveRomCache::AREA_STREAM && !oneArea)
                    p.wave.preload = static_cast<std::uint32_t>(std::min<std::uint64_t>(nextPreload++, 0x10000));
                unaligned[p.area] = p.position + k->second.bytes;
                cursor[p.area] += Aligned(p.area, k->second.bytes);
                if (newKeys)
                    newKeys->push_back(s.waveFile);
            }
            places.emplace(s.waveFile, p);
        });
    }
    if (ends) {
        ends[0] = cursor[0];
        ends[1] = cursor[1];
    }
    if (rawEnds) {
        rawEnds[0] = unaligned[0];
        rawEnds[1] = unaligned[1];
    }
    return places;
}

// ---- the voice image -------------------------------------------------------------------

std::unique_ptr<VOICEDATA> VSF_ROMGENERATOR::NumberedCopy(const VOICEDATA &voice, std::uint32_t base,
                                                          std::uint32_t &count) const
{
    std::unique_ptr<VOICEDATA> copy(voice.Clone());
    count = 0;
    if (!copy)
        return nullptr;
    std::map<std::uint32_t, std::uint32_t> renumber;
    for (const auto &w : copy->Waveforms())
        renumber[w.first] = base + count++;
    auto renumbered = [&](std::int32_t old) -> std::optional<std::int32_t> {
        const auto to = old >= 0 ? renumber.find(static_cast<std::uint32_t>(old)) : renumber.end();
        if (to == renumber.end())
            return std::nullopt;
        return static_cast<std::int32_t>(std::min<std::uint32_t>(to->second, 0x7FFFFFFF));
    };
    for (std::int32_t e = copy->BeginVoiceElementNumber(); e >= 0; e = copy->NextVoiceElementNumber(e)) {
        if (copy->GetWaveformTypeElementOscBlock(e, setting_.product) == 0)
            if (const auto to = renumbered(copy->GetWaveformNumElementOscBlock(e)))
                copy->SetWaveformNumElementOscBlock(e, *to);
        const VOICE_ELEMENT *element = copy->GetpVcCmn()->GetpVcElm(e);
        for (std::int32_t b = copy->BeginElementBankNumber(e); b >= 0;
             b = copy->NextElementBankNumber(e, static_cast<unsigned>(b))) {
            const auto bank = static_cast<unsigned>(b);
            if (element->GetpElmBnk(bank)->Composition().GetWaveformType(setting_.product) != 0)
                continue;
            if (const auto to = renumbered(copy->GetWaveformNumBankOscBlock(e, bank)))
                copy->SetWaveformNumBankOscBlock(e, bank, *to);
        }
    }
    copy->SetWaveCycleMaxNumber();
    return copy;
}

// Picks the voices of the image: the last registered voice of each bank
// select and program, each with the first number of its own waveforms
// renumbered into one sequence, and its record.
bool VSF_ROMGENERATOR::ChooseVoices(bool tolerant, std::vector<VOICE_CHOICE> &chosen)
{
    skipped_.clear();
    std::map<unsigned, std::size_t> byNumber;  // MSB, LSB, program -> index into voices_
    std::vector<bool> keep(voices_.size(), false);
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const VOICEDATA *v = voices_[i];
        if (!v->HasInformation() || v->Information().voiceMsb > 127 || v->Information().voiceLsb > 127 ||
            v->Information().voicePcNum > 127) {
            RomLog(VMSG::LEVEL_ERROR, "voice: No valid bank select and program.");
            if (!tolerant)
                return false;
            skipped_.push_back(v);
            continue;
        }
        const unsigned number = (unsigned(v->Information().voiceMsb) << 14) |
                                (unsigned(v->Information().voiceLsb) << 7) | v->Information().voicePcNum;
        const auto found = byNumber.find(number);
        if (found != byNumber.end()) {
            // The later registration replaces the earlier voice.
            keep[found->second] = false;
            skipped_.push_back(voices_[found->second]);
        }
        byNumber[number] = i;
        keep[i] = true;
    }

    std::uint32_t base = 0;
    for (const auto &entry : byNumber) {  // ascending MSB, LSB, program
        VOICEDATA *v = voices_[entry.second];
        if (!keep[entry.second])
            continue;
        VOICE_CHOICE c;
        c.voice = v;
        c.msb = entry.first >> 14;
        c.lsb = (entry.first >> 7) & 0x7F;
        c.program = entry.first & 0x7F;
        c.base = base;
        std::uint32_t rank = 0;
        bool written = false;
        try {
            if (const std::unique_ptr<VOICEDATA> copy = NumberedCopy(*v, base, rank)) {
                std::ostringstream record(std::ios::binary);
                written = copy->MakeBin(record, setting_) != 0 && record.good();
                c.record = record.str();
            }
        } catch (...) {
            written = false;
        }
        if (written)
            base += rank;
        if (!written || c.record.empty()) {
            RomLog(VMSG::LEVEL_ERROR, "voice: The record cannot be written.");
            if (!tolerant)
                return false;
            skipped_.push_back(v);
            continue;
        }
        chosen.push_back(std::move(c));
    }
    return !chosen.empty();
}

bool VSF_ROMGENERATOR::WriteVoiceImage(std::ostream &out, bool tolerant, const std::map<std::string, PLACE> &places)
{
    std::vector<VOICE_CHOICE> chosen;
    if (!ChooseVoices(tolerant, chosen))
        return false;

    // One working voice holds every chosen voice's waveforms, renumbered as
    // in ChooseVoices, with the waves' placements synchronised in.
    VOICEDATA working(factory_);
    std::set<std::int32_t> strict;
    std::uint32_t number = 0;
    for (const VOICE_CHOICE &c : chosen) {
        const bool isStrict = c.voice->IsStrictSampleCombination(setting_.binType);
        for (const auto &w : c.voice->Waveforms()) {
            working.CopyWaveform(*c.voice, w.first, number);
            if (isStrict && number <= 0x7FFFFFFF)
                strict.insert(static_cast<std::int32_t>(number));
            ++number;
        }
    }
    WAVEFORM_SYNC_MAP sync;
    for (const auto &w : working.Waveforms())
        for (const auto &kb : w.second->Keybanks())
            for (std::uint8_t slot = 0; slot < KEYBANK::SAMPLE_SLOTS; ++slot) {
                SAMPLE *sample = kb.second->GetpSample(slot);
                if (!sample)
                    continue;
                UVF_SAMPLE &s = sample->GetData();
                const auto place = s.waveFile.empty() ? places.end() : places.find(s.waveFile);
                if (place == places.end()) {
                    s.waveStartAddress = UVF_SAMPLE::NO_ADDRESS;
                    s.waveStartFrame = -1;
                    s.preloadIndex = UVF_SAMPLE::NO_PRELOAD;
                    s.chipNumber = chip_;
                    s.loopStartData = 0;
                } else {
                    const WaveRomCache::WAVE &p = place->second.wave;
                    if (p.area == WaveRomCache::AREA_STREAM && !OneArea() && p.preload > 0xFFFE) {
                        RomLog(VMSG::LEVEL_ERROR, s.waveFile + ": Too many stream waves.");
                        return false;
                    }
                    s.waveStartAddress = p.address;
                    s.waveStartFrame = p.frame;
                    s.preloadIndex = p.preload;
                    s.chipNumber = p.chip;
                    s.loopStartData = p.loopStartData;
                }
                sync[w.first][kb.first][slot] = SAMPLE_SYNC_INFO();
            }
    if (setting_.binType == BIN_TYPE_TGM3 || setting_.binType == BIN_TYPE_TGM3_NAND ||
        setting_.binType == BIN_TYPE_TGM3_2)
        working.SetWaveformNumberListToThrowExceptionWhenSampleCombinationIsInvalid(strict);

    // Layout.
    std::map<unsigned, unsigned> internalBanks;  // MSB * 128 + LSB -> internal bank
    for (const VOICE_CHOICE &c : chosen)
        internalBanks.emplace(c.msb * 128 + c.lsb, 0);
    unsigned next = 0;
    for (auto &bank : internalBanks)
        bank.second = next++;
    const bool wide = internalBanks.size() > 255;
    const std::uint64_t bankTable = HEADER_SIZE;
    const std::uint64_t voiceIndex = bankTable + BANKS * (wide ? 2 : 1);
    const std::uint64_t voiceOffsets = voiceIndex + std::uint64_t(internalBanks.size()) * PROGRAMS * 2;
    std::uint64_t records = voiceOffsets + 4 * std::uint64_t(chosen.size());
    std::uint64_t end = records;
    for (const VOICE_CHOICE &c : chosen)
        end += c.record.size();
    if (end > 0xFFFFFFFFu) {
        RomLog(VMSG::LEVEL_ERROR, "voice: The image is too large.");
        return false;
    }

    ImageBuffer image(GetWordEndian(setting_.endian));
    image.bytes_.assign(static_cast<std::size_t>(records), '\0');
    std::string header = "UTG VPRM " + HeaderDate() + "A    ";
    header += setting_.version >= UVF_BINARY_VERSION::Version1_1() ? '1' : ' ';
    header += wide ? '1' : '0';
    header += ' ';
    image.bytes_.replace(0, header.size(), header);
    image.Put32(36, static_cast<std::uint32_t>(bankTable));
    image.Put32(40, static_cast<std::uint32_t>(voiceIndex));
    image.Put32(44, static_cast<std::uint32_t>(voiceOffsets));
    for (unsigned i = 0; i < BANKS; ++i) {
        if (wide)
            image.Put16(bankTable + 2 * i, 0xFFFF);
        else
            image.bytes_[bankTable + i] = '\xFF';
    }
    for (const auto &bank : internalBanks) {
        if (wide)
            image.Put16(bankTable + 2 * bank.first, static_cast<std::uint16_t>(bank.second));
        else
            image.bytes_[bankTable + bank.first] = static_cast<char>(bank.second);
    }
    for (std::uint64_t i = voiceIndex; i < voiceOffsets; i += 2)
        image.Put16(i, 0xFFFF);
    std::uint64_t at = records;
    for (std::size_t v = 0; v < chosen.size(); ++v) {
        const VOICE_CHOICE &c = chosen[v];
        const unsigned bank = internalBanks.at(c.msb * 128 + c.lsb);
        image.Put16(voiceIndex + (std::uint64_t(bank) * PROGRAMS + c.program) * 2, static_cast<std::uint16_t>(v));
        image.Put32(voiceOffsets + 4 * v, static_cast<std::uint32_t>(at));
        at += c.record.size();
    }

    // The records follow the tables, each written again at its place: the
    // positions of its table area and its elements count from the start of
    // the image, which is where the tone generator reads them from. A record
    // must keep the size it had when it was chosen.
    std::ostringstream part(std::ios::binary);
    part.write(image.bytes_.data(), static_cast<std::streamsize>(image.bytes_.size()));
    for (const VOICE_CHOICE &c : chosen) {
        const std::streamoff place = part.tellp();
        unsigned size = 0;
        try {
            std::uint32_t count = 0;
            const std::unique_ptr<VOICEDATA> copy = NumberedCopy(*c.voice, c.base, count);
            size = copy ? copy->MakeBin(part, setting_) : 0;
        } catch (...) {
            size = 0;
        }
        if (size != c.record.size() || !part || part.tellp() != place + std::streamoff(size)) {
            RomLog(VMSG::LEVEL_ERROR, "voice: The record cannot be written.");
            return false;
        }
    }

    // The waveform part follows the records.
    if (!working.Waveforms().empty()) {
        unsigned written = 0;
        try {
            written = working.MakeBinWaveform(part, setting_, &sync);
        } catch (const std::string &text) {
            RomLog(VMSG::LEVEL_ERROR, text);
            return false;
        } catch (const std::exception &error) {
            RomLog(VMSG::LEVEL_ERROR, error.what());
            return false;
        } catch (...) {
            RomLog(VMSG::LEVEL_ERROR, "waveform: The records cannot be written.");
            return false;
        }
        if (written == 0 || !part) {
            RomLog(VMSG::LEVEL_ERROR, "waveform: The records cannot be written.");
            return false;
        }
        std::string bytes = part.str();
        if (bytes.size() > 0xFFFFFFFFu) {
            RomLog(VMSG::LEVEL_ERROR, "voice: The image is too large.");
            return false;
        }
        bytes.resize(static_cast<std::size_t>(end) + written);
        image.bytes_ = std::move(bytes);
        image.Put32(32, static_cast<std::uint32_t>(end));
    } else {
        image.bytes_ = part.str();
        image.Put32(32, 0);
    }
    out.write(image.bytes_.data(), static_cast<std::streamsize>(image.bytes_.size()));
    return static_cast<bool>(out);
}

std::uint64_t VSF_ROMGENERATOR::GetVoiceROMSize()
{
    if (voices_.empty())
        return 0;
    std::ostringstream out(std::ios::binary);
    LIB::MESSAGE_MUTE mute;
    const std::map<std::string, PLACE> places = Place(WAVEROM_OFFSET_SET(), nullptr, nullptr, nullptr);
    const std::vector<const VOICEDATA *> skipped = skipped_;
    const bool ok = WriteVoiceImage(out, true, places);
    skipped_ = skipped;
    return ok ? static_cast<std::uint64_t>(out.str().size()) : 0;
}

bool VSF_ROMGENERATOR::MakeVoiceRom(std::ostream &out, bool tolerant)
{
    if (voices_.empty()) {
        skipped_.clear();
        return false;
    }
    const std::map<std::string, PLACE> places = Place(WAVEROM_OFFSET_SET(), nullptr, nullptr, nullptr);
    return WriteVoiceImage(out, tolerant, places);
}

// ---- the wave image ----------------------------------------------------------------------

namespace {

// The image's samples of a stored wave, big-endian, made and written a block
// at a time: the wave's own samples up to its loop end (a one-shot wave's up
// to its last, then silence), then the loop repeated whole, so that a loop
// moved forward plays the same period.
class SampleWriter {
public:
    SampleWriter(WAVE_STREAM &wave, std::ostream &out, std::uint64_t &written)
        : wave_(wave), out_(out), written_(written)
    {
    }

    // Samples [from, from + count) of the wave.
    bool Copy(std::uint64_t from, std::uint64_t count)
    {
        while (count > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock));
            samples_.resize(n);
            if (!wave_.Read(from, n, samples_.data()))
                return false;
            if (!Put(samples_.data(), n))
                return false;
            from += n;
            count -= n;
        }
        return true;
    }

    // `count` samples of silence.
    bool Silence(std::uint64_t count)
    {
        samples_.assign(static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock)), 0);
        while (count > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock));
            if (!Put(samples_.data(), n))
                return false;
            count -= n;
        }
        return true;
    }

    // `count` samples that repeat the loop [start, end) from its start.
    bool Repeat(std::uint64_t start, std::uint64_t end, std::uint64_t count)
    {
        const std::uint64_t length = end - start;
        if (length <= kBlock) {
            // A short loop is read once.
            std::vector<std::int16_t> loop(static_cast<std::size_t>(length));
            if (!wave_.Read(start, loop.size(), loop.data()))
                return false;
            for (; count > 0;) {
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, length));
                if (!Put(loop.data(), n))
                    return false;
                count -= n;
            }
            return true;
        }
        for (; count > 0;) {
            const std::uint64_t n = std::min(count, length);
            if (!Copy(start, n))
                return false;
            count -= n;
        }
        return true;
    }

private:
    static constexpr std::size_t kBlock = 1 << 15;

    bool Put(const std::int16_t *samples, std::size_t n)
    {
        bytes_.resize(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto u = static_cast<std::uint16_t>(samples[i]);
            bytes_[2 * i] = static_cast<char>(u >> 8);
            bytes_[2 * i + 1] = static_cast<char>(u);
        }
        out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        written_ += bytes_.size();
        return static_cast<bool>(out_);
    }

    WAVE_STREAM &wave_;
    std::ostream &out_;
    std::uint64_t &written_;
    std::vector<std::int16_t> samples_;
    std::vector<char> bytes_;
};

}  // namespace

bool VSF_ROMGENERATOR::RenderWave(const std::string &key, const KEY &k, std::ostream &out,
                                  std::uint16_t &loopStartData, std::uint64_t &written) const
{
    loopStartData = 0;
    written = 0;
    WAVE_STREAM wave;
    bool opened = wave.Open(key, factory_, WAVEFORM_ANY);
    if (!opened && k.owner)
        opened = wave.Open(key, k.owner->StreamFactory(), WAVEFORM_ANY);
    if (!opened)
        return false;
    std::uint64_t loopStart = 0, loopEnd = 0;
    LoopInSamples(k.waveType, k.loopStartPoint, k.loopEndPoint, k.loopStartFrame, k.loopEndFrame, loopStart,
                  loopEnd);
    const std::uint64_t total = k.bytes;
    if (wave.IsCompressed()) {
        // A compressed wave goes as stored.
        const std::vector<std::uint8_t> payload = wave.Payload();
        if (payload.empty())
            return false;
        const std::uint64_t kept = std::min<std::uint64_t>(payload.size(), total);
        out.write(reinterpret_cast<const char *>(payload.data()), static_cast<std::streamsize>(kept));
        written = kept;
        PutZeros(out, total - kept);
        written = total;
        const std::uint64_t at = loopStart * 2;
        if (at + 1 < payload.size())
            loopStartData = static_cast<std::uint16_t>((payload[at] << 8) | payload[at + 1]);
        return static_cast<bool>(out);
    }
    const std::uint64_t held = wave.GetProperty()->sampleCount;
    const bool oneShot = k.oneShot || loopEnd <= loopStart;
    if (!oneShot && held < loopEnd)
        return false;  // shorter than its loop end
    const std::uint64_t count = total / 2;
    SampleWriter writer(wave, out, written);
    if (oneShot) {
        const std::uint64_t own = std::min(count, held);
        if (!writer.Copy(0, own) || !writer.Silence(count - own))
            return false;
    } else {
        const std::uint64_t own = std::min(count, loopEnd);
        if (!writer.Copy(0, own) || !writer.Repeat(loopStart, loopEnd, count - own))
            return false;
    }
    // An odd byte count ends in one zero byte.
    PutZeros(out, total - 2 * count);
    written = total;
    if (loopStart < held) {
        std::int16_t first = 0;
        if (wave.Read(loopStart, 1, &first))
            loopStartData = static_cast<std::uint16_t>(first);
    }
    return static_cast<bool>(out);
}

bool VSF_ROMGENERATOR::WriteWaveImage(std::ostream &out, bool tolerant, const std::vector<std::string> &newKeys,
                                      std::map<std::string, PLACE> &places, const std::uint64_t ends[2])
{
    const bool oneArea = OneArea();
    if (romType_ == ROM_TYPE_TGL4) {
        // The TGL4 frame form of linear waves is not known: no bytes are
        // guessed for it, and the failure names the gap.
        for (const std::string &key : newKeys) {
            if (LinearForm(keys_.at(key).waveType)) {
                WaveLog(VMSG::LEVEL_ERROR, key + ": " + kUnknownLinearForm);
                imageFailure_ = IMAGE_FAILURE_UNKNOWN_LINEAR_FORM;
                return false;
            }
        }
    }
    if (!oneArea && (ends[0] > 0xFFFFFFFFu || ends[1] > 0xFFFFFFFFu)) {
        WaveLog(VMSG::LEVEL_ERROR, "wave: The image is too large.");
        return false;
    }

    auto writeArea = [&](WaveRomCache::AREA area) -> bool {
        std::uint64_t at = 0;
        for (const std::string &key : newKeys) {
            PLACE &p = places.at(key);
            if (p.area != area)
                continue;
            PutZeros(out, p.position - at);
            std::uint16_t loopStartData = 0;
            std::uint64_t written = 0;
            const KEY &k = keys_.at(key);
            if (!RenderWave(key, k, out, loopStartData, written)) {
                WaveLog(VMSG::LEVEL_ERROR, key + ": Not exist.");
                if (!tolerant)
                    return false;
                // What the wave gave is kept; the rest of its place is zero.
                loopStartData = 0;
                PutZeros(out, k.bytes - std::min<std::uint64_t>(written, k.bytes));
            }
            p.wave.loopStartData = loopStartData;
            const std::uint64_t aligned = Aligned(area, k.bytes);
            PutZeros(out, aligned - k.bytes);
            at = p.position + aligned;
            if (!out)
                return false;
        }
        return at == ends[area] && static_cast<bool>(out);
    };

    if (oneArea)
        return writeArea(WaveRomCache::AREA_DOWNLOAD);
    out.write("VWDL", 4);
    PutBE32(out, static_cast<std::uint32_t>(ends[0]));
    if (!writeArea(WaveRomCache::AREA_DOWNLOAD))
        return false;
    out.write("VWST", 4);
    PutBE32(out, static_cast<std::uint32_t>(ends[1]));
    return writeArea(WaveRomCache::AREA_STREAM);
}

bool VSF_ROMGENERATOR::MakeRom(std::ostream &voiceOut, std::ostream &waveOut, const WAVEROM_OFFSET_SET &offsets,
                               bool tolerant)
{
    imageFailure_ = IMAGE_FAILURE_NONE;
    if (voices_.empty()) {
        skipped_.clear();
        return false;
    }
    std::vector<std::string> newKeys;
    std::uint64_t ends[2] = {0, 0};
    std::uint64_t rawEnds[2] = {0, 0};
    std::map<std::string, PLACE> places = Place(offsets, &newKeys, ends, rawEnds);
    if (!WriteWaveImage(waveOut, tolerant, newKeys, places, ends))
        return false;
    if (!WriteVoiceImage(voiceOut, tolerant, places))
        return false;

    // The instrument now holds the waves just placed as well.
    for (const std::string &key : newKeys)
        cache_.add(key, places.at(key).wave);
    // The ends of what this image wrote (unaligned); one-area chips count
    // from the download offset only.
    const std::uint64_t downloadEnd = rawEnds[0] ? std::uint64_t(offsets.download) + rawEnds[0] : 0;
    const std::uint64_t streamEnd = rawEnds[1] ? std::uint64_t(offsets.stream) + rawEnds[1] : 0;
    cache_.setEnds(std::max(cache_.downloadEnd(), downloadEnd), std::max(cache_.streamEnd(), streamEnd));
    Recount();
    return true;
}

}  // namespace VSF
