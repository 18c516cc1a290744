#include "importers/sf2_convert.h"
#include "importers/sf2_ahead.h"
#include "importers/sf2_conversion.h"
#include "importers/sf2_files.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Importers {
namespace Sf2Conversion {

void logf(sf2_Context &c, const char *format, ...)
{
    if (!c.log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(c.log, format, args);
    va_end(args);
}

namespace {

std::string withExtension(const std::string &name, const std::string &extension)
{
    return extension.empty() ? name : name + "." + extension;
}

struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

int stop(sf2_Context &c, const char *message)
{
    if (message)
        logf(c, "%s", message);
    return -1;
}

// The sample's cleaned name and number, as the warnings name it.
std::string sampleName(const sf2_SampleHeader &h, std::uint32_t index)
{
    char name[sizeof h.name];
    std::memcpy(name, h.name, sizeof name);
    sf2_CleanName(name);
    return "\"" + std::string(name) + "\" (#" + std::to_string(index) + ")";
}

std::string sampleLabel(const sf2_SampleHeader &h, std::uint32_t index)
{
    return "sample " + sampleName(h, index);
}

// A name field as the bank holds it (up to its first zero), each byte
// beyond printable ASCII shown as "\xHH".
std::string bankText(const char *field, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size && field[i]; ++i) {
        const unsigned char b = static_cast<unsigned char>(field[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(b));
            out += hex;
        }
    }
    return out;
}

// What cleaning changed of a preset's name, and why, for its warning;
// empty when the bank's name is the cleaned one.
std::string nameCleaning(const char (&bankName)[21], const char *cleaned)
{
    const std::string raw(bankName, strnlen(bankName, 20));
    if (raw == cleaned)
        return std::string();
    std::string forbidden;
    bool beyond = false, control = false;
    for (const char ch : raw) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (std::strchr("\"*/:<>?\\|", ch) && forbidden.find(ch) == std::string::npos)
            forbidden += ch;
        beyond = beyond || b >= 0x7F;
        control = control || (b >= 0x01 && b <= 0x1E);
    }
    std::vector<std::string> why;
    if (!forbidden.empty()) {
        std::string listed;
        for (std::size_t i = 0; i < forbidden.size(); ++i)
            listed += std::string(i == 0 ? "" : i + 1 == forbidden.size() ? " and " : ", ") + "\"" + forbidden[i] +
                      "\"";
        why.push_back(listed + (forbidden.size() == 1 ? " becomes" : " become") + " \"_\"");
    }
    if (beyond)
        why.push_back("bytes beyond ASCII become \"_\"");
    if (control)
        why.push_back("control characters become spaces");
    if (raw.size() > 1 && raw.back() == ' ')
        why.push_back("the spaces at its end are cut");
    const unsigned char first = static_cast<unsigned char>(raw[0]);
    if (first == '.' || (first >= 0x01 && first <= ' '))
        why.push_back("a name begins with neither \".\" nor a space");
    std::string text;
    for (const std::string &w : why)
        text += (text.empty() ? "" : "; ") + w;
    return text;
}

std::string presetLabel(const char *name, const sf2_PresetHeader &h)
{
    return "preset \"" + std::string(name) + "\" (bank " + std::to_string(h.bank) + ", program " +
           std::to_string(h.preset) + ")";
}

void warn(sf2_Context &c, const std::string &text)
{
    logf(c, " %s\n", text.c_str());
    if (c.callbacks.warning)
        c.callbacks.warning(text);
}

// The reason for a bank whose bytes are damaged: what is wrong, and where.
std::string damagedBank(const std::string &what) { return "a damaged SoundFont bank: " + what; }

// Stops the conversion of a damaged bank: the caller is told the damage, the
// log keeps the one line it gives such a stop.
int refuseDamaged(sf2_Context &c, const std::string &what, const char *message)
{
    if (c.callbacks.failure)
        c.callbacks.failure(damagedBank(what));
    return stop(c, message);
}

// Stops the conversion for a reason that names what in the bank stops it.
int refuse(sf2_Context &c, const std::string &reason, const char *message)
{
    logf(c, "%s\n", reason.c_str());
    if (c.callbacks.failure)
        c.callbacks.failure(reason);
    return stop(c, message);
}

// The log file, when one is asked for: false when it cannot be made.
bool openLog(sf2_Context &c, const std::string &logPath, std::unique_ptr<std::FILE, FileCloser> &log)
{
    if (logPath.empty())
        return true;
    log.reset(std::fopen(logPath.c_str(), "wb"));
    c.log = log.get();
    return c.log != nullptr;
}

// The bank's name logged and handed to the bank callback; -1 when its
// chunk cannot be read.
int nameBank(sf2_Context &c)
{
    std::string bankName;
    bool nameRead = true;
    if (c.bank->bankName(bankName, nameRead)) {
        if (!nameRead)
            return refuseDamaged(c, "the \"INAM\" chunk cannot be read", "sf2_MakeWaveFile error.\n");
        logf(c, "Bank Name: %s\n", bankName.c_str());
    }
    if (c.callbacks.bank)
        c.callbacks.bank(bankName);
    return 0;
}

// The bank's version as "ifil" gives it: "2.04".
std::string versionText(int major, int minor)
{
    return std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

// A bank of 24-bit samples ("sm24" holds their low bytes) is stored at the
// instruments' 16 bits: one line names its samples and what is kept. The
// same line, with why, where the chunk is not used.
void warnLowBytes(sf2_Context &c, std::uint32_t samples)
{
    using Low = sf2_Bank::LowBytes;
    const Low low = c.bank->lowBytes();
    if (low.state == Low::None || samples == 0)
        return;
    constexpr std::uint32_t kNamed = 3;
    std::string named;
    for (std::uint32_t s = 0; s < samples && s < kNamed; ++s)
        named += std::string(s == 0 ? "" : ", ") + sampleName(c.bank->sampleHeader(s), s);
    if (samples > kNamed)
        named += ", and " + std::to_string(samples - kNamed) + " more";
    const std::string stored = std::to_string(samples) + (samples == 1 ? " sample (" : " samples (") + named +
                               (samples == 1 ? ") is" : ") are") +
                               " stored at 16 bits, the upper 16 bits of each frame kept";
    switch (low.state) {
    case Low::Used:
        warn(c, "the bank's samples are 24-bit: its " + stored);
        break;
    case Low::TooEarly:
        warn(c, "the bank's \"sm24\" chunk is not read: the bank is of version " +
                    (low.major < 0 ? std::string("none given") : versionText(low.major, low.minor)) +
                    ", and 24-bit samples begin with 2.04; its " + stored);
        break;
    case Low::WrongLength:
        warn(c, "the bank's \"sm24\" chunk holds " + std::to_string(low.bytes) + " bytes, not the " +
                    std::to_string(low.needed) + " its samples' frames need: it is not read, and its " + stored);
        break;
    case Low::None:
        break;
    }
}

// Every sample header checked: mono, right, left and linked samples pass
// (the last three make the conversion stereo); a ROM sample, or one of a
// type that names no kind, stops the conversion; a sample without a sample
// rate is refused, with a warning, and no keybank plays it.
int checkSamples(sf2_Context &c, std::vector<char> &refusedSamples)
{
    sf2_Bank &bank = *c.bank;
    const std::uint32_t samples = bank.count(SHDR) - 1;
    if (samples > SF2_MAX_WAVES) {
        logf(c, "Too many samples: %u, at most %u.\n", unsigned(samples), unsigned(SF2_MAX_WAVES));
        if (c.callbacks.failure)
            c.callbacks.failure("the bank holds " + std::to_string(samples) + " samples: at most " +
                                std::to_string(SF2_MAX_WAVES) + " can be imported");
        return stop(c, "sf2_MakeWaveFile error.\n");
    }
    refusedSamples.assign(samples, 0);
    for (std::uint32_t s = 0; s < samples; ++s) {
        sf2_SampleHeader h = bank.sampleHeader(s);
        sf2_FixSampleHeader(h);
        if (h.sampleType & 0x8000)
            return refuse(c, sampleLabel(h, s) + " is a ROM sample: its frames are in an instrument, not in the bank",
                          "sf2_MakeWaveFile error.\n");
        if (h.sampleType == 2 || h.sampleType == 4 || h.sampleType == 8)
            c.stereo = true;
        else if (h.sampleType != 1)
            return refuse(c, sampleLabel(h, s) + " has the sample type " + std::to_string(h.sampleType) +
                                 ", which is none of mono, right, left or linked",
                          "sf2_MakeWaveFile error.\n");
        const char *unusable = h.sampleRate == 0 ? "has a sample rate of 0"
                               : !inside(bank, h) ? "holds no frames of the bank's sample data"
                                                  : nullptr;
        if (unusable) {
            refusedSamples[s] = 1;
            warn(c, sampleLabel(h, s) + " " + unusable + ": it is left out, with the zones that play it");
        }
    }
    c.nextWaveIndex = samples;
    c.refusedSamples = &refusedSamples;
    c.storedSamples.assign(samples, 0);
    warnLowBytes(c, samples);
    return 0;
}

// The samples that no wave of a voice holds, each named (those refused are
// named already).
void warnUnstoredSamples(sf2_Context &c)
{
    for (std::uint32_t s = 0; s < c.storedSamples.size(); ++s)
        if (!c.storedSamples[s] && !refused(c, s))
            warn(c, sampleLabel(c.bank->sampleHeader(s), s) +
                        " is played by no voice the import stored: it is left out");
}

// The presets to convert, in order of bank and program number; one whose
// bank or program number no voice can take is left out, named.
int listPresets(sf2_Context &c)
{
    sf2_Bank &bank = *c.bank;
    const std::uint32_t presetCount = bank.count(PHDR) - 1;
    if (presetCount == 0)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    for (std::uint32_t p = 0; p < presetCount; ++p) {
        const sf2_PresetHeader h = bank.presetHeader(p);
        if (h.bank < 256 && h.preset < 128) {
            if (c.presets.size() >= SF2_MAX_PRESETS) {
                logf(c, "Too many presets: more than %u.\n", unsigned(SF2_MAX_PRESETS));
                return stop(c, "sf2_MakeVoiceFile error.\n");
            }
            c.presets.push_back({std::uint16_t(h.bank * 256 + h.preset), std::uint16_t(p)});
        } else {
            char name[sizeof h.name];
            namePreset(h, name);
            const std::string text = presetLabel(name, h) + " was skipped: " +
                                     (h.preset >= 128 ? "no voice takes a program number above 127"
                                                      : "no voice takes a bank number above 255");
            logf(c, " %s\n", text.c_str());
            if (c.callbacks.presetSkipped)
                c.callbacks.presetSkipped(text);
        }
    }
    if (c.presets.empty())
        return stop(c, "sf2_MakeVoiceFile error.\n");
    if (c.presets.size() >= 2)
        sf2_quickSort(c.presets.data(), 0, int(c.presets.size()) - 1);
    return 0;
}

// The voice file being written, closed (and removed unless kept) however
// the voice ends.
struct VoiceFile {
    sf2_Files &files;
    const std::string &path;
    std::FILE *file;
    bool keep = false;
    bool close()
    {
        std::FILE *f = file;
        file = nullptr;
        return f && files.close(path, f);
    }
    ~VoiceFile()
    {
        if (file)
            files.close(path, file);
        if (!keep)
            files.remove(path);
    }
};

// The voice's text and the rest of it into its file: into the room the file
// lends at its end when it lends some (its pages taken at once: a bank's
// voices are a hundred megabytes of pages never touched before, and one
// call maps them for less than a fault each), else through the stream.
bool writeText(sf2_Files &files, std::FILE *file, const std::string &text, const std::string &rest)
{
    const std::size_t size = text.size() + rest.size();
    if (size == 0)
        return true;
    char *room = files.extend(file, size);
    if (!room)
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
               std::fwrite(rest.data(), 1, rest.size(), file) == rest.size();
#ifdef MADV_POPULATE_WRITE
    // Whole pages inside the room only; where the system cannot, the copy
    // takes them as it goes.
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(room) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(room) + size) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
    std::memcpy(room, text.data(), text.size());
    std::memcpy(room + text.size(), rest.data(), rest.size());
    return true;
}

// Why a preset's zones were not all converted, for its voice-result
// callback: empty when all were.
std::string zonesLeftOut(const sf2_Context &c)
{
    if (c.notConverted == 0)
        return std::string();
    const std::uint32_t unsampled = std::min(c.unsampledZones, c.notConverted);
    const std::uint32_t others = c.notConverted - unsampled;
    std::string why;
    if (unsampled)
        why = std::to_string(unsampled) + " with no usable sample";
    if (others)
        why += std::string(why.empty() ? "" : ", ") + std::to_string(others) +
               (c.drum ? " over velocities an earlier zone of their key plays"
                       : " overlapping beyond the 8 elements a voice holds");
    return why;
}

// Keys as the warnings name them: "C1", "C1 to B2".
std::string keyRange(int lo, int hi)
{
    return sf2_note(lo) + (hi != lo ? " to " + sf2_note(hi) : std::string());
}

// The stereo sides that play alone, counted, with the first few of their
// samples named and what each links to.
std::string aloneSides(const sf2_Context &c)
{
    constexpr std::size_t kNamed = 3;
    std::uint32_t zones = 0;
    std::vector<std::uint16_t> samples;
    std::string named;
    for (const sf2_Context::UnpairedSide &side : c.unpairedSides) {
        if (side.why != sf2_Context::UnpairedSide::Alone)
            continue;
        ++zones;
        if (std::find(samples.begin(), samples.end(), side.sample) != samples.end())
            continue;
        samples.push_back(side.sample);
        if (samples.size() > kNamed)
            continue;
        named += std::string(samples.size() == 1 ? "" : ", ") +
                 sampleName(c.bank->sampleHeader(side.sample), side.sample) +
                 (samples.size() == 1 ? " links to #" : " to #") + std::to_string(side.link);
    }
    if (zones == 0)
        return std::string();
    if (samples.size() > kNamed)
        named += ", and " + std::to_string(samples.size() - kNamed) + " more samples";
    return std::to_string(zones) + (zones == 1 ? " zone plays its" : " zones play their") +
           " stereo side alone, as a mono keybank: " +
           (c.drum ? "no sample the kit plays on its key is the other side, nor does the link name one that links "
                     "back"
                   : "the preset plays no sample the side links to") +
           " (" + named + ")";
}

// One warning per reason for the stereo sides of the preset that play on
// their own: the pairs turned down naming their keys, the sides alone
// counted.
void warnUnpairedSides(sf2_Context &c)
{
    using Side = sf2_Context::UnpairedSide;
    for (const Side::Why why : {Side::Pans, Side::Values}) {
        std::string keys;
        std::vector<std::pair<int, int>> named;
        for (const Side &side : c.unpairedSides) {
            const std::pair<int, int> range(side.keyLo, side.keyHi);
            if (side.why != why || std::find(named.begin(), named.end(), range) != named.end())
                continue;
            named.push_back(range);
            keys += std::string(keys.empty() ? "" : ", ") + keyRange(side.keyLo, side.keyHi);
        }
        if (!named.empty())
            warn(c, "preset \"" + std::string(c.presetName) + "\": the left and right sides on keys " + keys +
                        " play as two mono keybanks: " +
                        (why == Side::Pans ? "their pans do not mirror each other" : "their other values differ"));
    }
    const std::string alone = aloneSides(c);
    if (!alone.empty())
        warn(c, "preset \"" + std::string(c.presetName) + "\": " + alone);
}

// The drum zones over keys beyond the kit's, and the keys left out.
void warnKeysOutsideKit(sf2_Context &c)
{
    const std::uint32_t zones = c.zonesOutsideKit + c.zonesPartlyOutsideKit;
    if (zones == 0)
        return;
    std::string keys;
    for (int key = 0; key < 128; ++key) {
        if (!c.keysOutsideKit[std::size_t(key)] || (key > 0 && c.keysOutsideKit[std::size_t(key - 1)]))
            continue;
        int last = key;
        while (last + 1 < 128 && c.keysOutsideKit[std::size_t(last + 1)])
            ++last;
        keys += std::string(keys.empty() ? "" : ", ") + keyRange(key, last);
    }
    std::string text = "preset \"" + std::string(c.presetName) + "\": " + std::to_string(zones) +
                       (zones == 1 ? " zone plays" : " zones play") + " keys beyond the kit's " +
                       keyRange(kFirstKitKey, kLastKitKey);
    if (c.zonesPartlyOutsideKit)
        text += " (" + std::to_string(c.zonesPartlyOutsideKit) + (zones == 1 ? " on" : " of them on") +
                " kit keys too)";
    warn(c, text + ": keys " + keys + " are left out");
}

// The preset's zone line in the log.
void logZones(sf2_Context &c)
{
    const std::uint32_t done = c.totalZones >= c.notConverted ? c.totalZones - c.notConverted : 0;
    if (c.stereoKeybanks > 0)
        logf(c, " %s: %d, zone: %u/%u, stereo sample: %u\n", c.drum ? "key" : "element",
             c.drum ? c.drumKeysUsed : c.elementsUsed, unsigned(done), unsigned(c.totalZones),
             unsigned(c.stereoKeybanks));
    else
        logf(c, " %s: %d, zone: %u/%u\n", c.drum ? "key" : "element", c.drum ? c.drumKeysUsed : c.elementsUsed,
             unsigned(done), unsigned(c.totalZones));
    if (c.notConverted)
        logf(c, " Some zones were not converted.\n");
}

// Why the conversion stops after a voice, or 0 when it goes on.
int stopAfterVoice(sf2_Context &c)
{
    if (!(c.bank->failed() || c.outOfWaveIndexes || c.cancelled || c.tooManyPlacements))
        return 0;
    if (c.cancelled)
        return stop(c, "Cancelled.\n");
    if (c.tooManyPlacements) {
        logf(c, "Too many zones: more than %u.\n", unsigned(SF2_MAX_PLACEMENTS));
        return stop(c, "sf2_MakeVoiceFile error.\n");
    }
    if (c.outOfWaveIndexes)
        logf(c, "Too many waves: more than %u.\n", unsigned(SF2_MAX_WAVES));
    if (c.bank->failed())
        return refuseDamaged(c, "a preset's records name a record past the end of its chunk",
                      "sf2_CheckStructure error.\n");
    return stop(c, "sf2_MakeWaveFile error.\n");
}

// Preset `i` of the sorted list: asked for its program number, built (or
// taken from its build ahead), written as its voice file and reported.
// 0, also for a preset skipped; -1 when the conversion stops.
int convertPreset(sf2_Context &c, std::size_t i, Ahead &ahead)
{
    const sf2_PresetEntry &entry = c.presets[i];
    const sf2_PresetHeader h = c.bank->presetHeader(entry.index);
    resetPreset(c);
    const bool named = namePreset(h, c.presetName);
    char voiceName[32];
    std::snprintf(voiceName, sizeof voiceName, "voice%010u", unsigned(entry.index));
    c.drum = h.bank == 127 || h.bank == 128;
    logf(c, "%s(%s): %s\n", voiceName, c.drum ? "Drum" : "Normal", c.presetName);
    if (c.callbacks.voiceFile &&
        c.callbacks.voiceFile(voiceName, c.presetName, h.preset, h.bank, c.drum, c.program, c.lsb) != 0) {
        logf(c, " Skipped.\n");
        ahead.skip(i);
        return 0;
    }
    if (named) {
        warn(c, "preset #" + std::to_string(entry.index) + " (bank " + std::to_string(h.bank) + ", program " +
                    std::to_string(h.preset) + ") has no name: it is imported as \"" + c.presetName + "\"");
    } else {
        const std::string why = nameCleaning(h.name, c.presetName);
        if (!why.empty())
            warn(c, presetLabel(bankText(h.name, 20).c_str(), h) + " is named \"" + c.presetName + "\": " + why);
    }
    const std::string path = c.folder + "/" + withExtension(voiceName, c.voiceExtension);
    sf2_Files &out = filesOf(c);
    VoiceFile voice{out, path, out.create(path, false)};
    if (!voice.file)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    const int result = ahead.active() ? ahead.take(c, i, entry.index) : buildAndFinishVoice(c, entry.index);
    if (stopAfterVoice(c) != 0)
        return -1;
    const bool wrote = writeText(out, voice.file, c.text, c.waveforms);
    if (!voice.close() || !wrote)
        return stop(c, "sf2_MakeVoiceFile error.\n");
    voice.keep = true;
    if (c.callbacks.voiceResult)
        c.callbacks.voiceResult(voiceName, c.presetName, result, c.notConverted, c.totalZones, zonesLeftOut(c));
    warnUnpairedSides(c);
    warnKeysOutsideKit(c);
    logZones(c);
    return 0;
}

}  // namespace
}  // namespace Sf2Conversion

using namespace Sf2Conversion;

int sf2_Convert(const std::string &bankPath, const std::string &folder, const std::string &logPath,
                const std::string &waveExtension, const std::string &voiceExtension, const sf2_Callbacks &callbacks,
                unsigned threads, sf2_Files *files, bool libraryLayout)
{
    auto context = std::make_unique<sf2_Context>();
    sf2_Context &c = *context;
    std::unique_ptr<std::FILE, FileCloser> log;
    if (!openLog(c, logPath, log))
        return -1;
    sf2_Bank bank(bankPath);
    if (!bank.isOpen())
        return -1;
    c.bank = &bank;
    c.folder = folder;
    c.waveExtension = waveExtension;
    c.voiceExtension = voiceExtension;
    c.callbacks = callbacks;
    c.files = files;
    c.libraryLayout = libraryLayout;

    if (!bank.checkStructure())
        return refuseDamaged(c, bank.damage(), "sf2_CheckStructure error.\n");
    std::vector<char> refusedSamples;
    if (nameBank(c) != 0 || checkSamples(c, refusedSamples) != 0 || listPresets(c) != 0)
        return -1;
    Ahead ahead(c, threads);
    for (std::size_t i = 0; i < c.presets.size(); ++i)
        if (convertPreset(c, i, ahead) != 0)
            return -1;
    warnUnstoredSamples(c);
    logf(c, "Convert completed.\n\n");
    return 0;
}

}  // namespace Importers
