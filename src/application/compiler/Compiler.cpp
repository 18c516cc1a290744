#include "Compiler.h"

#include "foundation/io/StreamFactory.h"
#include "application/target/Proxy.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "foundation/store/Interfaces.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_blk_cmp.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_vce_elm.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"

#include <QtGlobal>

#include <cstdint>
#include <sstream>
#include <vector>

namespace Application {
namespace Voice {

namespace {

// The pitched-up copies the compile keeps in memory, at most: past this,
// they go to temporary files as they are made, so that a bank whose waves
// are all pitched up is never held in memory whole. A stand-in budget: a
// fifth of the compile's allowance of 300 MB beyond the idle program.
constexpr std::uint64_t kPitchedCopiesInMemory = 64ull << 20;

// A drum kit made with fewer keys than 128 holds, on the keys past its count,
// the bare oscillator, which names no waveform: those keys play nothing. The
// compiled copy leaves them out, so the voice image never writes them as
// waveform 0 (a number brought into range is no waveform of theirs). A kit
// left with no key to write (its keys all outside the model's range) keeps
// its lowest silent key, given an empty waveform of its own: a voice record
// needs one key, and that key still plays nothing.
void dropKeysWithoutWaveform(VSF::VOICEDATA &voice)
{
    if (!dynamic_cast<const VSF::VOICEDATA_DRUM_KIT *>(&voice) || !voice.HasVoiceCommon())
        return;
    std::vector<std::int32_t> silent;
    std::size_t sounding = 0;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e)) {
        const VSF::VOICE_ELEMENT *element = voice.GetpVcCmn()->GetpVcElm(e);
        if (!element || !element->NeedBinaryROMOut())
            continue;
        const VSF::BLOCK_COMPOSITION &own = element->Composition();
        if (!element->GetData().BankEnable(VSF::BLOCK_KIND::OSC) &&
            (!own.HasBlock(VSF::BLOCK_KIND::OSC) ||
             (own.GetWaveformType(std::string()) == 0 && voice.GetWaveformNumElementOscBlock(e) < 0)))
            silent.push_back(e);
        else
            ++sounding;
    }
    if (sounding == 0 && !silent.empty()) {
        const std::int32_t kept = silent.front();
        silent.erase(silent.begin());
        try {
            voice.CreateElementOscBlock(kept);
            voice.SetWaveformNumElementOscBlock(kept, static_cast<std::int32_t>(voice.CreateWaveform()));
        } catch (...) {
            return;  // no waveform number left: the kit stays as it came
        }
    }
    for (const std::int32_t e : silent)
        voice.DeleteVoiceElement(e);
}

// The voice's elements.
std::size_t elementCount(const VSF::VOICEDATA &voice)
{
    std::size_t count = 0;
    if (voice.HasVoiceCommon())
        for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e))
            ++count;
    return count;
}

}  // namespace

CompileTarget CompileTarget::of(const std::string &model)
{
    return CompileTarget{model, Instrument::ModelSpec::binType(model)};
}

CompileTarget CompileTarget::of(const Target::Proxy &target)
{
    return CompileTarget{target.modelName(), target.binType()};
}

Pitchup Pitchup::rom()
{
    auto copies = std::make_shared<VSF::PITCHUP::PitchupWaveMap>();
    Pitchup steps;
    steps.limits = [](const VSF::VOICEDATA &voice, VSF::BIN_TYPE bin) {
        return VSF::PITCHUP::calcPitchupLimits(voice, bin);
    };
    steps.make = [copies](VSF::VOICEDATA &voice, VSF::IOSTREAM_FACTORY &factory, const Limits &limits, bool reuse) {
        return VSF::PITCHUP::pitchupVoiceAndMakeWaves(voice, factory, *copies, limits, reuse);
    };
    return steps;
}

Pitchup Pitchup::none()
{
    Pitchup steps;
    steps.limits = [](const VSF::VOICEDATA &, VSF::BIN_TYPE) { return Limits(); };
    steps.make = [](VSF::VOICEDATA &, VSF::IOSTREAM_FACTORY &, const Limits &, bool) { return true; };
    return steps;
}

Compiler::Compiler(const IO::FileSystem::Path &temporaryFolder, const Database::IStorage &packs,
                   const Database::IStorage &waves, const CompileTarget &target, bool pitchup, Pitchup pitchupSteps)
    : folder_(temporaryFolder), target_(target), packs_(packs), waves_(waves), pitchup_(std::move(pitchupSteps)),
      pitchupOn_(pitchup)
{
}

bool Compiler::pitchesUp() const
{
    return pitchupOn_ && (target_.binType == 2 || target_.binType == 3);
}

std::shared_ptr<Waves::StreamFactory> Compiler::toWaves()
{
    if (!userWaves_)
        userWaves_ = std::make_shared<Waves::StreamFactory>(waves_);
    return userWaves_;
}

std::shared_ptr<VSF::IOSTREAM_FACTORY> Compiler::toWaves(const Database::IBlob &blob)
{
    const std::string pack = blob.ownership().parent();
    std::shared_ptr<VSF::IOSTREAM_FACTORY> &reader = packReaders_[pack];
    if (!reader)
        reader = std::make_shared<VsfParts::StreamFactory::DatabaseCopyReader>(packs_, pack);
    return reader;
}

std::shared_ptr<VSF::IOSTREAM_FACTORY> Compiler::buildWaves(const Database::IBlob &blob)
{
    auto combined = std::make_shared<CombinedWaves>(toWaves(), toWaves(blob));
    if (!pitchesUp())
        return combined;
    try {
        if (!temporary_) {
            temporary_ = std::make_shared<Streams::Temporary>(folder_);
            temporary_->setMemoryBudget(kPitchedCopiesInMemory);
        }
        auto cascade = std::make_shared<Streams::Cuscade>(temporary_);
        cascade->push_back(combined);
        return cascade;
    } catch (...) {
        qCritical("%s", blob.key().c_str());
        return combined;
    }
}

std::shared_ptr<VSF::VOICEDATA> Compiler::voice(const Database::IBlob &blob, bool clearEditablePath)
{
    const std::string key = blob.key();
    const auto cached = compiled_.find(key);
    if (cached != compiled_.end())
        return cached->second.voice;

    std::shared_ptr<VSF::IOSTREAM_FACTORY> waves = buildWaves(blob);
    if (!waves)
        return nullptr;
    std::shared_ptr<std::istream> reader = blob.reader();
    if (!reader)
        return nullptr;
    std::stringstream content;
    IO::Stream::copy(reader->rdbuf(), content.rdbuf());
    reader.reset();

    std::shared_ptr<VSF::VOICEDATA> voice;
    try {
        voice = VsfFacade::createVoiceData(content, *waves, blob.ownership().parent());
    } catch (const std::exception &e) {
        qCritical("%s %s", key.c_str(), e.what());
        return nullptr;
    } catch (...) {
        qCritical("%s", key.c_str());
        return nullptr;
    }
    if (!voice)
        return nullptr;
    if (clearEditablePath) {
        const ContentId::Type kind = VoiceTraits::toContentType(*voice);
        if (kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM)
            voice->SetLabel(std::string());
    }

    const std::string &model = target_.model;
    const std::size_t elements = elementCount(*voice);
    VsfFacade::filterDrumElementIfNeeded(*voice, Instrument::ModelSpec::getSupportedDrumKitElementCount(model));
    const bool shrunk = elementCount(*voice) < elements;
    dropKeysWithoutWaveform(*voice);
    if (!VsfFacade::compatibleToModel(*voice, model))
        return nullptr;

    if (pitchesUp()) {
        // Both binary types that reach here are of the TGM3 family.
        const VSF::BIN_TYPE bin = VSF::BIN_TYPE_TGM3;
        try {
            const Pitchup::Limits limits = pitchup_.limits(*voice, bin);
            if (!limits.empty())
                log(key.c_str());
            if (!pitchup_.make(*voice, *waves, limits, true)) {
                qCritical("%s", key.c_str());
                return nullptr;
            }
        } catch (const std::exception &e) {
            qCritical("%s %s", key.c_str(), e.what());
            return nullptr;
        } catch (...) {
            qCritical("%s", key.c_str());
            return nullptr;
        }
    }
    compiled_[key] = Cache{voice, waves, shrunk};
    return voice;
}

bool Compiler::shrunk(const std::string &key) const
{
    const auto cached = compiled_.find(key);
    return cached != compiled_.end() && cached->second.shrunk;
}

const Compiler &Compiler::log(const char *text) const
{
    if (!temporary_)
        return *this;
    Streams::Temporary::Statistic s;
    temporary_->statistic(&s);
    qDebug("%s%s%llu %llu %llu %llu", text ? text : "", text ? " " : "", static_cast<unsigned long long>(s.buffers),
           static_cast<unsigned long long>(s.bytes), static_cast<unsigned long long>(s.files),
           static_cast<unsigned long long>(s.swappedBytes));
    return *this;
}

std::string Compiler::lookup(const VSF::VOICEDATA *voice) const
{
    for (const auto &entry : compiled_)
        if (entry.second.voice.get() == voice)
            return entry.first;
    return std::string();
}

Compiler &Compiler::forget(const std::string &key)
{
    compiled_.erase(key);
    return *this;
}

Compiler &Compiler::swapOut()
{
    if (temporary_)
        temporary_->swapOut();
    return *this;
}

}  // namespace Voice
}  // namespace Application
