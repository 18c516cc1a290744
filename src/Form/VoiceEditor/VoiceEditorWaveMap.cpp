// The editor's calls on the wave map of the element page. The form holds a
// plain widget under the panel's name until the wave location panel is part
// of it: these calls then reach nothing, and the wave-assign panels bind to
// no bank.

#include "Form/VoiceEditor/VoiceEditor.h"

#include <QKeyEvent>

void VoiceEditor::waveMapSetUp() {}

void VoiceEditor::waveMapConnect(int) {}

void VoiceEditor::waveMapLayOut() {}

void VoiceEditor::waveMapSetContentsType(int) {}

int VoiceEditor::waveMapCurrentWaveIndex() const { return -1; }

void VoiceEditor::waveMapClear() {}

QWidget *VoiceEditor::waveMapGrid() const { return nullptr; }

void VoiceEditor::waveMapDeleteWave(QKeyEvent *) {}

IModifiable *VoiceEditor::waveMapModifiable() const { return nullptr; }
