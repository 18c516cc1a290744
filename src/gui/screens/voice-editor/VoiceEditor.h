#pragma once
// The voice editor screen: one voice of a pack, open in the facade's voice
// data model, shown as its common page and either eight element tabs
// (normal voices) or a vertical keyboard of 128 drum keys (drum voices).
// Panels are bound to the model's parameters; whole elements and drum keys
// are cut, copied, pasted, deleted and replaced through the model's
// commands; keys are played on the audition engine. The editor keeps no
// voice data of its own.

#include "gui/screens/framework/PasteCase.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/framework/TabComposition.h"
#include "WaveLocationHost.h"
#include "WaveLocationPanel.h"
#include "gui/widgets/Keyboard.h"

#include "application/voice-model/DataModelVoice.h"

// Generated from VoiceEditor.ui.
#include <ui_VoiceEditor.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ColumnHeight;

class GraphBehavior;
class IModifiable;
class QAbstractButton;
class QAction;
class PackHost;
class QKeyEvent;
class VoiceSelection;
class WaveSelection;

class VoiceEditor : public Screen, public WaveLocationHost {
    Q_OBJECT
public:
    enum class ElementEditMenu {
        Cut,
        Copy,
        Paste,
        Delete,
        ChangeToOtherVoiceElement,
        ChangeToNewElementWithUserWave,
        Count
    };
    enum class DrumKeyEditMenu {
        Cut,
        Copy,
        Paste,
        Delete,
        ChangeToOtherVoiceDrumKey,
        ChangeToNewDrumKeyWithUserWave,
        Count
    };

    // No element (the Common tab) and no drum key.
    static constexpr int NoElement = 255;
    static constexpr int NoDrumKey = 128;
    // The least width of the pages' columns of parameters.
    static constexpr int kColumnWidth = 750;

    explicit VoiceEditor(QWidget *parent = nullptr);
    ~VoiceEditor() override;

    const Ui_VoiceEditor &form() const { return ui; }
    // The lists the editor's keys act on (the element tabs or drum keys,
    // and the wave map's grid), each with the menu whose keys it takes: the
    // key goes to the one with the keyboard focus, else to the one under
    // the pointer.
    QList<QWidget *> keyLists() const { return {ui.globalNavigation, waveMapGrid()}; }
    QList<MenuButton *> keyMenus() const;

    // Leaving: false when the user cancels; a failed save also keeps the
    // editor (and the window) open.
    bool endConfirmation();
    // Saves the voice; new baselines only when the model stored it.
    bool saveVoice();

    // The host the editor asks about instruments and hands to the choosers
    // (not owned; the shell sets the pack manager); none by default.
    void setPackHost(PackHost *host) { m_packHost = host; }

    // The wave location panel's host.
    Screen &hostScreen() override { return *this; }
    PackHost *packHost() const override { return m_packHost; }
    bool usingElementOfPresetOrExpansionVoice(int element) const override;
    int drumVoiceNoteName() const override;
    void setMinimumHeightElementPageScrollAreaLayout(int height) override;

    int elementIndex() const;
    static int elementIndexFrom(int note) { return note == NoDrumKey ? NoElement : note; }
    static int noteAssignedElement(int note) { return note; }
    static int selectedNoteBy(const Keyboard &keyboard) { return keyboard.selectedNote(); }
    static const QString &noteName(int note);

    int currentElement() const { return m_currentElement; }
    int clipboardElement() const { return m_clipboardElement; }
    int clipboardDrumKey() const { return m_clipboardDrumKey; }
    int soundingDrumKey() const { return m_soundingDrumKey; }

    // Paste state of the element and drum key menus.
    bool isPasteStatusCut() const { return m_pasteStatus == PasteCase::Cut; }
    bool isPasteStatusCopy() const { return m_pasteStatus == PasteCase::Copy; }
    bool isPasteStatusNothing() const { return m_pasteStatus == PasteCase::Nothing; }
    PasteCase::PasteStatus getPasteStatus() const { return m_pasteStatus; }
    void setPasteStatusCut() { m_pasteStatus = PasteCase::Cut; }
    void setPasteStatusCopy() { m_pasteStatus = PasteCase::Copy; }
    void setPasteStatus(PasteCase::PasteStatus status) { m_pasteStatus = status; }
    void clearPasteStatus() { m_pasteStatus = PasteCase::Nothing; }

    // Modified tracking over the three panel sets.
    bool isModified() const;
    void resetModified();
    void setMaskModified(bool mask);
    bool isModifiedParameters() const { return isModifiedSet(m_commonParameterObjects); }
    bool isModifiedElementParameters() const { return isModifiedSet(m_elementParameterObjects); }
    bool isModifiedWaveAssignParameters() const { return isModifiedSet(m_waveAssignParameterObjects); }
    void resetModifiedParameters() { resetModifiedSet(m_commonParameterObjects); }
    void resetModifiedElementParameters() { resetModifiedSet(m_elementParameterObjects); }
    void resetModifiedWaveAssignParameters() { resetModifiedSet(m_waveAssignParameterObjects); }
    void setMaskModifiedParameters(bool mask) { setMaskModifiedSet(m_commonParameterObjects, mask); }
    void setMaskModifiedElementParameters(bool mask) { setMaskModifiedSet(m_elementParameterObjects, mask); }
    void setMaskModifiedWaveAssignParameters(bool mask) { setMaskModifiedSet(m_waveAssignParameterObjects, mask); }
    static bool isModifiedCastType(const IModifiable *object);
    static void resetModifiedCastType(IModifiable *object);
    static void setMaskModifiedCastType(IModifiable *object, bool mask);
    const QList<IModifiable *> &commonParameterObjects() const { return m_commonParameterObjects; }
    const QList<IModifiable *> &elementParameterObjects() const { return m_elementParameterObjects; }
    const QList<IModifiable *> &waveAssignParameterObjects() const { return m_waveAssignParameterObjects; }

    void updateUIVisibility(bool normal, bool editable);
    void updateWaveAssignMenu();
    void enableElementName(int element);
    void disableElementName();
    void updateNormalVoiceKeyboard() {}
    void updateDrumVoiceKeyboard(bool editable);
    void setKeyEmptyInfo(const Keyboard &keyboard, int note, bool editable);
    void warnExtendedDrumElement(const Keyboard::NoteName &note);
    void alertOnEnteringVoiceEdit();
    void alertSoundSourceSpecification();
    void alertPitchUpLimitSoftSynth();
    void clearForm();

    // Element and drum key menus.
    void updateElementMenu();
    void updateDrumKeyMenu();
    QAction *actionMenu(ElementEditMenu entry);
    QAction *actionMenu(DrumKeyEditMenu entry);
    void deleteElement(int element);
    void deleteDrumKey(int note);
    void deleteVoiceElement(int element);
    void userElement(int element);
    bool processPresetElementResult(const bool &ok);
    bool processUserElementResult(const bool &ok);

    // The once-per-run notes, for tests that need them shown again.
    static void resetOneTimeNotes();

    // Process types of the editor's operations.
    static constexpr ProcessType SoundOff = toProcessType(27);
    static constexpr ProcessType Rebinding = toProcessType(28);
    static constexpr ProcessType CutProcess = toProcessType(29);
    static constexpr ProcessType CopyProcess = toProcessType(30);
    static constexpr ProcessType PasteProcess = toProcessType(31);
    static constexpr ProcessType DeleteProcess = toProcessType(32);
    static constexpr ProcessType ChangeToOtherProcess = toProcessType(33);
    static constexpr ProcessType ChangeToUserWaveProcess = toProcessType(34);
    static constexpr ProcessType SaveProcess = toProcessType(35);

public slots:
    void changeBankNum();
    void changeCurrentBlock();
    void closeDeviceSetting();
    void connectParameters();
    void connectElementParameters();
    void connectWaveAssignParameters();
    void onGlobalNavigationClicked(QAbstractButton &button);
    void on_elementEditButton_pressed();
    void on_drumKeyEditButton_pressed();
    void on_soundOffButton_clicked();
    void on_settingButton_clicked();
    void on_saveButton_clicked();
    void onCutElementTriggered();
    void onCopyElementTriggered();
    void onPasteElementTriggered();
    void onDeleteElementTriggered();
    void onChangeToOtherVoiceElementTriggered();
    void onChangeToNewElementWithUserWaveTriggered();
    void onCutDrumKeyTriggered();
    void onCopyDrumKeyTriggered();
    void onPasteDrumKeyTriggered();
    void onDeleteDrumKeyTriggered();
    void onChangeToOtherVoiceDrumKeyTriggered();
    void onChangeToNewDrumKeyWithUserWaveTriggered();
    void on_drumKey_pressingChanged(const Keyboard::NoteName &note, int velocity);
    void on_drumKey_selectionChanged(const Keyboard::NoteName &note);
    void on_drumKeyDummyButton_toggled(bool checked);
    void onResetElement();
    void onHoveringChanged(Keyboard::NoteName note);
    void transitCloseToOpen();

    // The header, the element tabs (one stop, the current tab's; the arrows
    // move among them) with their menu before them and the mute buttons
    // after them, then the page.
    QList<QWidget *> readingStops() override;

protected:
    // The header, the element navigation, then the element's page.
    QList<QWidget *> readingRegions() const override { return {ui.upperPane, ui.leftPane}; }
    // From where the editor starts (the keyboard on the first tab, as the
    // opening put it), Tab goes to the header's first stop.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void doOpenPreprocess() override;
    void doOpenPostprocess() override;

    // The voice selection dialog for a model; tests give their own.
    virtual VoiceSelection *makeVoiceSelection();
    // Chosen preset voice and element of an accepted voice selection.
    virtual void presetElementFrom(int element, VoiceSelection &dialog);
    // The user-wave dialog for an instrument; tests give their own.
    virtual WaveSelection *makeWaveSelection(const QString &instrumentId);

private slots:
    void onCloseButtonClicked();
    // The voice model closed the voice because its item left its pack.
    void onVoiceItemGone();

private:
    // A voice selection dialog kept for one model name.
    struct CachedSelection {
        QString model;
        std::unique_ptr<VoiceSelection> dialog;
    };

    static bool isModifiedSet(const QList<IModifiable *> &set);
    static void resetModifiedSet(const QList<IModifiable *> &set);
    static void setMaskModifiedSet(const QList<IModifiable *> &set, bool mask);

    // The changes the panels and the model report, remembered until the
    // next baseline, and Save enabled exactly while there are some.
    void watchChanges();
    void voiceChanged();
    void showSavedState();
    void setUpNavigation();
    void setUpDrumKeyboard();
    // The drum keys by the keyboard: Up and Down choose the next key up or
    // down that can be chosen, Home and End the highest and the lowest.
    bool drumKeysKeyPress(QKeyEvent &event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setUpSections();
    // The panels' names, page steps, widths and graphs, given once, in the
    // order the pages show them.
    void setUpPanels();
    void setUpCommonPanels();
    void setUpPortamentoPanels();
    void setUpControllerPanels();
    void setUpSoundPanels();
    void setUpEffectPanels();
    void setUpEqPanels();
    void setUpElementGeneralPanels();
    void setUpElementGraphPanels();
    void setUpLfoPanels();
    void setUpWaveAssignPanels();
    void setUpMenus();
    void buildPanelSets();
    void openDeviceSetting();
    void closeVoice();
    // Leaves for a voice whose item went: says why, asks nothing.
    void leaveForGoneItem();
    int endChecking();
    void openMessageDialogOk(const QString &text);
    bool runMidi(std::vector<unsigned char> bytes);
    void scrollDrumKeyboardToOpeningKey();
    int drumKeyTarget() const;
    int elementMenuTarget() const;
    void changeToOtherVoice(int element, CachedSelection &cache, bool drum);

    // The wave map on the element page (the wave location panel's calls).
    void waveMapSetUp();
    void waveMapConnect(int element);
    void waveMapLayOut();
    void waveMapSetContentsType(int type);
    int waveMapCurrentWaveIndex() const;
    void waveMapClear();
    QWidget *waveMapGrid() const;
    void waveMapDeleteWave(QKeyEvent *event);
    IModifiable *waveMapModifiable() const;

    // Runs `run` under the please-wait progress dialog (marquee or a 0..0
    // range) with the editor's minimum duration.
    void underProgress(bool marquee, const std::function<void()> &run);

    Ui_VoiceEditor ui;
    TabComposition m_normalVoiceTabs;
    TabComposition m_drumVoiceTabs;
    PackHost *m_packHost = nullptr;
    int m_currentElement = NoElement;
    int m_clipboardElement = NoElement;
    int m_clipboardDrumKey = NoDrumKey;
    int m_soundingDrumKey = NoDrumKey;
    CachedSelection m_elementSelection;
    CachedSelection m_drumKeySelection;
    QList<IModifiable *> m_commonParameterObjects;
    QList<IModifiable *> m_elementParameterObjects;
    QList<IModifiable *> m_waveAssignParameterObjects;
    PasteCase::PasteStatus m_pasteStatus = PasteCase::Nothing;
    // The voice's item went while the editor slid in: it leaves once in.
    bool m_itemGoneWhileOpening = false;
    // The stop the opening gave the keyboard, while the keyboard stays
    // there; none once it moved within the editor.
    QPointer<QWidget> m_startStop;
    // A change was made since the last baseline (opening or saving), and
    // changes do not count while masked.
    bool m_changedSinceBaseline = false;
    bool m_changesMasked = false;
    // Whether each once-per-run note was shown.
    static bool s_soundSourceNoteDone;
    static bool s_pitchUpNoteDone;
    static bool s_extendedDrumKeyWarned;

    // The graph behaviours handed to the graph panels; owned here.
    std::vector<std::unique_ptr<GraphBehavior>> m_behaviours;
    // The columns' heights, owned by their columns.
    ColumnHeight *m_elementColumn = nullptr;
    ColumnHeight *m_commonColumn = nullptr;
};
