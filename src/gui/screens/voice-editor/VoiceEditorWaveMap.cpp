// The editor's calls on the wave map of the element page, the wave location
// panel "waveAssign_WaveLocation".

#include "VoiceEditor.h"

#include "gui/screens/framework/Agent.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <QKeyEvent>

void VoiceEditor::waveMapSetUp()
{
    WaveLocationPanel &map = *ui.waveAssign_WaveLocation;
    map.setVoiceEditor(this);
    connect(&map, &WaveLocationPanel::changeBankNum, this, &VoiceEditor::changeBankNum);
    connect(&map, &WaveLocationPanel::changeCurrentBlock, this, &VoiceEditor::changeCurrentBlock);
}

void VoiceEditor::waveMapConnect(int element) { ui.waveAssign_WaveLocation->connectParameters(element); }

void VoiceEditor::waveMapLayOut() { ui.waveAssign_WaveLocation->updateBlockLocation(); }

void VoiceEditor::waveMapSetContentsType(int type)
{
    ui.waveAssign_WaveLocation->setContentsType(Agent::ContentsType(type));
}

int VoiceEditor::waveMapCurrentWaveIndex() const { return ui.waveAssign_WaveLocation->currentWaveIndex(); }

void VoiceEditor::waveMapClear() { ui.waveAssign_WaveLocation->clearBlockLocation(); }

QWidget *VoiceEditor::waveMapGrid() const { return ui.waveAssign_WaveLocation->waveLocation(); }

void VoiceEditor::waveMapDeleteWave(QKeyEvent *event) { ui.waveAssign_WaveLocation->deleteWaveOnWaveLocation(event); }

IModifiable *VoiceEditor::waveMapModifiable() const { return ui.waveAssign_WaveLocation; }
