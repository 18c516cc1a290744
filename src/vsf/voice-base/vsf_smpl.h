#pragma once
// A sample of a key bank: the wave file it plays (an opaque name of the
// voice's stream factory) and what the tone generator needs to play that
// wave from wave memory: data format, start address, size, start and loop
// points (in samples and, for frame-addressed formats, in frames of 16),
// placement and chip, and the decoder values of a compressed wave. Read from
// and written to the voice file as the element `sample`; written to the
// instrument records as one 36-byte record per target chip.

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_version.h"
#include "vsf_field_table.h"
#include "vsf_uvf_serializer.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace VSF {

// One per sample slot, set by the voice-ROM builder when wave memory holds
// the sample's data in frame form.
struct SAMPLE_SYNC_INFO {
    std::uint8_t useFrame = 0;
};

class UVF_SAMPLE {
public:
    virtual ~UVF_SAMPLE() = default;
    // False for a record of another (derived) class.
    virtual bool operator==(const UVF_SAMPLE &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    // Every field, the wave file's name as bytes.
    virtual bool compare(const UVF_SAMPLE &other) const;

    // The voice-file children, in the order they are written ("waveFile"
    // is read as an older spelling of "waveFilePath"; "chipNumber" is read,
    // checked and dropped).
    static const UVF_FIELD_TABLE<UVF_SAMPLE> &Fields();

    // preloadIndex of a wave without one.
    static constexpr std::uint64_t NO_PRELOAD = 0xFFFF;
    // waveStartAddress of a wave the wave ROM has no address for.
    static constexpr std::uint64_t NO_ADDRESS = ~std::uint64_t(0);

    UVF_POSITION position = POSITION_MONO;
    std::string waveFile;
    UVF_WAVE_TYPE waveType = WAVE_TYPE_LINEAR16;
    std::uint64_t waveStartAddress = 0;
    std::int32_t sampleSize = 0;
    std::int32_t startPoint = 0;
    std::int32_t loopStartPoint = 0;
    std::int32_t loopEndPoint = 0;
    UVF_WAVE_PLACEMENT wavePlacement = WAVE_PLACEMENT_ABSOLUTE_ADDRESS;
    UVF_CHIP_TYPE chipType = CHIP_TYPE_NO_RESTRICTION;
    std::int32_t chipNumber = 0;  // set when the wave is placed; never kept in a voice file
    std::int32_t waveStartFrame = 0;
    std::int32_t startFrame = 0;
    std::int32_t loopStartFrame = 0;
    std::int32_t loopEndFrame = 0;
    std::uint64_t lpcCoef = 0;
    std::int32_t pitchUpLimit = 0;
    std::uint64_t beginLoopIndex = 0;
    std::uint64_t beginLoopAddress = 0;
    std::uint64_t z1 = 0;
    std::uint64_t z2 = 0;
    std::uint64_t z3 = 0;
    std::uint64_t coef1 = 0;
    std::uint64_t coef2 = 0;
    std::uint64_t coef3 = 0;
    std::uint64_t loopStartData = 0;
    std::uint64_t preloadIndex = 0;
};

class SAMPLE : public UVF_SERIALIZER {
public:
    static constexpr unsigned RECORD_SIZE = 36;

    SAMPLE() : record_(std::make_unique<UVF_SAMPLE>()) {}
    // A deep copy of the record; the copy's document starts empty.
    SAMPLE(const SAMPLE &other) : UVF_SERIALIZER(other), record_(std::make_unique<UVF_SAMPLE>(*other.record_)) {}
    SAMPLE &operator=(const SAMPLE &) = delete;
    ~SAMPLE() override = default;

    UVF_SAMPLE &GetData() { return *record_; }
    const UVF_SAMPLE &GetData() const { return *record_; }

    // ---- voice file ----
    // The `sample` element (without the `position` attribute, which the key
    // bank sets).
    DOM_DOCUMENT MakeUVF() override;
    // `sample` takes its `position` attribute (and sets the preload index to
    // none until a `preloadIndex` child says otherwise); each child its field. A
    // wave-file name that can never be a key (a backslash, "..", a leading
    // "/", a drive prefix, a NUL) is refused: "waveFilePath: Invalid value."
    // (level 3, code 0x11500) and false. Numbers that do not convert are
    // reported and thrown on.
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
    // Takes a loaded wave file's properties; false, changing nothing, when
    // its kind has no wave type (or it has no properties).
    bool SetWavefile(const WAVE_FILE &file);
    // Whether `name` can stand as a wave file's name (see SetPrm).
    static bool IsPlainWaveName(const std::string &name);

    // ---- instrument records ----
    // One 36-byte record for the setting's chip; answers the bytes written,
    // 0 when the stream had failed. Only the TGM3 NAND writer throws (a
    // preload index that would reach 0xFFFF: std::domain_error).
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting) override
    {
        return MakeBin(os, setting, false, false, nullptr);
    }
    unsigned int MakeBin(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, bool oneShot,
                         const SAMPLE_SYNC_INFO *sync);
    // The sample's wave type is supported by `bin` (refusals are logged).
    bool IsConvertible(BIN_TYPE bin) const;
    // Whether the frame numbers fit the TGL4 record; true for other targets.
    bool ValidateWaveSize(BIN_TYPE bin, bool oneShot, const SAMPLE_SYNC_INFO *sync) const;
    bool IsFrame() const;

    // Bytes of the wave data in the target's wave memory.
    static std::uint64_t GetWaveByteSize(const UVF_SAMPLE &sample, BIN_TYPE bin);
    static std::uint64_t GetWaveByteSize(const UVF_SAMPLE &sample);
    static std::uint64_t GetWaveByteSize_TGL4(const UVF_SAMPLE &sample);
    static std::uint64_t GetWaveByteSize_TGM3_NAND(const UVF_SAMPLE &sample);

    // The loop in frames: the frame fields for a frame type or with
    // `useFrames`, else the loop points converted (LIB::ConvertLoopFrame).
    static void ConvertLoopFrame(const UVF_SAMPLE &sample, bool useFrames, std::uint64_t &loopStartFrame,
                                 std::uint64_t &loopEndFrame, std::uint8_t &loopOffset, std::uint8_t &loopIndex);
    // The TGL4 start correction for LINEAR8, LINEAR16 and LINEAR16_FRAME:
    // without one-shot the start goes down to a multiple of 8; start / 8 is
    // added to both loop frames.
    static void CorrectFrame_TGL4(UVF_WAVE_TYPE type, std::uint64_t &start, std::uint64_t &loopStart,
                                  std::uint64_t &loopEnd, bool oneShot);
    // Bytes per sample point of a wave type (1 for an unknown type).
    static unsigned BytesPerSample(UVF_WAVE_TYPE type);

    // The start (A, in samples), loop start frame (B), loop end frame (C),
    // page address (D, none when the wave has no address) and loop offset
    // (E) of a NAND stream wave, before whole pages are skipped. The loop
    // frames are signed: a wave without loop points has loop end frame -1
    // (0 / 16 - 1), and skipping pages can take both below 0; the record
    // carries their low 32 bits.
    struct NAND_POSITION {
        std::uint64_t start = 0;
        std::int64_t loopStartFrame = 0;
        std::int64_t loopEndFrame = 0;
        std::optional<std::uint64_t> address;
        std::uint8_t loopOffset = 0;
    };
    NAND_POSITION SetNANDStreamWavePrmTGM3(bool oneShot) const;

private:
    unsigned int MakeBin_Default(std::ostream &os, const UVF_BINARY_SETTING &setting);
    unsigned int MakeBin_SoftSynth(std::ostream &os, const UVF_BINARY_SETTING &setting);
    unsigned int MakeBin_TGM3(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo);
    unsigned int MakeBin_TGM3_NAND(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, bool oneShot);
    unsigned int MakeBin_TGL4(std::ostream &os, const UVF_BINARY_SETTING &setting, bool stereo, bool oneShot,
                              const SAMPLE_SYNC_INFO *sync);
    NAND_POSITION DownloadPositionTGM3(bool oneShot) const;

    std::unique_ptr<UVF_SAMPLE> record_;
};

}  // namespace VSF
