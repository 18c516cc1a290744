#pragma once
// The structural edits the voice editor makes on one editable voice class:
// elements with waveforms of their own, key banks of an element's waveform,
// waves loaded or assigned into a key bank, an element reset to bare values.
//
// One template serves every class; what differs is only the records set to
// their bare values, chosen by overload (Bare::init, VsfFacade.h: a voice
// type adds the overloads of its records there). Element and key-bank
// numbers are the voice library's; nothing is cached between calls.

#include "VsfFacade.h"
#include "VsfIterators.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Application {
namespace VsfFacade {

namespace Detail {

// Empties element `element` and gives it an empty waveform through the
// element clipboard's clear: the old number (emptied) when it played a
// waveform of the voice that no other oscillator plays, else the lowest free
// one. False without the voice common or the element, or when no waveform
// number is free.
bool deleteElement(VSF::VOICEDATA &voice, std::int32_t element);

// The element's waveform number when its oscillator plays a waveform of the
// voice (no preset product); -1 otherwise.
std::int32_t elementWaveform(const VSF::VOICEDATA &voice, std::int32_t element);

void logFailure(const char *signature, const std::exception &e);

}  // namespace Detail

template <class VsfType, class IndexT = unsigned int>
class API {
public:
    using IndexType = IndexT;
    using Result = std::pair<bool, IndexType>;

    // A new element (lowest free number) with a new, empty waveform of its own.
    static Result insert(VsfType &voice)
    {
        std::uint32_t waveform = 0;
        try {
            waveform = voice.CreateWaveform();
        } catch (...) {
            return {false, 0};
        }
        std::int32_t element = -1;
        try {
            if (!voice.HasVoiceCommon())
                throw std::runtime_error("Element");
            element = voice.GetpVcCmn()->CreateVoiceElement();
            if (element < 0)
                throw std::runtime_error("Element");
            bare(voice, element);
            Bare::init(voice.GetpWvfm(waveform)->GetData());
            if (!voice.SetWaveformNumElementOscBlock(element, static_cast<std::int32_t>(waveform)))
                throw std::runtime_error("Element");
            return {true, static_cast<IndexType>(element)};
        } catch (const std::exception &e) {
            Detail::logFailure(Q_FUNC_INFO, e);
        } catch (...) {
        }
        voice.DeleteWaveform(waveform);
        if (element >= 0 && voice.HasVoiceCommon() && voice.GetpVcCmn()->HasVoiceElement(element)) {
            try {
                if (voice.GetWaveformTypeElementOscBlock(element, std::string()) == 0)
                    voice.DeleteVoiceElement(element);
            } catch (...) {
            }
        }
        return {false, 0};
    }

    // A new key bank (lowest free number) in the element's waveform.
    static Result insert(VsfType &voice, const IndexType element)
    {
        const std::int32_t waveform = waveformOf(voice, element);
        if (waveform < 0)
            return {false, 0};
        try {
            const std::uint32_t keybank = voice.CreateKeybank(static_cast<std::uint32_t>(waveform));
            Bare::init(voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybank(keybank));
            return {true, static_cast<IndexType>(keybank)};
        } catch (const std::exception &e) {
            Detail::logFailure(Q_FUNC_INFO, e);
        } catch (...) {
        }
        return {false, 0};
    }

    // An element of the voice that plays no waveform at all (no preset one,
    // none the voice holds) gets a new, empty waveform of its own, so that
    // key banks can be added to it. The waveform number the oscillator held
    // before, when one was made; nullopt when the element already plays a
    // waveform, or has no oscillator, or no waveform could be made.
    static std::optional<std::int32_t> giveWaveform(VsfType &voice, unsigned element)
    {
        const auto n = static_cast<std::int32_t>(element);
        if (!voice.HasVoiceCommon() || !voice.GetpVcCmn()->HasVoiceElement(n) || waveformOf(voice, element) >= 0)
            return std::nullopt;
        try {
            if (voice.GetWaveformTypeElementOscBlock(n, std::string()) != 0)
                return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
        const std::int32_t previous = voice.GetWaveformNumElementOscBlock(n);
        std::uint32_t waveform = 0;
        try {
            waveform = voice.CreateWaveform();
            Bare::init(voice.GetpWvfm(waveform)->GetData());
        } catch (const std::exception &e) {
            Detail::logFailure(Q_FUNC_INFO, e);
            return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
        if (!voice.SetWaveformNumElementOscBlock(n, static_cast<std::int32_t>(waveform))) {
            voice.DeleteWaveform(waveform);
            return std::nullopt;
        }
        return previous;
    }

    // Takes back what giveWaveform made: the element's waveform goes and its
    // oscillator holds `previous` again.
    static void takeWaveform(VsfType &voice, unsigned element, std::int32_t previous)
    {
        const std::int32_t waveform = numberOf(voice, element);
        if (waveform >= 0)
            voice.DeleteWaveform(static_cast<std::uint32_t>(waveform));
        voice.SetWaveformNumElementOscBlock(static_cast<std::int32_t>(element), previous);
    }

    // Whether the element's waveform holds no key bank.
    static bool hasNoKeybank(const VsfType &voice, unsigned element)
    {
        const std::int32_t waveform = waveformOf(voice, element);
        return waveform < 0 || voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybanks().empty();
    }

    static void erase(VsfType &voice, unsigned element, unsigned keybank)
    {
        const std::int32_t waveform = numberOf(voice, element);
        if (waveform >= 0)
            voice.DeleteKeybank(static_cast<std::uint32_t>(waveform), keybank);
    }

    // The key bank's record, made when missing; std::invalid_argument("e")
    // without a waveform number; the library's error above 16255.
    static VSF::UVF_KEYBANK &keybank(VsfType &voice, unsigned element, unsigned keybank)
    {
        const std::int32_t waveform = numberOf(voice, element);
        if (waveform < 0)
            throw std::invalid_argument("e");
        return voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybank(keybank);
    }

    static const VSF::UVF_KEYBANK &keybank(const VsfType &voice, unsigned element, unsigned keybank)
    {
        const std::int32_t waveform = numberOf(voice, element);
        if (waveform < 0)
            throw std::invalid_argument("e");
        // The waveform must exist ("Not exist." otherwise).
        const VSF::WAVEFORM *found = voice.GetpWvfm(static_cast<std::uint32_t>(waveform));
        return found->GetpKeybank(keybank)->GetData();
    }

    // Whether the element plays something: a preset waveform of `product`
    // (any product when empty) or a waveform of the voice.
    static bool isContain(const VsfType &voice, unsigned element, const std::string &product)
    {
        if (!voice.HasVoiceCommon() || !voice.GetpVcCmn()->HasVoiceElement(static_cast<std::int32_t>(element)))
            return false;
        try {
            if (voice.GetWaveformTypeElementOscBlock(static_cast<std::int32_t>(element), product) == 1)
                return true;
        } catch (...) {
            return false;
        }
        return waveformOf(voice, element) >= 0;
    }

    static bool isContain(const VsfType &voice, unsigned element, unsigned keybank)
    {
        const std::int32_t waveform = waveformOf(voice, element);
        return waveform >= 0 && voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->HasKeybank(keybank);
    }

    template <class Stream>
    static bool importWave(VsfType &voice, unsigned element, unsigned keybank, Stream &stream,
                           const std::function<bool()> &proceed = nullptr)
    {
        const std::int32_t waveform = waveformOf(voice, element);
        return waveform >= 0 && voice.SetWave(static_cast<std::uint32_t>(waveform), keybank, stream, proceed);
    }

    // One new sample per stored wave named in [first, last); names that
    // cannot be bound make none. True when the key bank exists afterwards.
    template <class It>
    static bool assignWave(VsfType &voice, unsigned element, unsigned keybank, It first, It last)
    {
        const std::int32_t waveform = waveformOf(voice, element);
        if (waveform < 0)
            return false;
        {
            SampleInserter::Base inserter(voice, static_cast<std::uint32_t>(waveform), keybank);
            if (voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->HasKeybank(keybank))
                for (; first != last; ++first)
                    inserter = *first;
        }
        return voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->HasKeybank(keybank);
    }

    // Resets the element to an empty element of bare values with an empty
    // waveform; false for a missing element.
    static bool clear(VsfType &voice, unsigned element)
    {
        if (!Detail::deleteElement(voice, static_cast<std::int32_t>(element)))
            return false;
        bare(voice, static_cast<std::int32_t>(element));
        return true;
    }

private:
    // The element record and its seven blocks (made when missing) take the
    // bare values of the class's records.
    static void bare(VsfType &voice, std::int32_t element)
    {
        Bare::init(voice.GetpVcCmn()->GetpVcElm(element)->GetData());
        Bare::init(voice.ElementOscBlock(element));
        Bare::init(voice.ElementTrgBlock(element));
        Bare::init(voice.ElementPanBlock(element));
        Bare::init(voice.ElementLfoBlock(element));
        Bare::init(voice.ElementPitBlock(element));
        Bare::init(voice.ElementAmpBlock(element));
        Bare::init(voice.ElementFltBlock(element));
    }

    // The waveform number the element's oscillator holds (no preset); -1.
    static std::int32_t numberOf(const VsfType &voice, unsigned element)
    {
        return Detail::elementWaveform(voice, static_cast<std::int32_t>(element));
    }

    // The same, when the voice also holds that waveform; -1 otherwise.
    static std::int32_t waveformOf(const VsfType &voice, unsigned element)
    {
        const std::int32_t waveform = numberOf(voice, element);
        return waveform >= 0 && voice.HasWaveform(static_cast<std::uint32_t>(waveform)) ? waveform : -1;
    }
};

}  // namespace VsfFacade
}  // namespace Application
