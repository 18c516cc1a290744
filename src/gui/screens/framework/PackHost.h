#pragma once
// What the voice editor and the shared choosers ask of the pack manager that
// hosts them. The pack manager implements it; the shell hands it to the voice
// editor, and whoever opens a chooser hands it on. Holders do not own it;
// without one they run commands without a progress dialog, find no
// instrument, and preview every voice on the soft synth.

#include "gui/screens/framework/ProcessType.h"

#include "model-specs/ModelSpec.h"

#include <QString>

#include <functional>

class Screen;

namespace Application {
class ICommandFacadeBase;
}

class PackHost {
public:
    virtual ~PackHost() = default;

    // The host as a screen: its progress dialog, message boxes and process
    // type; the parent of the choosers it hosts.
    virtual Screen &hostScreen() = 0;
    // The model name of a registered instrument whose tone generator is
    // `lsi`; empty when none is registered.
    virtual QString modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI lsi) const = 0;
    // True when the user chose to hear preset voices on the soft synth
    // rather than on the instrument.
    virtual bool isForceSoftSynth() const = 0;
    // The ID of the instrument a voice is edited for: the one connected over
    // MIDI when its model takes custom voices, else a registered instrument
    // of such a model; empty when there is none.
    virtual QString getInstrumentIDBeforeLoadVoice() const = 0;
    // Runs one data-model command under the host's progress dialog labelled
    // `label` (shown after `delay` ms), `run` invoking it.
    virtual void runCommand(Application::ICommandFacadeBase &command, const QString &label, int delay,
                            const std::function<void()> &run) = 0;
    // Forgets a cut or copy of the host's contents, as a change of the
    // waves under them ends it.
    virtual void clearPasteStatus(ProcessType type) = 0;
};
