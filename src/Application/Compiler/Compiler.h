#pragma once
// The voice compiler of one install target: turns stored voices into voices
// ready for the target's installation data (drum kits trimmed to the model,
// voices the model cannot play refused, waves pitched up where the chip
// needs it) and keeps every compiled voice with the stream factory it reads
// its waves through. Used by the pack compiler's worker thread; no lock.

#include "Application/Compiler/CombinedWaves.h"
#include "Application/Compiler/VoiceStreams.h"
#include "Application/IO/FileSystem.h"
#include "vsf/voice_base/vsf_vcedata.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Application {
namespace Voice {

// What the compiler reads of its install target: the model name and the
// model's binary voice-image type. (Stand-in for the install target's proxy
// until it carries them.)
struct CompileTarget {
    std::string model;
    int binType = 0;

    // The target of a model, its binary type as the model states it.
    static CompileTarget of(const std::string &model);
};

// The pitch-up of the ROM generation: where a voice plays its waves above
// the chip's limit, and making the pitched-up copies through a factory.
// (Stand-in until the ROM generation lands: no points, nothing to make.)
struct Pitchup {
    using Limits = std::map<unsigned, std::map<unsigned, int>>;
    std::function<Limits(const VSF::VOICEDATA &, VSF::BIN_TYPE)> limits;
    std::function<bool(VSF::VOICEDATA &, VSF::IOSTREAM_FACTORY &, const Limits &, bool)> make;

    static Pitchup none();
};

class Compiler {
public:
    struct Cache {
        std::shared_ptr<VSF::VOICEDATA> voice;
        std::shared_ptr<VSF::IOSTREAM_FACTORY> waves;
    };

    Compiler(const IO::FileSystem::Path &temporaryFolder, const Database::IStorage &packs,
             const Database::IStorage &waves, const CompileTarget &target, bool pitchup,
             Pitchup pitchupSteps = Pitchup::none());

    // The compiled voice of the blob, compiled once (later calls answer the
    // cached voice, whatever `clearEditablePath`); null when it cannot be
    // read or the model cannot take it (nothing cached then).
    std::shared_ptr<VSF::VOICEDATA> voice(const Database::IBlob &blob, bool clearEditablePath);
    std::shared_ptr<VSF::IOSTREAM_FACTORY> buildWaves(const Database::IBlob &blob);
    std::shared_ptr<UserWaveStreams> toWaves();
    std::shared_ptr<VSF::IOSTREAM_FACTORY> toWaves(const Database::IBlob &blob);
    // Writes the temporary store's figures to the debug log (nothing before
    // the store exists).
    const Compiler &log(const char *text) const;
    // The blob key under which that very voice object is cached; empty else.
    std::string lookup(const VSF::VOICEDATA *voice) const;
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
    std::shared_ptr<UserWaveStreams> userWaves_;
    std::shared_ptr<Streams::Temporary> temporary_;
    Pitchup pitchup_;
    std::map<std::string, Cache> compiled_;
    bool pitchupOn_;
};

}  // namespace Voice
}  // namespace Application
