#include "importers/rex_convert.h"

#include "wave-tools/KtwvWriter.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Importers {

namespace {

constexpr std::int32_t kSampleRate = 44100;
constexpr std::uint32_t kDrumSlices = 79;
constexpr std::uint32_t kNormalSlices = 128;
constexpr std::uint8_t kDrumMsb = 62;
constexpr std::uint8_t kNormalMsb = 63;
constexpr std::uint8_t kStyleDrumChannel = 9;
constexpr std::uint8_t kStyleNormalChannel = 14;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

void logLine(const rex_Context &c, const std::string &text)
{
    if (c.log)
        std::fputs(text.c_str(), c.log);
}

// The library, the input file's bytes and the loop decoded from them,
// released in the order taken: the handle, the bytes, the library.
class Session {
public:
    explicit Session(const rex_Library &library) : lib_(library) {}
    ~Session()
    {
        if (handle_)
            lib_.deleteHandle(&handle_);
        std::vector<char>().swap(data);
        if (initialised_)
            lib_.uninitializeDLL();
    }
    bool initialise() { return initialised_ = lib_.initializeDLL() == 1; }
    rex_Handle &handle() { return handle_; }

    std::vector<char> data;

private:
    const rex_Library &lib_;
    rex_Handle handle_ = nullptr;
    bool initialised_ = false;
};

bool readInput(const std::string &path, std::vector<char> &data)
{
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path.c_str(), "rb"));
    // Read whole in one call: no buffer of the stream's own is needed.
    if (!in || std::setvbuf(in.get(), nullptr, _IONBF, 0) != 0 || std::fseek(in.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(in.get());
    if (size < 0 || std::uint64_t(size) > rex_MaxInputBytes || std::fseek(in.get(), 0, SEEK_SET) != 0)
        return false;
    try {
        data.resize(std::size_t(size));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return std::fread(data.data(), 1, data.size(), in.get()) == data.size();
}

// The step-10 checks, made as soon as the loop's information is known.
long long checkInfo(const rex_Info &info)
{
    if (info.numerator < 1 || info.numerator > 16 ||
        (info.denominator != 2 && info.denominator != 4 && info.denominator != 8) ||
        (info.channels != 1 && info.channels != 2))
        return -4;
    if (info.loopLength < 1)
        return -1;
    const double quartersPerMinute = (double(info.tempo) / 1000.0) * (4.0 / double(info.denominator));
    if (!(quartersPerMinute >= 5.0 && quartersPerMinute <= 500.0))
        return -4;
    if (info.sliceCount < 1)
        return -2;
    if (std::uint32_t(info.sliceCount) > rex_MaxSlices)
        return -5;
    if (rex_BarCount(std::uint32_t(info.loopLength), info.numerator, info.denominator) > rex_MaxBars)
        return -4;
    return 0;
}

bool writeWave(const std::string &path, const float *samples, std::uint32_t frames)
{
    std::vector<std::int16_t> converted(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        converted[i] = rex_Frame(samples[i]);
    WaveTools::KtwvSettings settings;
    settings.sampleRate = kSampleRate;
    settings.baseNote = 60;
    settings.marker1 = 0;
    settings.marker2 = frames;
    const std::vector<std::uint8_t> bytes = WaveTools::KtwvWriter::build(converted.data(), frames, settings);
    if (bytes.empty())
        return false;
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
    if (std::fclose(out.release()) != 0 || !ok) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool stopped(const rex_Context &c) { return c.callbacks.stop && c.callbacks.stop(); }

// Renders every slice and writes its wave files; 0, -3, or -1 when stopped.
long long renderSlices(rex_Context &c, const rex_Library &lib, rex_Handle handle)
{
    const auto channels = std::uint32_t(c.info.channels);
    for (std::uint32_t s = 0; s < std::uint32_t(c.info.sliceCount); ++s) {
        if (stopped(c))
            return -1;
        rex_SliceInfo slice{};
        if (lib.getSliceInfo(handle, std::int32_t(s), sizeof slice, &slice) != 1)
            return -3;
        if (s < rex_MaxSlices)
            c.slices.push_back(slice);
        const std::uint64_t frames = slice.length;
        if (frames > rex_MaxSliceFrames)
            return -3;
        std::vector<float> buffer;
        try {
            buffer.assign(std::size_t(frames * channels), 0.0f);
        } catch (const std::bad_alloc &) {
            return -3;
        }
        float *left = buffer.data();
        float *right = channels == 2 ? buffer.data() + frames : nullptr;
        if (lib.renderSlice(handle, std::int32_t(s), std::int32_t(frames), left, right) != 1)
            return -3;
        for (std::uint32_t ch = 0; ch < channels; ++ch) {
            const std::string name = rex_WaveName(c, s, int(ch));
            if (c.callbacks.wave && c.callbacks.wave(name, name) != 0)
                break;
            if (!writeWave(c.folder + "/" + name, ch == 0 ? left : right, std::uint32_t(frames)))
                logLine(c, "Wave file " + name + " could not be written.\n");
        }
    }
    return 0;
}

bool writeTiming(const rex_Context &c)
{
    const std::string path = c.folder + "/" + c.baseName + ".txt";
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "w"));
    if (!out)
        return false;
    bool ok = true;
    for (const rex_SliceInfo &s : c.slices)
        ok = ok && std::fprintf(out.get(), "%d\n", int(s.position)) > 0;
    ok = ok && std::fprintf(out.get(), "%d\n", int(c.info.loopLength)) > 0;
    return std::fclose(out.release()) == 0 && ok;
}

// One pass: the voices of one kind, then their style and multi pad.
long long makePass(rex_Context &c, bool drum)
{
    c.drum = drum;
    c.voiceIndex = 0;
    c.programs.fill(0);
    const std::string kind = drum ? "" : "-Normal";
    const std::uint32_t perVoice = drum ? kDrumSlices : kNormalSlices;
    const auto count = std::uint32_t(c.slices.size());
    for (std::uint32_t first = 0; first < count; first += perVoice) {
        c.firstSlice = first;
        c.endSlice = std::min(count, first + perVoice);
        if (stopped(c))
            return -1;
        const std::string name = c.baseName + kind + "-" + std::to_string(c.voiceIndex + 1);
        std::uint8_t program = 0;
        std::uint8_t lsb = c.lsb;
        logLine(c, "Voice " + name);
        if (c.callbacks.voice && c.callbacks.voice(name, name, 0, drum ? 1 : 0, program, lsb) != 0)
            logLine(c, " Skipped.\n");
        else
            logLine(c, "\n");
        c.programs[c.voiceIndex % c.programs.size()] = program;
        c.lsb = lsb;
        const std::string path =
            c.folder + "/" + name + (c.voiceExtension.empty() ? "" : "." + c.voiceExtension);
        const std::string text = rex_VoiceText(c);
        long long result = -1;
        {
            std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
            if (out) {
                const bool ok = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
                result = std::fclose(out.release()) == 0 && ok ? 0 : -1;
            }
        }
        if (c.callbacks.voiceResult)
            c.callbacks.voiceResult(c.baseName + kind, c.baseName + kind, result, 0);
        if (result != 0)
            return -1;
        ++c.voiceIndex;
    }
    rex_Part part;
    part.section = "Main A";
    part.channel = drum ? kStyleDrumChannel : kStyleNormalChannel;
    part.msb = drum ? kDrumMsb : kNormalMsb;
    part.lsb = c.lsb;
    std::copy(c.programs.begin(), c.programs.end(), part.programs.begin());
    part.source = c.baseName + ".rx2";
    c.styleName = c.baseName + kind;
    if (stopped(c))
        return -1;
    long long result = rex_MakeStyle(c, &part, 1);
    if (result != 0)
        return result;
    part.channel = 0;
    c.padName = c.baseName + kind;
    if (stopped(c))
        return -1;
    return rex_MakeMultiPad(c, part);
}

std::string baseNameOf(const std::string &input)
{
    const std::size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    // Only a name long enough to carry a suffix loses one.
    if (name.size() >= 4)
        name.resize(name.size() - 4);
    return rex_CleanName(name);
}

}  // namespace

long long rex_Init() { return 0; }

std::int32_t rex_MyCallback(std::int32_t) { return 2; }

long long rex_Convert(const rex_Library *library, const std::string &input, const std::string &folder,
                      const std::string &logPath, const std::string &waveExtension,
                      const std::string &voiceExtension, const rex_Callbacks &callbacks)
{
    std::unique_ptr<rex_Context> state;
    try {
        state = std::make_unique<rex_Context>();
    } catch (const std::bad_alloc &) {
        return -1;
    }
    rex_Context &c = *state;
    c.input = input;
    c.folder = folder;
    c.waveExtension = waveExtension;
    c.voiceExtension = voiceExtension;
    c.callbacks = callbacks;
    c.baseName = baseNameOf(input);
    if (c.baseName.size() > rex_MaxBaseName)
        return -1;

    std::unique_ptr<std::FILE, FileCloser> log;
    if (!logPath.empty()) {
        log.reset(std::fopen(logPath.c_str(), "w"));
        if (!log)
            return -1;
        c.log = log.get();
    }
    if (!library || !library->complete() || stopped(c))
        return -1;
    long long result = 0;
    {
        Session session(*library);
        if (!session.initialise())
            return -1;
        std::vector<char> &data = session.data;
        if (!readInput(input, data)) {
            logLine(c, "The file could not be read.\n");
            return -3;
        }
        if (library->create(&session.handle(), data.data(), std::int32_t(data.size()), rex_MyCallback,
                            input.c_str()) != 1 ||
            library->setOutputSampleRate(session.handle(), kSampleRate) != 1 ||
            library->getInfo(session.handle(), sizeof c.info, &c.info) != 1) {
            logLine(c, "The library could not decode the file.\n");
            return -3;
        }
        result = checkInfo(c.info);
        if (result != 0) {
            logLine(c, "The loop is out of range.\n");
            return result;
        }
        const double beatsPerMinute = double(c.info.tempo) / 1000.0;
        c.tempo = std::int32_t(float(c.info.denominator) * float(60000000.0 / beatsPerMinute) * 0.25f);
        c.bars = rex_BarCount(std::uint32_t(c.info.loopLength), c.info.numerator, c.info.denominator);
        c.slices.reserve(std::size_t(c.info.sliceCount));
        result = renderSlices(c, *library, session.handle());
        if (result != 0) {
            logLine(c, result == -1 ? "The conversion was stopped.\n" : "A slice could not be rendered.\n");
            return result;
        }
    }
    if (c.callbacks.decoded) {
        result = c.callbacks.decoded(c.info, std::uint32_t(c.slices.size()));
        if (result != 0)
            return result;
    }
    if (!writeTiming(c))
        return -1;
    const std::string timing = c.folder + "/" + c.baseName + ".txt";
    for (bool drum : {true, false}) {
        result = makePass(c, drum);
        if (result != 0) {
            std::remove(timing.c_str());
            return result;
        }
    }
    std::remove(timing.c_str());
    return 0;
}

}  // namespace Importers
