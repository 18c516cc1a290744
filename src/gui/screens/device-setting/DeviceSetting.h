#pragma once
// The popup in which the user picks the preview's audio output and the MIDI
// output and input ports, each with a signal lamp (a level meter for the
// audio output). A choice runs the matching device command at once.

#include "foundation/soft-synth/MIDIPorts.h"
#include "gui/screens/framework/Screen.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class Ui_DeviceSetting {
public:
    void setupUi(QWidget *DeviceSetting);
    void retranslateUi(QWidget *DeviceSetting);

    QWidget *background;
    QFrame *popup;
    QWidget *foreground;
    QWidget *toolBar;
    QLabel *popupTitleLabel;
    QPushButton *close;
    QWidget *setting;
    QLabel *midiInputLabel;
    QComboBox *midiInputComboBox;
    QLabel *midiInputSignalLabel;
    QLabel *midiOutputLabel;
    QComboBox *midiOutputComboBox;
    QLabel *midiOutputSignalLabel;
    QLabel *audioOutputLabel;
    QComboBox *audioOutputComboBox;
    QLabel *audioOutputSignalLabel;
    QWidget *bottomSpace;
};

class DeviceSetting : public Screen {
    Q_OBJECT
public:
    // The receiver registered with the MIDI input port: lights the input lamp
    // for note, controller and program messages.
    class MIDIInNotifier : public SoftSynth::IMIDIRx {
    public:
        explicit MIDIInNotifier(std::function<void()> callback) : m_callback(std::move(callback)) {}
        bool rx(const std::vector<unsigned char> &message) override;
        bool beforeDeviceChange() override { return false; }
        void afterDeviceChange(bool) override {}

    private:
        std::function<void()> m_callback;
    };

    explicit DeviceSetting(QWidget *parent = nullptr);
    ~DeviceSetting() override;

    void setVisibleAudioOutput(bool visible);
    void setVisibleMidiOutput(bool visible);
    void setVisibleMidiInput(bool visible);
    void setValidityHandleMidiInputSignal(bool handle);

    void doOpenPreprocess() override;
    void doClosePreprocess() override;
    void doOpenPostprocess() override;
    void doClosePostprocess() override;

    const Ui_DeviceSetting &form() const { return ui; }
    // The labels' least width and the frame's width at that label width.
    static constexpr int kLabelWidth = 90;
    static constexpr int kFrameWidth = 480;
    // Widens the labels to their texts in the current font (never below
    // kLabelWidth) and the frame by as much.
    void fitLabels();
    // The level the meter shows (dB).
    float shownAudioLevel() const { return m_audioLevel; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void signalMidiIn();
    void closeDeviceSetting();

private slots:
    void onAudioOutputDeviceChanged(QString deviceName);
    void onMidiOutputDeviceChanged(QString deviceName);
    void onMidiInputDeviceChanged(QString deviceName);
    void onAudioOutSignal(float level);
    void onMidiOutSignal();
    void onMidiOutSignalTimeout();
    void onMidiInSignal();
    void onMidiInSignalTimeout();

private:
    using Handler = void (DeviceSetting::*)(const QString &);

    void updateContent();
    void prepareMidiInIfNeeded();
    void unprepareMidiInIfNeeded();
    void connectSignals(bool connect);
    void doOnAudioOutputDeviceChanged(const QString &name);
    void doOnMidiOutputDeviceChanged(const QString &name);
    void doOnMidiInputDeviceChanged(const QString &name);
    void emptyDeviceChanged(const QString &) {}

    Ui_DeviceSetting ui;
    Handler m_audioOutputHandler = &DeviceSetting::doOnAudioOutputDeviceChanged;
    Handler m_midiOutputHandler = &DeviceSetting::doOnMidiOutputDeviceChanged;
    Handler m_midiInputHandler = &DeviceSetting::doOnMidiInputDeviceChanged;
    QTimer m_midiOutTimer;
    int m_midiOutTime = 0;
    QTimer m_midiInTimer;
    int m_midiInTime = 0;
    float m_audioLevel = 0;
    bool m_handleMidiInput = false;
    bool m_midiInputWasRunning = false;
    std::unique_ptr<MIDIInNotifier> m_notifier;
};

// Fills the box with the names (local 8-bit text) and selects the current one
// (none when missing); an empty box is disabled.
void prepareCombobox(QComboBox &box, const std::vector<std::string> &names, const std::string &current);
