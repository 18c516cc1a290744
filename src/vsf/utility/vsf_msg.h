#pragma once
// Messages and error codes of the voice library.
//
// Every part of the library reports through one process-wide sink, the
// messenger, which the application attaches once at start-up (before any
// voice is read or written). Hard failures are reported at level 4 and then
// signalled by throwing a VSF::ERRCODE value.

#include <cstdint>
#include <string>

namespace VSF {

// One message. Built on the stack by the reporter; the sink must copy what it
// wants to keep.
struct VMSG {
    enum LEVEL : std::int32_t {
        LEVEL_NOTE = 0,     // changes nothing ("blockComposition: Overloaded.")
        LEVEL_WARNING = 2,  // a value was changed to fit; processing goes on
        LEVEL_ERROR = 3,    // a value cannot be read or written
        LEVEL_FAILURE = 4,  // the operation is abandoned (a code is thrown next)
    };

    std::int32_t level = LEVEL_NOTE;
    std::uint32_t code = 0;  // area code of the reporting class (MSGCODE_...)
    std::string text;
    std::string file;        // reporting source unit, for the log only (see VSF_UNIT_FILE)
    std::int32_t line = 0;
};

// Area codes: which class reports. The low byte is always 0.
enum MSGCODE : std::uint32_t {
    MSGCODE_VOICEROM = 0x10000,
    MSGCODE_VOICEDATA = 0x10100,  // voice, root element, version text, element loop, updater
    MSGCODE_INFORMATION = 0x10200,
    MSGCODE_VOICE_SET = 0x10300,
    MSGCODE_EFFECT_SET = 0x10400,
    MSGCODE_INSERTION_EFFECT = 0x10500,
    MSGCODE_VOICE_COMMON = 0x10600,
    MSGCODE_VOICE_ELEMENT = 0x10700,
    MSGCODE_ELEMENT_BANK = 0x10800,
    MSGCODE_BLOCK_COMPOSITION = 0x10A00,
    MSGCODE_OSCILLATOR_BLOCK = 0x10B00,
    MSGCODE_TRIGGER_BLOCK = 0x10C00,
    MSGCODE_PAN_BLOCK = 0x10D00,
    MSGCODE_LFO_BLOCK = 0x10E00,
    MSGCODE_PITCH_BLOCK = 0x10F00,
    MSGCODE_AMPLITUDE_BLOCK = 0x11000,
    MSGCODE_FILTER_BLOCK = 0x11100,
    MSGCODE_EQ_BLOCK = 0x11200,
    MSGCODE_WAVEFORM = 0x11300,
    MSGCODE_KEYBANK = 0x11400,
    MSGCODE_SAMPLE = 0x11500,
    MSGCODE_VOICE_POINTING_TABLE = 0x1E000,
    MSGCODE_VOICE_POINTING_TABLE_2 = 0x1E100,
    MSGCODE_TABLE = 0x1F000,
    MSGCODE_TEXT_AND_NUMBER = 0x1F100,
    MSGCODE_WAVEROM = 0x20000,
    MSGCODE_WAVE_PROPERTY = 0x20100,
    MSGCODE_WAVEROM_CACHE = 0x2F000,
};

// The codes the library throws (by value; callers catch VSF::ERRCODE).
enum ERRCODE : std::int32_t {
    MAX_INDEX_OVER = 0x1000,       // "Max index over."
    NOT_EXIST = 0x1001,            // "Not exist."
    MAX_COUNT_OVER = 0x1002,       // "Max count over." / "Failed to create the instance."
    BAD_CAST = 0x1003,             // "Bad cast."
    BAD_ROM_TYPE = 0x1005,         // ROM type above 4
    NOT_UNIVERSAL_VOICE = 0x1006,  // pitch-up calculation met another voice type
    NO_ATTRIBUTE = 0x3000,         // a required attribute is absent or empty
};

// The sink interface the application implements. LogOutput is called on
// whatever thread reports; a sink shared by threads must protect itself.
class VSF_MESSENGER {
public:
    virtual ~VSF_MESSENGER() = default;
    virtual void LogOutput(const VMSG &message) = 0;
};

// The do-nothing sink the library starts with.
class EMPTY_MESSENGER : public VSF_MESSENGER {
public:
    void LogOutput(const VMSG &) override {}
};

extern EMPTY_MESSENGER empty;
extern VSF_MESSENGER *Messenger;

// Makes `messenger` the library-wide sink. The caller keeps ownership and
// keeps it alive while attached. Attaching replaces the previous sink.
void AttachMessenger(VSF_MESSENGER &messenger);
// Falls back to the empty sink when `messenger` is the attached one;
// otherwise does nothing.
void DetachMessenger(VSF_MESSENGER &messenger);

namespace LIB {

// The current sink; never null unless a caller attached a null reference.
VSF_MESSENGER *GetMessenger();

// Builds one message and hands it to the current sink (when there is one).
void Log(std::int32_t level, std::uint32_t code, const std::string &text, const char *file,
         std::int32_t line);

// Logs `text` at level 4 and throws `error`: the shape of every hard failure.
[[noreturn]] void Fail(ERRCODE error, std::uint32_t code, const std::string &text, const char *file,
                       std::int32_t line);
// The standard texts of the thrown codes ("Max index over." ...).
const char *ErrorText(ERRCODE error);

// While one lives on a thread, messages reported on that thread below its
// level are dropped; the default drops every message. The one way a pass
// that only counts stays quiet: a counting BIN_SINK (vsf_bin_sink.h) holds a
// NOTICES mute, so the clamp and rounding notices are reported once, by the
// writing pass, while a refusal found by the counting pass is still
// reported. Nests (the strictest level holds); destroy in reverse order.
class MESSAGE_MUTE {
public:
    // Drops the notices (levels 0 to 2) and keeps errors and failures.
    static constexpr std::int32_t NOTICES = VMSG::LEVEL_ERROR;

    MESSAGE_MUTE();
    explicit MESSAGE_MUTE(std::int32_t dropBelow);
    ~MESSAGE_MUTE();
    MESSAGE_MUTE(const MESSAGE_MUTE &) = delete;
    MESSAGE_MUTE &operator=(const MESSAGE_MUTE &) = delete;
};

}  // namespace LIB
}  // namespace VSF

// The reporting unit's position; the values only serve the log. Every unit
// of the library names itself by one convention: before using these it
// defines VSF_UNIT_FILE as its path below src/ without the extension
// ("vsf/voice_base/vsf_vce_cmn"; a unit split over several files, such as
// vsf_smpl and vsf_smpl_bin, keeps the unit's name).
#define VSF_LOG(level, code, text) ::VSF::LIB::Log((level), (code), (text), VSF_UNIT_FILE, __LINE__)
#define VSF_FAIL(error, code) \
    ::VSF::LIB::Fail((error), (code), ::VSF::LIB::ErrorText(error), VSF_UNIT_FILE, __LINE__)
