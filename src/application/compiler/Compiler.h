#pragma once
// The voice compiler of one install target: turns stored voices into voices
// ready for the target's installation data (drum kits trimmed to the model,
// voices the model cannot play refused, waves pitched up where the chip
// needs it) and keeps every compiled voice with the stream factory it reads
// its waves through. Used by the pack compiler's worker thread; no lock.

#include "CombinedWaves.h"
#include "VoiceStreams.h"
#include "foundation/io/FileSystem.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voicerom/vsf_pitchup.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Application {

namespace Target {
class Proxy;
}

namespace Voice {

// What the compiler reads of its install target: the model name and the
// model's binary voice-image type.
struct CompileTarget {
    std::string model;
    int binType = 0;

    // The target of a model, its binary type as the model states it.
    static CompileTarget of(const std::string &model);
    // What the install target's proxy holds.
    static CompileTarget of(const Target::Proxy &target);
};

// The pitch-up steps: where a voice plays its waves above the chip's limit,
// and making the pitched-up copies through a factory.
struct Pitchup {
    using Limits = VSF::PITCHUP::LIMITS;
    std::function<Limits(const VSF::VOICEDATA &, VSF::BIN_TYPE)> limits;
    std::function<bool(VSF::VOICEDATA &, VSF::IOSTREAM_FACTORY &, const Limits &, bool)> make;

    // The ROM generation's pitch-up, with one map of copies made for the
    // life of the steps (a copy already made is bound again).
    static Pitchup rom();
    // No points, nothing to make.
    static Pitchup none();
};

class Compiler {
public:
    struct Cache {
        std::shared_ptr<VSF::VOICEDATA> voice;
        std::shared_ptr<VSF::IOSTREAM_FACTORY> waves;
        // A drum kit whose keys beyond the model's were deleted.
        bool shrunk = false;
    };

    // `waves` is the user waves' data source, shared by every pack.
    Compiler(const IO::FileSystem::Path &temporaryFolder, const Database::IStorage &packs,
             const Database::IStorage &waves, const CompileTarget &target, bool pitchup,
             Pitchup pitchupSteps = Pitchup::rom());

    // The compiled voice of the blob, compiled once (later calls answer the
    // cached voice, whatever `clearEditablePath`); null when it cannot be
    // read or the model cannot take it (nothing cached then).
    std::shared_ptr<VSF::VOICEDATA> voice(const Database::IBlob &blob, bool clearEditablePath);
    std::shared_ptr<VSF::IOSTREAM_FACTORY> buildWaves(const Database::IBlob &blob);
    // The user-wave factory, made on first use; it finds the user waves
    // stored at each request, also those imported after it was made.
    std::shared_ptr<Waves::StreamFactory> toWaves();
    std::shared_ptr<VSF::IOSTREAM_FACTORY> toWaves(const Database::IBlob &blob);
    // Writes the temporary store's figures to the debug log (nothing before
    // the store exists).
    const Compiler &log(const char *text) const;
    // Whether the voice cached for the key is a drum kit its compile
    // shrank to the model's keys (false for none cached).
    bool shrunk(const std::string &key) const;
    // The blob key under which that very voice object is cached; empty else.
    std::string lookup(const VSF::VOICEDATA *voice) const;
    // Drops the voice cached for the key: the next call reads the blob again.
    Compiler &forget(const std::string &key);
    Compiler &swapOut();

    // The temporary store (null until a voice needed it).
    const std::shared_ptr<Streams::Temporary> &temporary() const { return temporary_; }

private:
    bool pitchesUp() const;

    IO::FileSystem::Path folder_;
    CompileTarget target_;
    const Database::IStorage &packs_;
    const Database::IStorage &waves_;
    std::map<std::string, std::shared_ptr<VSF::IOSTREAM_FACTORY>> packReaders_;
    std::shared_ptr<Waves::StreamFactory> userWaves_;
    std::shared_ptr<Streams::Temporary> temporary_;
    Pitchup pitchup_;
    std::map<std::string, Cache> compiled_;
    bool pitchupOn_;
};

}  // namespace Voice
}  // namespace Application
