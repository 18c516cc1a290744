#pragma once
// What the wave location panel asks of the editor that hosts it. The voice
// editor implements it; the panel holds it without owning it and, without
// one, opens no dialog, progress or message box.

class PackHost;
class Screen;

class WaveLocationHost {
public:
    virtual ~WaveLocationHost() = default;

    // The editor itself as a screen: its progress dialog, message boxes and
    // the current process type.
    virtual Screen &hostScreen() = 0;
    // The editor's host: parent of the wave selection dialog and source of
    // the instrument ID a voice is edited for; null when there is none.
    virtual PackHost *packHost() const = 0;
    // True when the element plays a preset wave.
    virtual bool usingElementOfPresetOrExpansionVoice(int element) const = 0;
    // The note of the selected drum key; 255 for normal voices.
    virtual int drumVoiceNoteName() const = 0;
    virtual void setMinimumHeightElementPageScrollAreaLayout(int height) = 0;
};
