#include "DeviceSetting.h"

#include "application/facade/Facade.h"
#include "application/voice-model/DataModelVoice.h"
#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/CommandLauncher.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QPixmap &midiOffImage()
{
    static const QPixmap image(QStringLiteral(":/UI/Signal/Signal_MIDI_Off.png"));
    return image;
}

const QPixmap &midiOnImage()
{
    static const QPixmap image(QStringLiteral(":/UI/Signal/Signal_MIDI_On.png"));
    return image;
}

const QPixmap &audioOnImage()
{
    static const QPixmap image(QStringLiteral(":/UI/Signal/Signal_Audio_On.png"));
    return image;
}

QMessageLogger debugLog(const char *function) { return QMessageLogger("Form/Screen/DeviceSetting", 0, function); }

Application::Facade *facade() { return Application::Facade::exists() ? &Application::Facade::instance() : nullptr; }

SoftSynth::IMIDIIn *midiInDevice()
{
    Application::Facade *f = facade();
    return f ? f->midiInDevice.get() : nullptr;
}

Application::DataModelVoice *voiceModel()
{
    Application::Facade *f = facade();
    return f ? f->data.model.voice.get() : nullptr;
}

QLabel *makeLabel(QWidget *parent, const char *name, int fixedWidth)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedWidth(fixedWidth);
    return label;
}

QComboBox *makeCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumSize(248, 24);
    return box;
}

QLabel *makeLamp(QWidget *parent, const char *name)
{
    auto *lamp = new QLabel(parent);
    lamp->setObjectName(QString::fromLatin1(name));
    lamp->setFixedSize(24, 24);
    lamp->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lamp->setCursor(Qt::ArrowCursor);
    lamp->setTextFormat(Qt::PlainText);
    lamp->setPixmap(midiOffImage());
    return lamp;
}

void zeroLayout(QLayout *layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

} // namespace

void Ui_DeviceSetting::setupUi(QWidget *DeviceSetting)
{
    if (DeviceSetting->objectName().isEmpty())
        DeviceSetting->setObjectName(QStringLiteral("DeviceSetting"));
    DeviceSetting->resize(1024, 742);
    auto *verticalLayout = new QVBoxLayout(DeviceSetting);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    zeroLayout(verticalLayout);
    background = new QWidget(DeviceSetting);
    background->setObjectName(QStringLiteral("background"));
    verticalLayout->addWidget(background);
    auto *verticalLayout_2 = new QVBoxLayout(background);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    zeroLayout(verticalLayout_2);
    popup = new QFrame(background);
    popup->setObjectName(QStringLiteral("popup"));
    popup->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Frame/Background_Popup.qss")));
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setFrameShadow(QFrame::Raised);
    verticalLayout_2->addWidget(popup, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    auto *verticalLayout_3 = new QVBoxLayout(popup);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    zeroLayout(verticalLayout_3);
    foreground = new QWidget(popup);
    foreground->setObjectName(QStringLiteral("foreground"));
    foreground->setMinimumSize(DeviceSetting::kFrameWidth, 0);
    foreground->setMaximumSize(DeviceSetting::kFrameWidth, 16777215);
    verticalLayout_3->addWidget(foreground);
    auto *verticalLayout_4 = new QVBoxLayout(foreground);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(10, 10, 10, 10);
    toolBar = new QWidget(foreground);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFixedHeight(40);
    verticalLayout_4->addWidget(toolBar);
    auto *horizontalLayout = new QHBoxLayout(toolBar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    zeroLayout(horizontalLayout);
    popupTitleLabel = new QLabel(toolBar);
    popupTitleLabel->setObjectName(QStringLiteral("popupTitleLabel"));
    popupTitleLabel->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/Label/Large_Bold.qss")));
    horizontalLayout->addWidget(popupTitleLabel);
    horizontalLayout->addItem(new QSpacerItem(585, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    close = new QPushButton(toolBar);
    close->setObjectName(QStringLiteral("close"));
    close->setFixedSize(22, 22);
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::TabFocus);
    close->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/PushButton/Close.qss")));
    horizontalLayout->addWidget(close);
    setting = new QWidget(foreground);
    setting->setObjectName(QStringLiteral("setting"));
    setting->setMinimumHeight(120);
    verticalLayout_4->addWidget(setting);
    auto *gridLayout = new QGridLayout(setting);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(15);
    gridLayout->setVerticalSpacing(10);
    gridLayout->setContentsMargins(20, 20, 20, 20);

    midiInputLabel = makeLabel(setting, "midiInputLabel", DeviceSetting::kLabelWidth);
    gridLayout->addWidget(midiInputLabel, 0, 0);
    midiInputComboBox = makeCombo(setting, "midiInputComboBox");
    gridLayout->addWidget(midiInputComboBox, 0, 1);
    midiInputSignalLabel = makeLamp(setting, "midiInputSignalLabel");
    gridLayout->addWidget(midiInputSignalLabel, 0, 2, Qt::AlignCenter);

    midiOutputLabel = makeLabel(setting, "midiOutputLabel", DeviceSetting::kLabelWidth);
    gridLayout->addWidget(midiOutputLabel, 1, 0);
    midiOutputComboBox = makeCombo(setting, "midiOutputComboBox");
    gridLayout->addWidget(midiOutputComboBox, 1, 1);
    midiOutputSignalLabel = makeLamp(setting, "midiOutputSignalLabel");
    midiOutputSignalLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    gridLayout->addWidget(midiOutputSignalLabel, 1, 2, Qt::AlignCenter);

    audioOutputLabel = makeLabel(setting, "audioOutputLabel", DeviceSetting::kLabelWidth);
    gridLayout->addWidget(audioOutputLabel, 2, 0);
    audioOutputComboBox = makeCombo(setting, "audioOutputComboBox");
    gridLayout->addWidget(audioOutputComboBox, 2, 1);
    audioOutputSignalLabel = new QLabel(setting);
    audioOutputSignalLabel->setObjectName(QStringLiteral("audioOutputSignalLabel"));
    audioOutputSignalLabel->setFixedSize(62, 12);
    audioOutputSignalLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    audioOutputSignalLabel->setAutoFillBackground(false);
    audioOutputSignalLabel->setStyleSheet(
        loadStyleSheetFile(QStringLiteral("background-image: url(:/UI/Signal/Signal_Audio_Off.png);")));
    audioOutputSignalLabel->setPixmap(audioOnImage());
    gridLayout->addWidget(audioOutputSignalLabel, 2, 2, Qt::AlignCenter);

    bottomSpace = new QWidget(foreground);
    bottomSpace->setObjectName(QStringLiteral("bottomSpace"));
    bottomSpace->setFixedHeight(40);
    verticalLayout_4->addWidget(bottomSpace);

    retranslateUi(DeviceSetting);
    QMetaObject::connectSlotsByName(DeviceSetting);
}

void Ui_DeviceSetting::retranslateUi(QWidget *DeviceSetting)
{
    DeviceSetting->setWindowTitle(QCoreApplication::translate("DeviceSetting", "Form"));
    popupTitleLabel->setText(QCoreApplication::translate("DeviceSetting", "Device Setting"));
    close->setText(QString());
    midiInputLabel->setText(QCoreApplication::translate("DeviceSetting", "MIDI Input"));
    midiOutputLabel->setText(QCoreApplication::translate("DeviceSetting", "MIDI Output"));
    audioOutputLabel->setText(QCoreApplication::translate("DeviceSetting", "Audio Output"));
}

bool DeviceSetting::MIDIInNotifier::rx(const std::vector<unsigned char> &message)
{
    if (message.empty())
        return false;
    const unsigned char status = message.front();
    // Key and channel pressure, pitch bend and every system message (system
    // exclusive and real time included) leave the lamp alone.
    if ((status >= 0xA0 && status <= 0xAF) || status >= 0xD0)
        return false;
    if (m_callback)
        m_callback();
    return true;
}

void prepareCombobox(QComboBox &box, const std::vector<std::string> &names, const std::string &current)
{
    box.clear();
    QStringList texts;
    for (const std::string &name : names)
        texts << QString::fromLocal8Bit(name.c_str());
    box.addItems(texts);
    box.setCurrentIndex(texts.indexOf(QString::fromLocal8Bit(current.c_str())));
    box.setEnabled(box.count() > 0);
}

DeviceSetting::DeviceSetting(QWidget *parent) : Screen(parent)
{
    ui.setupUi(this);
    setAnimationType(Fade);
    setForeground(ui.foreground);
    connect(ui.close, &QPushButton::clicked, this, &Screen::close);
    connect(ui.audioOutputComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onAudioOutputDeviceChanged(ui.audioOutputComboBox->itemText(index)); });
    connect(ui.midiOutputComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onMidiOutputDeviceChanged(ui.midiOutputComboBox->itemText(index)); });
    connect(ui.midiInputComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onMidiInputDeviceChanged(ui.midiInputComboBox->itemText(index)); });
    // Raised on the MIDI thread by the notifier; arrives queued.
    connect(this, &DeviceSetting::signalMidiIn, this, &DeviceSetting::onMidiInSignal);
    m_notifier = std::make_unique<MIDIInNotifier>([this] { emit signalMidiIn(); });
}

DeviceSetting::~DeviceSetting()
{
    m_midiOutTimer.stop();
    m_midiInTimer.stop();
    // The port may still hold the notifier (the window can close while the
    // popup is open): end the registration first, so that no message reaches
    // the notifier once it is gone.
    if (SoftSynth::IMIDIIn *device = midiInDevice())
        device->unregisterIMIDIRx(*m_notifier);
    m_notifier.reset();
}

void DeviceSetting::setVisibleAudioOutput(bool visible)
{
    ui.audioOutputLabel->setVisible(visible);
    ui.audioOutputComboBox->setVisible(visible);
    ui.audioOutputSignalLabel->setVisible(visible);
}

void DeviceSetting::setVisibleMidiOutput(bool visible)
{
    ui.midiOutputLabel->setVisible(visible);
    ui.midiOutputComboBox->setVisible(visible);
    ui.midiOutputSignalLabel->setVisible(false);
}

void DeviceSetting::setVisibleMidiInput(bool visible)
{
    ui.midiInputLabel->setVisible(visible);
    ui.midiInputComboBox->setVisible(visible);
    ui.midiInputSignalLabel->setVisible(visible);
}

void DeviceSetting::setValidityHandleMidiInputSignal(bool handle)
{
    if (handle == m_handleMidiInput)
        return;
    m_handleMidiInput = handle;
    if (handle)
        return;
    SoftSynth::IMIDIIn *device = midiInDevice();
    const bool result = device && device->unregisterIMIDIRx(*m_notifier);
    debugLog(Q_FUNC_INFO).debug("midiInUnregister Result:%d", result ? 1 : 0);
}

void DeviceSetting::doOpenPreprocess()
{
    onMidiOutSignalTimeout();
    onMidiInSignalTimeout();
    m_audioLevel = 0;
    onAudioOutSignal(-96);
    m_midiOutTime = static_cast<int>(Agent::getMidiOutputSignalTimeout());
    m_midiInTime = static_cast<int>(Agent::getMidiInputSignalTimeout());
}

void DeviceSetting::connectSignals(bool on)
{
    Application::DataModelVoice *voice = voiceModel();
    if (on) {
        if (voice) {
            connect(voice, &Application::DataModelVoice::outputSignal, this, &DeviceSetting::onAudioOutSignal);
            connect(voice, &Application::DataModelVoice::inputSignal, this, &DeviceSetting::onMidiInSignal);
        }
        connect(&m_midiOutTimer, &QTimer::timeout, this, &DeviceSetting::onMidiOutSignalTimeout);
        connect(&m_midiInTimer, &QTimer::timeout, this, &DeviceSetting::onMidiInSignalTimeout);
        return;
    }
    if (voice) {
        disconnect(voice, &Application::DataModelVoice::outputSignal, this, &DeviceSetting::onAudioOutSignal);
        disconnect(voice, &Application::DataModelVoice::inputSignal, this, &DeviceSetting::onMidiInSignal);
    }
    disconnect(&m_midiOutTimer, &QTimer::timeout, this, &DeviceSetting::onMidiOutSignalTimeout);
    disconnect(&m_midiInTimer, &QTimer::timeout, this, &DeviceSetting::onMidiInSignalTimeout);
}

void DeviceSetting::doOpenPostprocess()
{
    connectSignals(true);
    prepareMidiInIfNeeded();
    updateContent();
    fitLabels();
    // The popup takes the keyboard from its opener (the screen gives it back
    // when the popup closes), once it shows.
    QTimer::singleShot(0, this, [this] {
        if (!isOpen() || !isVisible())
            return;
        for (QComboBox *box : {ui.audioOutputComboBox, ui.midiOutputComboBox, ui.midiInputComboBox})
            if (box->isVisible() && box->isEnabled()) {
                box->setFocus(Qt::TabFocusReason);
                return;
            }
        ui.close->setFocus(Qt::TabFocusReason);
    });
}

void DeviceSetting::fitLabels()
{
    // Each label at least its given width, wider when its text in the
    // style's font needs it; the frame grows by as much.
    int widest = kLabelWidth;
    for (QLabel *label : {ui.midiInputLabel, ui.midiOutputLabel, ui.audioOutputLabel}) {
        label->ensurePolished();
        const QMargins margins = label->contentsMargins();
        const int needed = ScreenParts::textWidth(label->fontMetrics(), label->text()) + margins.left() + margins.right() +
                           2 * label->margin();
        widest = std::max(widest, needed);
    }
    for (QLabel *label : {ui.midiInputLabel, ui.midiOutputLabel, ui.audioOutputLabel})
        label->setFixedWidth(widest);
    const int width = kFrameWidth + widest - kLabelWidth;
    ui.foreground->setMinimumWidth(width);
    ui.foreground->setMaximumWidth(width);
}

void DeviceSetting::changeEvent(QEvent *event)
{
    Screen::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange)
        fitLabels();
}

void DeviceSetting::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    Screen::keyPressEvent(event);
}

void DeviceSetting::doClosePreprocess()
{
    if (m_midiOutTimer.isActive())
        m_midiOutTimer.stop();
    if (m_midiInTimer.isActive())
        m_midiInTimer.stop();
    connectSignals(false);
    if (SoftSynth::IMIDIIn *device = midiInDevice())
        device->unregisterIMIDIRx(*m_notifier);
}

void DeviceSetting::doClosePostprocess()
{
    onMidiOutSignalTimeout();
    onMidiInSignalTimeout();
    setVisibleAudioOutput(false);
    setVisibleMidiOutput(false);
    setVisibleMidiInput(false);
    unprepareMidiInIfNeeded();
    emit closeDeviceSetting();
}

void DeviceSetting::updateContent()
{
    Application::Facade *f = facade();
    Application::DataModelVoice *voice = voiceModel();
    m_audioOutputHandler = &DeviceSetting::emptyDeviceChanged;
    if (voice)
        prepareCombobox(*ui.audioOutputComboBox, voice->softSynth().getAudioOutDeviceNameList(),
                        voice->softSynth().getCurrentAudioOutDeviceName());
    else
        prepareCombobox(*ui.audioOutputComboBox, {}, std::string());
    m_audioOutputHandler = &DeviceSetting::doOnAudioOutputDeviceChanged;

    m_midiOutputHandler = &DeviceSetting::emptyDeviceChanged;
    if (f && f->midiOutDevice)
        prepareCombobox(*ui.midiOutputComboBox, f->midiOutDevice->getDeviceNameList(),
                        f->midiOutDevice->getDeviceName());
    else
        prepareCombobox(*ui.midiOutputComboBox, {}, std::string());
    m_midiOutputHandler = &DeviceSetting::doOnMidiOutputDeviceChanged;

    m_midiInputHandler = &DeviceSetting::emptyDeviceChanged;
    if (f && f->midiInDevice)
        prepareCombobox(*ui.midiInputComboBox, f->midiInDevice->getDeviceNameList(), f->midiInDevice->getDeviceName());
    else
        prepareCombobox(*ui.midiInputComboBox, {}, std::string());
    m_midiInputHandler = &DeviceSetting::doOnMidiInputDeviceChanged;
}

void DeviceSetting::prepareMidiInIfNeeded()
{
    if (!m_handleMidiInput)
        return;
    SoftSynth::IMIDIIn *device = midiInDevice();
    const bool registered = device && device->registerIMIDIRx(*m_notifier);
    debugLog(Q_FUNC_INFO).debug("DeviceSetting::prepareMidiInIfNeeded() midiInDevice.regesterIMIDIRx:%d",
                                registered ? 1 : 0);
    m_midiInputWasRunning = device && device->isRunning();
    if (device && !m_midiInputWasRunning) {
        const bool started = device->start();
        debugLog(Q_FUNC_INFO).debug("DeviceSetting::prepareMidiInIfNeeded() midiInDevice.start:%d", started ? 1 : 0);
    }
}

void DeviceSetting::unprepareMidiInIfNeeded()
{
    if (!m_handleMidiInput)
        return;
    SoftSynth::IMIDIIn *device = midiInDevice();
    const bool unregistered = device && device->unregisterIMIDIRx(*m_notifier);
    debugLog(Q_FUNC_INFO).debug("DeviceSetting::unprepareMidiInIfNeeded() midiInDevice.unregesterIMIDIRx:%d",
                                unregistered ? 1 : 0);
    if (device && !m_midiInputWasRunning) {
        const bool stopped = device->stop();
        debugLog(Q_FUNC_INFO).debug("DeviceSetting::unprepareMidiInIfNeeded() midiInDevice.stop:%d", stopped ? 1 : 0);
    }
}

void DeviceSetting::onAudioOutputDeviceChanged(QString deviceName) { (this->*m_audioOutputHandler)(deviceName); }
void DeviceSetting::onMidiOutputDeviceChanged(QString deviceName) { (this->*m_midiOutputHandler)(deviceName); }
void DeviceSetting::onMidiInputDeviceChanged(QString deviceName) { (this->*m_midiInputHandler)(deviceName); }

void DeviceSetting::doOnAudioOutputDeviceChanged(const QString &name)
{
    Application::DataModelVoice *voice = voiceModel();
    if (!voice)
        return;
    auto &command = voice->command<Application::DataModelVoice::Command::Output>();
    CommandLauncher::make(command);
    command.invoke(name);
}

void DeviceSetting::doOnMidiOutputDeviceChanged(const QString &name)
{
    Application::Facade *f = facade();
    if (!f)
        return;
    auto &command = f->command<Application::Facade::Command::Output>();
    CommandLauncher::make(command);
    command.invoke(name);
}

void DeviceSetting::doOnMidiInputDeviceChanged(const QString &name)
{
    Application::Facade *f = facade();
    if (!f)
        return;
    auto &command = f->command<Application::Facade::Command::Input>();
    CommandLauncher::make(command);
    command.invoke(name);
}

void DeviceSetting::onAudioOutSignal(float level)
{
    if (qFuzzyCompare(level, m_audioLevel))
        return;
    m_audioLevel = level;
    const QPixmap &on = audioOnImage();
    const double clamped = std::min(0.0, std::max(static_cast<double>(level), -96.0));
    const int width = static_cast<int>(std::trunc((clamped + 96.0) / 96.0 * on.width()));
    ui.audioOutputSignalLabel->setPixmap(
        on.scaled(width, on.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void DeviceSetting::onMidiOutSignal()
{
    ui.midiOutputSignalLabel->setPixmap(midiOnImage());
    if (m_midiOutTimer.isActive())
        m_midiOutTimer.stop();
    m_midiOutTimer.setSingleShot(true);
    // Lit for the whole time the settings give: a coarse timer may end it
    // up to a twentieth early.
    m_midiOutTimer.setTimerType(Qt::PreciseTimer);
    m_midiOutTimer.start(m_midiOutTime);
}

void DeviceSetting::onMidiOutSignalTimeout() { ui.midiOutputSignalLabel->setPixmap(midiOffImage()); }

void DeviceSetting::onMidiInSignal()
{
    ui.midiInputSignalLabel->setPixmap(midiOnImage());
    if (m_midiInTimer.isActive())
        m_midiInTimer.stop();
    m_midiInTimer.setSingleShot(true);
    // Lit for the whole time the settings give: a coarse timer may end it
    // up to a twentieth early.
    m_midiInTimer.setTimerType(Qt::PreciseTimer);
    m_midiInTimer.start(m_midiInTime);
}

void DeviceSetting::onMidiInSignalTimeout() { ui.midiInputSignalLabel->setPixmap(midiOffImage()); }
