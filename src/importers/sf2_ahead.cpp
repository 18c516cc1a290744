#include "importers/sf2_ahead.h"
#include "importers/sf2_conversion.h"
#include "importers/sf2_workers.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace Importers {
namespace Sf2Conversion {

namespace {

// Voices built ahead on other threads: their effects are recorded, and the
// calling thread performs them in the bank's order when it writes the voice.

struct Event {
    enum Kind : std::uint8_t { Log, Cut, Wave, Progress };
    Kind kind = Log;
    bool looped = false;
    bool always = false;
    bool bankFailed = false;  // the build's bank was marked failed by then
    std::uint32_t index = 0;  // a wave index, or kLocalWave and a cut wave's number
    std::int64_t prepared = -1;  // the wave file written ahead for it (PreparedWaves)
    sf2_SampleHeader header{};
    std::string text;  // the log text, or the sample's name
};

// Cut waves take their indexes only when their voice is written; until then
// they are numbered from here. Their names keep their length ("sample" and
// ten digits: 2 * index + 1 stays below 2^32), so that the calling thread
// puts the real numbers in their place.
constexpr std::uint32_t kLocalWave = 0x40000000;

class RecordedEffects final : public sf2_Effects {
public:
    void log(sf2_Context &c, const std::string &text) override { add(c, Event::Log).text = text; }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        index = kLocalWave + cuts_++;
        add(c, Event::Cut).index = index;
        return true;
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        Event &e = add(c, Event::Wave);
        e.index = index;
        e.header = header;
        e.looped = looped;
        e.always = always;
        return 0;
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        add(c, Event::Progress).text = sampleName;
        return 0;
    }

    std::vector<Event> events;

private:
    Event &add(sf2_Context &c, Event::Kind kind)
    {
        events.emplace_back();
        Event &e = events.back();
        e.kind = kind;
        e.bankFailed = c.bank->failed();
        return e;
    }
    std::uint32_t cuts_ = 0;
};

// A build done again on the calling thread because a recorded effect went
// otherwise there (a wave file failed): its first `done` effects have
// happened already, the last of them with the answer `last`; the rest
// happen now.
class ResumedEffects final : public sf2_Effects {
public:
    ResumedEffects(std::size_t done, int last) : done_(done), last_(last) {}
    void log(sf2_Context &c, const std::string &text) override
    {
        if (seen_++ >= done_)
            liveEffects.log(c, text);
    }
    bool cutIndex(sf2_Context &c, std::uint32_t &index) override
    {
        // Given again from the voice's first index: the same ones.
        ++seen_;
        return liveEffects.cutIndex(c, index);
    }
    int wave(sf2_Context &c, std::uint32_t index, sf2_SampleHeader &header, bool looped, bool always) override
    {
        if (seen_++ >= done_)
            return liveEffects.wave(c, index, header, looped, always);
        return seen_ == done_ ? last_ : 0;
    }
    int progress(sf2_Context &c, const char *sampleName) override
    {
        if (seen_++ >= done_)
            return liveEffects.progress(c, sampleName);
        return 0;
    }

private:
    std::size_t done_;
    int last_;
    std::size_t seen_ = 0;
};

}  // namespace

// Wave files written ahead by the building threads under names of their
// own; the calling thread puts one in place (one rename) when a voice's
// effects ask for it, after its callback, exactly where it would have
// written the file itself. A wave not written ahead, or not in place, is
// written there as before, so that every answer comes from a real attempt.
// What is left is removed at the end.
class PreparedWaves {
public:
    PreparedWaves(std::string folder, sf2_Files &files) : folder_(std::move(folder)), files_(files) {}
    ~PreparedWaves()
    {
        for (std::size_t id = 0; id < states_.size(); ++id)
            if (states_[id] == Ready)
                files_.remove(pathOf(id));
    }
    sf2_Files &files() const { return files_; }
    PreparedWaves(const PreparedWaves &) = delete;
    PreparedWaves &operator=(const PreparedWaves &) = delete;

    // The number of the file for a whole sample's wave (`key`: 2 * index +
    // looped), or for a cut wave (no key: always new); `mine` when the
    // caller writes it, else another thread does.
    std::size_t claim(std::uint64_t key, bool keyed, bool &mine)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keyed) {
            const auto found = byKey_.find(key);
            if (found != byKey_.end()) {
                mine = false;
                return found->second;
            }
        }
        states_.push_back(Pending);
        if (keyed)
            byKey_.emplace(key, states_.size() - 1);
        mine = true;
        return states_.size() - 1;
    }
    std::string pathOf(std::size_t id) const { return folder_ + "/.sf2-ahead-" + std::to_string(id) + ".tmp"; }
    void done(std::size_t id, bool written)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            states_[id] = written ? Ready : Failed;
        }
        ready_.notify_all();
    }
    // Renames the file to `path`, waiting while it is being written; false
    // when it is not there to put.
    bool place(std::size_t id, const std::string &path)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return states_[id] != Pending; });
        if (states_[id] != Ready)
            return false;
        if (!files_.rename(pathOf(id), path))
            return false;
        states_[id] = Placed;
        return true;
    }

private:
    enum State : std::uint8_t { Pending, Ready, Failed, Placed };
    std::string folder_;
    sf2_Files &files_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<State> states_;
    std::map<std::uint64_t, std::size_t> byKey_;
};

namespace {

// Writes ahead the wave files a voice built ahead asks for (see
// PreparedWaves); `bank` has a file of its own.
void prepareWaves(std::vector<Event> &events, PreparedWaves &prepared, sf2_Bank &bank)
{
    std::vector<std::size_t> pending;
    // A claim is always answered, even when writing throws.
    struct Answer {
        PreparedWaves &prepared;
        std::vector<std::size_t> &pending;
        ~Answer()
        {
            for (std::size_t id : pending)
                prepared.done(id, false);
        }
    } answer{prepared, pending};
    std::map<std::uint32_t, std::size_t> cut;  // by the voice's own numbers
    for (Event &e : events) {
        if (e.kind != Event::Wave)
            continue;
        if (e.index >= kLocalWave) {
            const auto found = cut.find(e.index);
            if (found != cut.end()) {
                e.prepared = std::int64_t(found->second);
                continue;
            }
        }
        const bool keyed = e.index < kLocalWave;
        bool mine = false;
        const std::size_t id = prepared.claim(2 * std::uint64_t(e.index) + (e.looped ? 1 : 0), keyed, mine);
        e.prepared = std::int64_t(id);
        if (!keyed)
            cut.emplace(e.index, id);
        if (mine)
            pending.push_back(id);
    }
    for (const Event &e : events) {
        if (e.prepared < 0 || pending.empty() || pending.front() != std::size_t(e.prepared))
            continue;
        const std::size_t id = pending.front();
        const bool written = writeWave(prepared.files(), bank, prepared.pathOf(id), e.header, e.looped, true) == 0;
        pending.erase(pending.begin());
        prepared.done(id, written);
    }
}

}  // namespace

struct TextRoom {
    std::string text;
    std::string waveforms;
};

struct Built {
    sf2_Context c;
    RecordedEffects effects;
    int result = 0;
    bool bankFailed = false;
};

namespace {

// What a build ahead reads of the conversion; the calling thread changes
// none of it while they run.
struct AheadShared {
    std::string waveExtension;
    bool stereo = false;
    bool libraryLayout = false;
    const std::vector<sf2_Zone> *zones = nullptr;
    const std::vector<char> *refusedSamples = nullptr;
    PreparedWaves *prepared = nullptr;
};

// The voice's text and waveforms are written into `room` (strings a voice
// already taken gave back, cleared by the build), so that a voice's text
// does not grow again from nothing on every build.
std::unique_ptr<Built> buildAhead(const AheadShared &shared, sf2_Bank &bank, std::uint32_t presetIndex,
                                  TextRoom room)
{
    auto b = std::make_unique<Built>();
    sf2_Context &t = b->c;
    t.text = std::move(room.text);
    t.waveforms = std::move(room.waveforms);
    t.bank = &bank;
    t.waveExtension = shared.waveExtension;
    t.stereo = shared.stereo;
    t.libraryLayout = shared.libraryLayout;
    t.sharedZones = shared.zones;
    t.refusedSamples = shared.refusedSamples;
    t.effects = &b->effects;
    resetPreset(t);
    const sf2_PresetHeader h = bank.presetHeader(presetIndex);
    namePreset(h, t.presetName);
    t.drum = h.bank == 127 || h.bank == 128;
    bank.clearFailure();
    b->result = buildVoice(t, presetIndex);
    b->bankFailed = bank.failed();
    if (shared.prepared)
        prepareWaves(b->effects.events, *shared.prepared, bank);
    t.bank = nullptr;
    t.effects = nullptr;
    return b;
}

// The real numbers of the cut waves in the names of the voice text.
void nameCutWaves(std::string &text, const std::vector<std::uint32_t> &indexes)
{
    if (indexes.empty())
        return;
    for (const std::string &tag :
         {std::string("<waveFile>sample"), std::string(VoiceText::Library::kWaveFileTag) + "sample"}) {
        for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
            const std::size_t digits = at + tag.size();
            if (digits + 10 > text.size())
                break;
            const unsigned long long value = std::strtoull(text.substr(digits, 10).c_str(), nullptr, 10);
            if (value < 2ull * kLocalWave)
                continue;
            const std::size_t local = std::size_t((value - 2ull * kLocalWave) / 2);
            if (local >= indexes.size())
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "%010u", unsigned(2 * indexes[local] + (value & 1)));
            text.replace(digits, 10, name, 10);
        }
    }
}

// The build of preset header `index` done again on the calling thread, its
// first `done` effects skipped (see ResumedEffects).
int resume(sf2_Context &c, std::uint32_t index, std::uint32_t firstWave, std::size_t done, int last)
{
    char name[sizeof c.presetName];
    std::memcpy(name, c.presetName, sizeof name);
    const bool drum = c.drum;
    const std::uint8_t program = c.program, lsb = c.lsb;
    resetPreset(c);
    std::memcpy(c.presetName, name, sizeof name);
    c.drum = drum;
    c.program = program;
    c.lsb = lsb;
    c.nextWaveIndex = firstWave;
    ResumedEffects effects(done, last);
    struct Restore {
        sf2_Context &c;
        ~Restore() { c.effects = nullptr; }
    } restore{c};
    c.effects = &effects;
    return sf2_MakeOneVoiceFile(c, index);
}

// The wave file of a recorded effect as the calling thread's own step would
// make it (see LiveEffects::wave and sf2_MakeOneWaveFile), the file written
// ahead put in place rather than written again when it is there.
int placeWave(sf2_Context &c, std::uint32_t waveIndex, Event &e, PreparedWaves &prepared)
{
    if (!e.always && filesOf(c).exists(wavePath(c, waveIndex, e.looped)))
        return 0;
    sf2_SampleHeader &h = e.header;
    sf2_CleanName(h.name);
    if (c.callbacks.waveFile) {
        const int answer = waveFileCallback(c, waveIndex, e.looped, h);
        if (answer != 0)
            return answer;
    }
    const std::string &path = wavePath(c, waveIndex, e.looped);
    if (inside(c, h) && prepared.place(std::size_t(e.prepared), path))
        return 0;
    return writeWave(filesOf(c), *c.bank, path, h, e.looped, false);
}

// The voice of preset header `index` built ahead: its effects performed in
// order on the calling thread's context, whose preset fields are set as for
// a build of its own, and its text taken. Answers as buildAndFinishVoice,
// with the context as that build would have left it.
int takeBuilt(sf2_Context &c, Built &b, std::uint32_t index, PreparedWaves *prepared)
{
    c.tooManyPlacements = b.c.tooManyPlacements;
    const std::uint32_t firstWave = c.nextWaveIndex;
    std::vector<std::uint32_t> cutIndexes;
    std::size_t done = 0;
    for (Event &e : b.effects.events) {
        ++done;
        switch (e.kind) {
        case Event::Log:
            liveEffects.log(c, e.text);
            break;
        case Event::Cut: {
            std::uint32_t real = 0;
            if (!liveEffects.cutIndex(c, real)) {
                // The build stops here, as it would have on this thread.
                c.outOfWaveIndexes = true;
                if (e.bankFailed)
                    c.bank->markFailed();
                return -1;
            }
            cutIndexes.push_back(real);
            break;
        }
        case Event::Wave: {
            const std::uint32_t real = e.index >= kLocalWave ? cutIndexes.at(e.index - kLocalWave) : e.index;
            const int written = e.prepared >= 0 && prepared
                                    ? stored(c, e.header, placeWave(c, real, e, *prepared))
                                    : liveEffects.wave(c, real, e.header, e.looped, e.always);
            if (written != 0)
                return resume(c, index, firstWave, done, written);
            break;
        }
        case Event::Progress:
            if (liveEffects.progress(c, e.text.c_str()) != 0) {
                c.cancelled = true;
                if (e.bankFailed)
                    c.bank->markFailed();
                return -1;
            }
            break;
        }
    }
    c.presetIndex = index;
    // Exchanged: the build keeps the room the calling thread's last voice
    // had, for a build to come (see Ahead::recycle).
    c.text.swap(b.c.text);
    c.waveforms.swap(b.c.waveforms);
    c.samples = b.c.samples;
    c.ownLayout = b.c.ownLayout;
    nameCutWaves(c.libraryLayout && !c.ownLayout ? c.waveforms : c.text, cutIndexes);
    c.notConverted = b.c.notConverted;
    c.unsampledZones = b.c.unsampledZones;
    c.unpairedSides = std::move(b.c.unpairedSides);
    c.zonesOutsideKit = b.c.zonesOutsideKit;
    c.zonesPartlyOutsideKit = b.c.zonesPartlyOutsideKit;
    c.keysOutsideKit = b.c.keysOutsideKit;
    c.totalZones = b.c.totalZones;
    c.stereoKeybanks = b.c.stereoKeybanks;
    c.elementsUsed = b.c.elementsUsed;
    c.drumKeysUsed = b.c.drumKeysUsed;
    c.voiceReverb = b.c.voiceReverb;
    c.voiceChorus = b.c.voiceChorus;
    if (b.bankFailed)
        c.bank->markFailed();
    finishVoice(c);
    return b.result;
}

// Whether a name cleaned once is left as it is by cleaning it again, for
// every sample: then a build ahead, which cannot tell whether the calling
// thread's wave file step has cleaned a name it reads, meets the same names.
bool stableSampleNames(sf2_Bank &bank, std::uint32_t samples)
{
    for (std::uint32_t s = 0; s < samples; ++s) {
        sf2_SampleHeader h = bank.sampleHeader(s);
        char once[sizeof h.name], twice[sizeof h.name];
        std::memcpy(once, h.name, sizeof once);
        sf2_CleanName(once);
        std::memcpy(twice, once, sizeof twice);
        sf2_CleanName(twice);
        if (std::memcmp(once, twice, sizeof once) != 0)
            return false;
    }
    return true;
}

// The instrument zones translated now rather than by the first voice, on a
// copy of the bank: false (nothing changed) when that marks it failed.
bool translateNow(sf2_Context &c)
{
    const std::unique_ptr<sf2_Bank> probe = c.bank->recordsCopy();
    const auto t = std::make_unique<sf2_Context>();
    t->bank = probe.get();
    translateInstrumentZones(*t);
    if (probe->failed())
        return false;
    c.instrumentZones = std::move(t->instrumentZones);
    return true;
}

}  // namespace

Ahead::Ahead(sf2_Context &c, unsigned threads)
{
    sf2_Bank &bank = *c.bank;
    const unsigned workers = threads ? threads : sf2_WorkerCount();
    if (workers <= 1 || c.presets.size() <= 1 || !stableSampleNames(bank, bank.count(SHDR) - 1) ||
        !translateNow(c))
        return;
    built_.resize(c.presets.size());
    // Each thread reads a copy of the bank's records, which it alone
    // marks failed; the calling thread one too, when it builds ahead
    // while it waits.
    for (unsigned t = 0; t <= workers; ++t)
        spare_.push_back(bank.recordsCopy(true));
    prepared_ = std::make_unique<PreparedWaves>(c.folder, filesOf(c));
    mostRooms_ = workers + 1;
    const AheadShared shared{c.waveExtension, c.stereo,           c.libraryLayout,
                             &c.instrumentZones, c.refusedSamples, prepared_.get()};
    const std::vector<sf2_PresetEntry> &presets = c.presets;
    workers_ = std::make_unique<sf2_Workers>(
        presets.size(), workers,
        [this, shared, &presets](std::size_t i) {
            std::unique_ptr<sf2_Bank> own;
            TextRoom room;
            {
                // As many copies as threads: one is always left.
                std::lock_guard<std::mutex> lock(spareMutex_);
                own = std::move(spare_.back());
                spare_.pop_back();
                if (!rooms_.empty()) {
                    room = std::move(rooms_.back());
                    rooms_.pop_back();
                }
            }
            built_[i] = buildAhead(shared, *own, presets[i].index, std::move(room));
            std::lock_guard<std::mutex> lock(spareMutex_);
            spare_.push_back(std::move(own));
        },
        4 * std::size_t(workers));
}

Ahead::~Ahead() = default;

void Ahead::skip(std::size_t i)
{
    if (workers_ && workers_->wait(i))
        recycle(i);
}

int Ahead::take(sf2_Context &c, std::size_t i, std::uint32_t index)
{
    workers_->wait(i);
    const int result = takeBuilt(c, *built_[i], index, prepared_.get());
    recycle(i);
    return result;
}

void Ahead::recycle(std::size_t i)
{
    const std::unique_ptr<Built> b = std::move(built_[i]);
    if (!b)
        return;
    // A build begun on empty strings grows its text from nothing, copied
    // at each growth into memory the system makes anew page by page (a
    // kit's text is about a megabyte), while the voice before it is freed:
    // that room goes to a build to come instead, one for each thread at
    // most.
    std::lock_guard<std::mutex> lock(spareMutex_);
    if (rooms_.size() < mostRooms_)
        rooms_.push_back(TextRoom{std::move(b->c.text), std::move(b->c.waveforms)});
}

}  // namespace Sf2Conversion
}  // namespace Importers
