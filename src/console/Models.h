#pragma once
// Where the console's handlers and views find the models they work on.

#include "console/Commands.h"
#include "application/pack/DataModelPack.h"

#include <QString>

#include <chrono>
#include <string>
#include <vector>

namespace Application {
class DataModelRoot;
class DataModelWave;
class DataModelTarget;
class InstallTarget;
} // namespace Application

namespace CLI {

class VoiceModel;

// The open pack.
using PackModel = Application::DataModelPack;

namespace Bridge {
// The open pack's title, or the fallback when no pack is open or its title is
// empty.
QString name(const PackModel &model, const char *fallback);
// A file name in the current folder made of a title: "/", "\", NUL and
// control characters become "_", leading dots go, and an empty result is
// "pack".
QString fileName(const QString &title);
} // namespace Bridge

namespace Models {

// The facade's models. A model the facade could not make (its start-up
// stopped early) fails the command with a message.
Application::DataModelRoot &root(const Commands::Argument &argument);
Application::DataModelWave &wave(const Commands::Argument &argument);
Application::DataModelTarget &targets(const Commands::Argument &argument);
PackModel &pack(const Commands::Argument &argument);
Application::InstallTarget &installTarget(const Commands::Argument &argument);

// The voice being edited: the facade's voice data model (through one
// adapter), the no-voice model without a facade; tests put their own voice
// model in its place.
const VoiceModel &voice(const Commands::Argument &argument);
// Replaces the voice model; null restores the stand-in.
void useVoice(const VoiceModel *model);

// The facade's MIDI input device: its device names and the one in use.
struct MidiInput {
    std::vector<std::string> names;
    std::string current;
};
// False when the facade holds no MIDI input device.
bool midiInput(const Commands::Argument &argument, MidiInput &device);
// Runs the facade's command that selects the MIDI input device by name.
void selectMidiInput(const Commands::Argument &argument, const QString &name);

// How long "note" holds its key (one second; tests shorten it).
std::chrono::milliseconds noteLength();
void setNoteLength(std::chrono::milliseconds length);

} // namespace Models
} // namespace CLI
