#pragma once
// The version updater: brings a voice read from an older voice file up to
// the latest voice-file version (1.10).
//
// The chain is fixed here: the step to 1.3, then the step to 1.4, then the
// step to 1.7. A step converts a voice only when the file is older than the
// step's version; each step first runs the step before it, and a step that
// fails stops the chain (the changes already made stay in the voice).
//
// What a step does to a voice is its voice type's own work: a voice type
// registers, per voice class, its work for the steps that concern it
// (VOICE_TYPE_REGISTRATION::updaterSteps), and a step runs the work
// registered for the voice's exact class, in registration order. A voice of
// a class with no work for a step (or not registered at all, or without a
// voice common) passes that step unchanged: the chain brings a voice up to
// date as far as its type's registered work reaches, and never converts a
// type on a guess.
//
// The voice loader (VOICEDATA::Load) runs the updater once after a whole
// voice file was read. The updater keeps no state; it changes only the voice
// it is given.

namespace VSF {

class VOICEDATA;
struct UVF_VERSION;

class UVF_VERSION_UPDATER {
public:
    // The steps of the chain, oldest first.
    enum class STEP { TO_1_3, TO_1_4, TO_1_7 };

    // The version a step converts to (1.3, 1.4, 1.7).
    static const UVF_VERSION &StepVersion(STEP step);

    // True without change when fileVersion is the latest version or newer
    // (the undefined version of an unreadable text included). Otherwise runs
    // the chain and answers whether every step that applied succeeded.
    // Exceptions of the voice tree raised by a step's work pass on.
    static bool ConvertToLatestVersion(VOICEDATA &voice, const UVF_VERSION &fileVersion);
};

}  // namespace VSF
