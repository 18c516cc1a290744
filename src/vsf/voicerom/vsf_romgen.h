#pragma once
// The ROM generator of one tone-generator chip.
//
// Voices register with it as they are selected for an instrument (or opened
// for preview). It knows, at every moment, which waves (by wave-file key)
// those voices play, how much wave memory they take in the download and
// stream areas, and which of them the instrument already holds (the
// installed-wave cache). On request it writes the voice image (the voice
// parameters and waveform records the tone generator reads) and the wave
// image (the wave data to be installed).
//
// The ROM type selects the target: 0 the TGM2 chip, 1 the TGL4 chip, 2 to 4
// the TGM3 chip with NAND wave memory (4: the built-in tone generator). The
// record setting (binary type and byte order) follows from the ROM type
// alone.

#include "vsf/utility/vsf_version.h"
#include "vsf/voice-base/vsf_xml_stream.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VSF {

class VOICEDATA;
class UVF_SAMPLE;

// Where the waves of a new installation start in the instrument's wave
// memory, in bytes.
struct WAVEROM_OFFSET_SET {
    std::uint32_t download = 0;
    std::uint32_t stream = 0;
};

class VSF_ROMGENERATOR {
public:
    enum ROM_TYPE : std::int32_t {
        ROM_TYPE_TGM2 = 0,
        ROM_TYPE_TGL4 = 1,
        ROM_TYPE_TGM3_NAND_BE = 2,
        ROM_TYPE_TGM3_NAND_LE = 3,
        ROM_TYPE_SOFT_SYNTH = 4,
    };

    // The record setting of a ROM type: 0 gives binary type 0, 1 gives 2,
    // 2 to 4 give 5; 3 and 4 are little-endian, the others big-endian. A
    // type above 4 throws BAD_ROM_TYPE (4101).
    static UVF_BINARY_SETTING SettingOf(std::int32_t romType, const UVF_BINARY_VERSION &version,
                                        const std::string &product);

    // An empty generator. `factory` serves the wave bytes when it has them
    // (else each voice's own factory does); `chip` is the wave chip number
    // written into the samples. Throws BAD_ROM_TYPE for a type above 4.
    VSF_ROMGENERATOR(IOSTREAM_FACTORY &factory, std::int32_t romType, std::uint8_t chip,
                     const UVF_BINARY_VERSION &version, const std::string &product);
    VSF_ROMGENERATOR(const VSF_ROMGENERATOR &) = delete;
    VSF_ROMGENERATOR &operator=(const VSF_ROMGENERATOR &) = delete;
    ~VSF_ROMGENERATOR();

    // Registers a voice (kept by pointer: the caller keeps it alive and
    // unchanged until Remove) and its waves. False for null, a voice already
    // registered, a voice that cannot be written for this target, and a
    // sample whose size or loop points are negative or whose loop start
    // passes its loop end (logged).
    bool Add(VOICEDATA *voice);
    // Withdraws a registered voice and drops the waves no other voice
    // plays; false when it was not registered. Never throws.
    bool Remove(VOICEDATA *voice) noexcept;
    bool IsRegistered(const VOICEDATA *voice) const { return voiceKeys_.count(voice) != 0; }
    std::size_t VoiceCount() const { return voices_.size(); }

    // Wave sizes in units of 1,024 bytes rounded up: download area in the
    // low 32 bits, stream area in the high 32 bits.
    std::uint64_t GetWaveSize_add() const;
    std::uint64_t GetWaveSize_installed_used() const;
    std::uint64_t GetWaveSize_installed_unused() const;
    // add + installed used.
    std::uint64_t GetTotalWaveSize() const;
    // Byte size of the voice image of the registered voices; 0 when none is
    // registered or none can be written.
    std::uint64_t GetVoiceROMSize();

    // The voice image alone, its waves placed from offset 0 without reading
    // wave data. `tolerant`: a voice that cannot be written is left out
    // (GetSkippedVoiceList); otherwise it fails the image. False when no
    // voice is registered or the image cannot be made.
    bool MakeVoiceRom(std::ostream &out, bool tolerant);
    // The voice image into `voiceOut` and the wave image of the waves not yet
    // installed into `waveOut`, new waves placed from `offsets`. With
    // `tolerant` an unreadable wave is written as silence and a voice that
    // cannot be written is left out (both logged); without it either fails
    // the images. A voice replaced by a later one of the same bank select and
    // program is left out in both modes. After success the installed-wave
    // cache holds the waves just placed too.
    bool MakeRom(std::ostream &voiceOut, std::ostream &waveOut, const WAVEROM_OFFSET_SET &offsets, bool tolerant);
    // The registered voices the last image left out.
    const std::vector<const VOICEDATA *> &GetSkippedVoiceList() const { return skipped_; }

    // Why the last MakeRom made no images, where the cause is one a caller
    // can tell the user; NONE after success and for the other failures.
    enum IMAGE_FAILURE : std::int32_t {
        IMAGE_FAILURE_NONE = 0,
        // A new wave is in linear form, and this chip's (TGL4) frame form of
        // linear waves is not known: no bytes are guessed for it.
        IMAGE_FAILURE_UNKNOWN_LINEAR_FORM = 1,
    };
    IMAGE_FAILURE GetImageFailure() const { return imageFailure_; }

    // The installed-wave cache: loading and clearing recompute the sizes. A
    // cache of another ROM type is refused (logged).
    bool LoadInstalledWaveInfo(XML_STREAM_READER &reader);
    bool SaveInstalledWaveInfo(XML_STREAM_WRITER &writer) const;
    void ClearInstalledWaveInfo();
    const WaveRomCache &InstalledWaves() const { return cache_; }

    std::int32_t RomType() const { return romType_; }
    const UVF_BINARY_SETTING &Setting() const { return setting_; }

    // Placement of one wave (public for the image writers of this unit).
    struct PLACE {
        WaveRomCache::AREA area = WaveRomCache::AREA_DOWNLOAD;
        std::uint64_t position = 0;  // bytes from the start of its area in this image
        WaveRomCache::WAVE wave;     // as the samples and the cache see it
        bool cached = false;
    };
    // A registered wave: what its first registration said of it.
    struct KEY {
        int count = 0;
        std::uint64_t bytes = 0;
        WaveRomCache::AREA area = WaveRomCache::AREA_DOWNLOAD;
        std::int32_t waveType = 0;
        std::int32_t loopStartPoint = 0;
        std::int32_t loopEndPoint = 0;
        std::int32_t loopStartFrame = 0;
        std::int32_t loopEndFrame = 0;
        bool oneShot = false;
        // Whose stream factory serves the wave when the generator's does
        // not: the first registered voice still playing it.
        const VOICEDATA *owner = nullptr;
        std::map<const VOICEDATA *, int> users;
    };

private:
    // Aligned bytes per area. The sizes are read while another thread may
    // register voices (the pack compiler's worker), so each sum is atomic:
    // a reader sees some sum a registration left, never a torn one.
    struct AREA_SUMS {
        std::atomic<std::uint64_t> bytes[2] = {{0}, {0}};
        std::uint64_t operator[](int area) const { return bytes[area].load(std::memory_order_relaxed); }
        void Change(int area, std::uint64_t amount, int sign)
        {
            if (sign > 0)
                bytes[area].fetch_add(amount, std::memory_order_relaxed);
            else
                bytes[area].fetch_sub(amount, std::memory_order_relaxed);
        }
        void Reset()
        {
            bytes[0].store(0, std::memory_order_relaxed);
            bytes[1].store(0, std::memory_order_relaxed);
        }
    };
    struct VOICE_CHOICE;

    std::uint64_t Aligned(WaveRomCache::AREA area, std::uint64_t bytes) const;
    WaveRomCache::AREA AreaOf(std::uint64_t bytes) const;
    void Count(const std::string &key, int sign);
    void Recount();
    // ROM types 0 and 1 have one area, addressed from the download offset.
    bool OneArea() const { return romType_ == ROM_TYPE_TGM2 || romType_ == ROM_TYPE_TGL4; }
    // Where every registered wave lies: cached waves where the cache says,
    // new ones (listed in `newKeys` in placement order) from the offsets.
    // `ends`: each area's aligned length in this image; `rawEnds`: the end
    // of its last wave.
    std::map<std::string, PLACE> Place(const WAVEROM_OFFSET_SET &offsets, std::vector<std::string> *newKeys,
                                       std::uint64_t ends[2], std::uint64_t rawEnds[2]) const;
    bool ChooseVoices(bool tolerant, std::vector<VOICE_CHOICE> &chosen);
    // A working copy of the voice, its own waveforms renumbered from `base`
    // in one sequence (`count` of them), ready to write its record; null
    // when the voice cannot be copied.
    std::unique_ptr<VOICEDATA> NumberedCopy(const VOICEDATA &voice, std::uint32_t base, std::uint32_t &count) const;
    bool WriteVoiceImage(std::ostream &out, bool tolerant, const std::map<std::string, PLACE> &places);
    bool WriteWaveImage(std::ostream &out, bool tolerant, const std::vector<std::string> &newKeys,
                        std::map<std::string, PLACE> &places, const std::uint64_t ends[2]);
    // Writes the wave's `k.bytes` bytes of the image to `out`, a block at a
    // time; false when the wave cannot be read, `written` then telling how
    // many of them were written.
    bool RenderWave(const std::string &key, const KEY &k, std::ostream &out, std::uint16_t &loopStartData,
                    std::uint64_t &written) const;

    IOSTREAM_FACTORY &factory_;
    std::int32_t romType_;
    std::uint8_t chip_;
    UVF_BINARY_SETTING setting_;
    WaveRomCache cache_;

    std::vector<VOICEDATA *> voices_;                              // registration order
    std::map<const VOICEDATA *, std::vector<std::string>> voiceKeys_;  // keys each voice counted
    std::map<std::string, KEY> keys_;
    AREA_SUMS add_;
    AREA_SUMS used_;
    AREA_SUMS cached_;
    std::vector<const VOICEDATA *> skipped_;
    IMAGE_FAILURE imageFailure_ = IMAGE_FAILURE_NONE;
};

}  // namespace VSF
