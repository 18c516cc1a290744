#pragma once
// The banks of one element as blocks on a key-by-velocity grid: column n is
// MIDI note n, row r is velocity 128 - r (row 1 at the top is velocity 127).
// The user adds a bank with a new wave, gives a bank another wave, deletes
// banks, moves and resizes their zones, plays notes on the keyboard above
// the grid and picks one of three horizontal scales. Every change goes to the
// voice data model through its commands and bank parameters; the blocks are
// rebuilt from the banks whenever the host reconnects the panel.

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ProcessType.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "IModifiable.h"
#include "WaveLocationForm.h"
#include "gui/widgets/BlockLocation.h"
#include "gui/widgets/Keyboard.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QKeyEvent;
class WaveBlockLocation;
class WaveLocationHost;
class PackHost;
class WaveSelection;

namespace Application {
class DataModelVoice;
class IParameterFacade;
} // namespace Application

// A grid that is never shown: a copy of a live grid's margins, range and
// geometry, used to compute the pixel rectangles of its cells.
class CalcBlockLocation : public BlockLocation {
    Q_OBJECT
public:
    CalcBlockLocation() : BlockLocation(nullptr) {}
    CalcBlockLocation &operator=(const BlockLocation &other);
};

class WaveLocationPanel : public QWidget, public IModifiable {
    Q_OBJECT
public:
    // Where an added or assigned wave comes from.
    struct From {
        struct File {
        };
        struct Database {
        };
    };

    static constexpr int NoElement = 255;
    static constexpr int NoNote = 255;

    explicit WaveLocationPanel(QWidget *parent = nullptr);
    ~WaveLocationPanel() override;

    // The panel's changes that run under the progress dialog: the process
    // each runs as, the dialog's label and the title of the box that tells
    // the user it failed. The box comes once the dialog has closed.
    struct ProgressedChange {
        ProcessType type;
        const char *label;
        const char *failureTitle;
    };
    static const std::vector<ProgressedChange> &progressedChanges();

    // The note names "C-2" .. "G8" of notes 0..127, and the empty text.
    static const QStringList &noteNameList();
    // The name of a note; any value outside 0..127 reads the empty text.
    static QString noteName(int note);

    void setVoiceEditor(WaveLocationHost *host) { m_host = host; }
    WaveLocationHost *voiceEditor() const { return m_host; }
    void setContentsType(Agent::ContentsType type);
    Agent::ContentsType contentsType() const { return m_contentsType; }
    void adjustWaveAssign(bool normalVoice);

    // Shows the banks of an element (the note of a drum key; 255 for none).
    void connectParameters(int element);
    void connectWaveParameters() {}
    int elementIndex() const { return m_element; }
    void updateBlockLocation();
    void clearBlockLocation();
    int currentWaveIndex() const;
    void setCurrentWaveIndex(int index);
    WaveBlockLocation *waveLocation() const;
    Keyboard *keyboard() const;
    const Ui_WaveLocationPanel &form() const { return m_ui; }
    int soundingNote() const { return m_soundingNote; }

    void deleteWaveOnWaveLocation(QKeyEvent *event);

    void viewCurrentItem();
    void viewCurrentHoverItem();
    bool skipViewCurrentItem() const { return m_skipView; }
    void setSkipViewCurrentItem() { m_skipView = true; }
    void clearSkipViewCurrentItem() { m_skipView = false; }

    PreferencesRegistry::KeyboardScalingType getScalingWaveAssign();
    void setScalingWaveAssign(const PreferencesRegistry::KeyboardScalingType &scaling);

    bool isModified() const override { return m_modified; }
    void resetModified() override;
    void setModified(bool modified);
    void setMaskModified(bool mask) override { m_maskModified = mask; }
    void watchModified(std::function<void()> changed) override { m_watch = std::move(changed); }

signals:
    void changeBankNum();
    void changeCurrentBlock();

public slots:
    void onBlockChanged(int index);
    void onBlockSizeChanged(int index);
    void onHoverChanged(Block &block);
    void onQueryDragEnterEvent(QDragEnterEvent *event);
    void onCurrentBlockChanged(int index);
    void onBlockMouseDoubleClicked(int index);
    void onDroppedUrl(const QUrlList &urls);
    void onHoveringChanged(Keyboard::NoteName note);
    void on_keyboard_pressingChanged(Keyboard::NoteName note, int velocity);
    void on_addButton_clicked();
    void on_deleteButton_clicked();
    void on_scaleSmallButton_clicked();
    void on_scaleMediumButton_clicked();
    void on_scaleLargeButton_clicked();

protected:
    // The wave selection dialog in its choosing mode; tests answer it.
    virtual WaveSelection *makeWaveSelection(const QString &instrumentID, PackHost *host);
    // Runs one command of the change `type` while its progress dialog is
    // open: whether the command succeeded.
    virtual bool runUnderProgress(ProcessType type, const std::function<bool()> &command);

private:
    bool isNormalVoice() const;
    bool isPresetBasedVoice() const;
    Application::DataModelVoice *model() const;
    Application::IParameterFacade *bankParameter(int bank, int type) const;
    int bankCount() const;

    // The wave chosen by the user for a voice: a stored user wave's key
    // (database) or an audio file's path; false when nothing was chosen.
    bool chooseWave(const QString &fileDialogTitle, bool &fromDatabase, QString &path, std::string &key);
    bool addWave(From::File, const QString &path);
    bool addWave(From::Database, const std::string &key);
    bool addWave(const QString &path, const std::string &key, bool fromDatabase);
    bool assignWave(int bank, const QString &path, const std::string &key, bool fromDatabase);
    bool removeWave(int element);
    void deleteSelectedWaves();
    void setRange(int index);
    void sendMidi(const std::vector<unsigned char> &bytes);
    void chooseScale(PreferencesRegistry::KeyboardScalingType scale);
    // `reason`: why the disk refused the change, shown below the text.
    void showMessage(const QString &title, const QString &text, const QString &reason = QString());
    // Opens the progress dialog of the change `type`, labelled as the list
    // of progressed changes says.
    void openProgress(ProcessType type);
    void closeProgress();

    Ui_WaveLocationPanel m_ui;
    int m_element = NoElement;
    int m_soundingNote = NoNote;
    Agent::ContentsType m_contentsType = Agent::Other;
    WaveLocationHost *m_host = nullptr;
    bool m_modified = false;
    bool m_maskModified = false;
    std::function<void()> m_watch;
    PreferencesRegistry::KeyboardScalingType m_scale = PreferencesRegistry::Small;
    bool m_skipView = false;
};
