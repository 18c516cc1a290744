#include "VsfIterators.h"

#include "VsfFacade.h"

#include <QMessageLogger>

#include <algorithm>

namespace Application {
namespace VsfFacade {

namespace {

const VSF::WAVEFORM *findWaveform(const VSF::VOICEDATA &voice, std::uint32_t waveform)
{
    return voice.HasWaveform(waveform) ? voice.GetpWvfm(waveform) : nullptr;
}

const VSF::KEYBANK *findKeybank(const VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank)
{
    const VSF::WAVEFORM *w = findWaveform(voice, waveform);
    if (!w || !w->HasKeybank(keybank))
        return nullptr;
    return w->Keybanks().at(keybank).get();
}

}  // namespace

KeybankIterator::KeybankIterator(const VSF::VOICEDATA &voice, std::uint32_t waveform)
{
    const VSF::WAVEFORM *w = findWaveform(voice, waveform);
    if (!w)
        return;
    static_cast<IteratorBase &>(*this) = IteratorBase(
        [w](std::uint32_t k) { return w->HasKeybank(k); },
        [w](std::uint32_t k) -> const VSF::UVF_KEYBANK & { return w->Keybanks().at(k)->GetData(); },
        static_cast<std::uint32_t>(w->Keybanks().size()));
}

SampleIterator::SampleIterator(const VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank)
{
    const VSF::KEYBANK *k = findKeybank(voice, waveform, keybank);
    if (!k)
        return;
    static_cast<IteratorBase &>(*this) = IteratorBase(
        [k](std::uint32_t s) { return k->HasSample(static_cast<std::uint8_t>(s)); },
        [k](std::uint32_t s) -> const VSF::UVF_SAMPLE & {
            return k->GetpSample(static_cast<std::uint8_t>(s))->GetData();
        },
        4);
}

MutableSampleIterator::MutableSampleIterator(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank)
{
    if (!findKeybank(voice, waveform, keybank))
        return;
    VSF::VOICEDATA *v = &voice;
    static_cast<IteratorBase &>(*this) = IteratorBase(
        [v, waveform, keybank](std::uint32_t s) {
            return v->HasSample(waveform, keybank, static_cast<std::uint8_t>(s));
        },
        [v, waveform, keybank](std::uint32_t s) -> VSF::UVF_SAMPLE & {
            return v->GetpWvfm(waveform)->Sample(keybank, static_cast<std::uint8_t>(s));
        },
        4);
}

ElementIterator::ElementIterator(const VSF::VOICEDATA &voice)
{
    const VSF::VOICEDATA *v = &voice;
    static_cast<IteratorBase &>(*this) = IteratorBase(
        [v](std::uint32_t e) {
            return v->HasVoiceCommon() && v->GetpVcCmn()->HasVoiceElement(static_cast<std::int32_t>(e));
        },
        [v](std::uint32_t e) -> const VSF::UVF_VOICE_ELEMENT & {
            return v->GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(e))->GetData();
        },
        65535);
}

void ForEachSample(VSF::VOICEDATA &voice,
                   const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &)> &visit)
{
    for (const auto &waveform : voice.Waveforms()) {
        for (KeybankIterator k(voice, waveform.first); k; ++k) {
            for (MutableSampleIterator s(voice, waveform.first, k.index()); s; ++s)
                visit(waveform.first, k.index(), s.index(), *s);
        }
    }
}

namespace SampleInserter {

Base::Base(VSF::VOICEDATA &voice) : voice_(&voice) {}

Base::Base(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank)
    : voice_(&voice), waveform_(waveform), keybank_(keybank), known_(true)
{
}

Base::~Base()
{
    if (!voice_ || !known_)
        return;
    try {
        if (created_ && inserted_ == 0) {
            voice_->DeleteKeybank(waveform_, keybank_);
        }
        if (voice_->HasWaveform(waveform_)) {
            VSF::UVF_WAVEFORM &record = voice_->GetpWvfm(waveform_)->GetData();
            record.maxSampleCount = std::max(record.maxSampleCount, static_cast<std::int32_t>(inserted_));
            if (inserted_ > 1)
                record.useStereoCh = 1;
        }
    } catch (...) {
        // The batch ends as far as it got.
    }
}

Base &Base::operator=(const std::string &waveKey)
{
    if (!voice_)
        return *this;
    if (!known_) {
        const Anonymous::Bank bank = Anonymous::createBank(*voice_);
        waveform_ = bank.waveform;
        keybank_ = bank.keybank;
        known_ = bank.success;
        created_ = true;
        if (!known_) {
            unbound(waveKey);
            return *this;
        }
    }
    try {
        const std::uint8_t sample = voice_->CreateSample(waveform_, keybank_);
        if (!voice_->SetWavefile(waveform_, keybank_, sample, waveKey, VSF::WAVEFORM_ANY)) {
            voice_->DeleteSample(waveform_, keybank_, sample);
            unbound(waveKey);
            return *this;
        }
        ++inserted_;
    } catch (...) {
        // The library has reported why; the key bank stays as it was.
        unbound(waveKey);
    }
    return *this;
}

void Base::unbound(const std::string &waveKey)
{
    ++failed_;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("wave not bound : %s", waveKey.c_str());
}

}  // namespace SampleInserter

namespace SampleEraser {

bool erase(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank, std::uint8_t sample,
           const std::string &waveKey)
{
    if (!voice.HasSample(waveform, keybank, sample))
        return false;
    if (voice.GetpWvfm(waveform)->Sample(keybank, sample).waveFile != waveKey)
        return false;
    voice.DeleteSample(waveform, keybank, sample);
    return true;
}

bool maint(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank)
{
    std::int32_t count = 0;
    for (SampleIterator s(voice, waveform, keybank); s; ++s)
        ++count;
    if (voice.HasWaveform(waveform)) {
        VSF::UVF_WAVEFORM &record = voice.GetpWvfm(waveform)->GetData();
        record.maxSampleCount = std::max(record.maxSampleCount, count);
        if (count >= 2)
            record.useStereoCh = 1;
    }
    if (count != 0)
        return false;
    if (!findKeybank(voice, waveform, keybank))
        return false;
    voice.DeleteKeybank(waveform, keybank);
    return true;
}

bool iich(VSF::VOICEDATA &voice, std::uint32_t waveform, const std::string &waveKey)
{
    for (KeybankIterator k(voice, waveform); k; ++k) {
        const std::uint32_t keybank = k.index();
        for (SampleIterator s(voice, waveform, keybank); s; ++s) {
            if (erase(voice, waveform, keybank, static_cast<std::uint8_t>(s.index()), waveKey) &&
                maint(voice, waveform, keybank))
                return true;
        }
    }
    return false;
}

}  // namespace SampleEraser

}  // namespace VsfFacade
}  // namespace Application
