// The pack manager's installation gauge: the memory areas of the install
// target, their figures, the drawing of the four segments, the rule that
// moves the gauge to the area of a content just selected, the process
// bracket of a check-mark change and the installed-wave-size handler.

#include "PackManager.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include <cmath>

namespace {

quint32 roundHalfUp(quint32 product)
{
    return static_cast<quint32>(std::floor(static_cast<double>(product) / 100.0 + 0.5));
}

quint32 low32KiB(std::uint64_t bytes)
{
    const quint32 low = static_cast<quint32>(bytes);
    return static_cast<quint32>((static_cast<quint64>(low) + 1023) >> 10);
}

} // namespace

// ---- Figures ----

quint32 PackManager::rate(quint32 value, quint32 capacity)
{
    if (capacity == 0)
        return 0;
    const quint32 product = value * 100u; // taken as an unsigned 32-bit number
    return static_cast<quint32>(std::floor(static_cast<double>(product) / capacity + 0.5));
}

quint32 PackManager::getVoiceWaveRomSize() const
{
    auto *self = const_cast<PackManager *>(this);
    InstallTargetNavigationItem *current = self->m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    return current ? current->info.voiceWaveRomSize : 0;
}

quint32 PackManager::getAudioStyleWaveRomSize() const
{
    auto *self = const_cast<PackManager *>(this);
    InstallTargetNavigationItem *current = self->m_installTargetSelector.getCurrentInstallTargetNavigationItem();
    return current ? current->info.audioStyleWaveRomSize : 0;
}

namespace {

std::uint64_t deviceBytes(PackManager &screen, int capacity)
{
    InstallTargetNavigationItem *current =
        screen.installTargetListSelector().getCurrentInstallTargetNavigationItem();
    if (!current)
        return 0;
    return Instrument::ModelSpec::size(Agent::fromQ(current->info.modelName),
                                       static_cast<Instrument::ModelSpec::Capacity>(capacity));
}

} // namespace

quint32 PackManager::getPartialAreaSize() const
{
    return low32KiB(deviceBytes(*const_cast<PackManager *>(this), 0));
}

quint32 PackManager::getVoiceParameterDeviceSize() const
{
    return low32KiB(deviceBytes(*const_cast<PackManager *>(this), 2));
}

quint32 PackManager::getUserDriveDeviceSize() const
{
    return static_cast<quint32>(Agent::calcMiB(deviceBytes(*const_cast<PackManager *>(this), 3)));
}

quint32 PackManager::getPackInstallDeviceSize() const
{
    return static_cast<quint32>(
        Agent::calcMiB(Agent::calcDivK(deviceBytes(*const_cast<PackManager *>(this), 4))));
}

quint32 PackManager::getDownloadWaveSize() const
{
    return static_cast<quint32>(Agent::getDownloadWaveSizeKiBInCurrentTarget());
}

quint32 PackManager::getUnusableAreaSize() const
{
    return static_cast<quint32>(Agent::getUnusableWaveMemoryMiBInCurrentTarget());
}

quint32 PackManager::getInstalledVoiceWaveSize() const
{
    return static_cast<quint32>(Agent::getUsedOnBoardWaveMemoryMiBInCurrentTarget());
}

quint32 PackManager::getInstallSize() const
{
    return static_cast<quint32>(Agent::getCurrentUsedWaveMemoryMiBInCurrentTarget());
}

quint32 PackManager::getInstallTotalSize() const
{
    return getUnusableAreaSize() + getInstalledVoiceWaveSize() + getInstallSize();
}

quint32 PackManager::getAudioStyleInstallSize() const
{
    return static_cast<quint32>(Agent::getCurrentUsedAudioStyleWaveMemoryMiBInCurrentTarget());
}

quint32 PackManager::getVoiceParameterInstallSize() const
{
    return static_cast<quint32>(Agent::getCurrentUsedVoiceParameterSizeKiBInCurrentTarget());
}

quint32 PackManager::getUserDriveInstallSize() const
{
    return static_cast<quint32>(Agent::getCurrentUsedContentSizeKiBInCurrentTarget());
}

quint32 PackManager::getPackInstallFileSize() const
{
    return static_cast<quint32>(Agent::getCurrentUsedPackInstallFileSizeMiBInCurrentTarget());
}

namespace {

bool hasTarget(PackManager &screen)
{
    return screen.installTargetListSelector().getCurrentInstallTargetNavigationItem() != nullptr;
}

// The figures of a gauge that shows no more than what the selection takes.
PackManager::InstallSizeInfo selectionOnly(PackManager::InstallSizeType type, quint32 capacity, quint32 selected,
                                           quint32 selectedRate, bool installable)
{
    PackManager::InstallSizeInfo info;
    info.type = type;
    info.capacity = capacity;
    info.selected = selected;
    info.selectedRate = selectedRate;
    info.total = selected;
    info.installable = installable;
    return info;
}

} // namespace

quint32 PackManager::getUnusableAreaRate() const
{
    return hasTarget(*const_cast<PackManager *>(this)) ? rate(getUnusableAreaSize(), getVoiceWaveRomSize()) : 0;
}

quint32 PackManager::getInstalledVoiceWaveRate() const
{
    return hasTarget(*const_cast<PackManager *>(this)) ? rate(getInstalledVoiceWaveSize(), getVoiceWaveRomSize())
                                                       : 0;
}

quint32 PackManager::getInstallRate() const
{
    return hasTarget(*const_cast<PackManager *>(this)) ? rate(getInstallSize(), getVoiceWaveRomSize()) : 0;
}

quint32 PackManager::getAudioStyleInstallRate() const
{
    return rate(getAudioStyleInstallSize(), getAudioStyleWaveRomSize());
}

quint32 PackManager::getVoiceParameterInstallRate() const
{
    return rate(getVoiceParameterInstallSize(), getVoiceParameterDeviceSize());
}

quint32 PackManager::getUserDriveInstallRate() const
{
    return rate(getUserDriveInstallSize(), getUserDriveDeviceSize());
}

quint32 PackManager::getPackInstallFileRate() const
{
    return rate(getPackInstallFileSize(), getPackInstallDeviceSize());
}

bool PackManager::isInstallableVoiceWave() const
{
    return getVoiceWaveRomSize() >= getInstallTotalSize() && Agent::isWaveDataInstallableOnSizeInCurrentTarget();
}

bool PackManager::isInstallableAudioStyleWave() const
{
    return getAudioStyleWaveRomSize() >= getAudioStyleInstallSize() &&
           Agent::isAudioStyleWaveDataInstallableOnSizeInCurrentTarget();
}

bool PackManager::isInstallableVoiceParameter() const
{
    return getVoiceParameterDeviceSize() >= getVoiceParameterInstallSize();
}

bool PackManager::isInstallableUserDrive() const
{
    return getUserDriveDeviceSize() >= getUserDriveInstallSize();
}

bool PackManager::isInstallablePackInstallFile() const
{
    return getPackInstallDeviceSize() >= getPackInstallFileSize();
}

// ---- The choice box ----

bool PackManager::existsInstallSizeType(InstallSizeType type) const
{
    return ui.installSizeType->findData(int(type)) >= 0;
}

void PackManager::selectInstallSizeType(InstallSizeType type)
{
    if (!ui.installSizeType->isVisibleTo(this) || ui.installSizeType->count() == 0)
        return;
    const int index = ui.installSizeType->findData(int(type));
    ui.installSizeType->setCurrentIndex(index >= 0 ? index : 0);
}

PackManager::InstallSizeType PackManager::nextInstallSizeType(ContentsListItem::ContentsType type, int current) const
{
    const int t = int(type);
    if (current > 4 || current < 0 || t > 18 || t < 0)
        return NoInstallSizeType;
    static const QList<int> driveKinds{5, 7, 8, 9, 11, 12, 13, 14, 15, 18};
    static const QList<int> voiceKinds{0, 1, 2, 3, 4, 10};
    if (driveKinds.contains(t)) {
        if (existsInstallSizeType(3))
            return 3;
        if (existsInstallSizeType(4))
            return 4;
        return NoInstallSizeType;
    }
    if (voiceKinds.contains(t)) {
        static const InstallSizeType fromVoice[5] = {0, 0, NoInstallSizeType, NoInstallSizeType, NoInstallSizeType};
        return fromVoice[current];
    }
    if (t == 6) {
        static const InstallSizeType fromAudio[5] = {1, 1, 1, NoInstallSizeType, NoInstallSizeType};
        return fromAudio[current];
    }
    return NoInstallSizeType;
}

void PackManager::updateInstallSizeType(const ContentsListItem &item)
{
    if (!ui.installSizeType->isVisibleTo(this))
        return;
    const InstallSizeType next =
        nextInstallSizeType(item.contentsType(), ui.installSizeType->currentData().toInt());
    if (next != NoInstallSizeType)
        selectInstallSizeType(next);
}

void PackManager::on_installSizeType_currentIndexChanged(int)
{
    updateInstallSizeDisplay();
}

// ---- Drawing ----

void PackManager::updateInstallSizeDisplay()
{
    if (Agent::isMyPacksNow())
        return;
    switch (ui.installSizeType->currentData().toInt()) {
    case 0:
        updateVoiceWaveInstallSizeDisplay();
        break;
    case 1:
        updateAudioStyleWaveInstallSizeDisplay();
        break;
    case 2:
        updateVoiceParameterInstallSizeDisplay();
        break;
    case 4:
        updatePackInstallFileSizeDisplay();
        break;
    default:
        updateUserDriveInstallSizeDisplay();
        break;
    }
}

void PackManager::updateVoiceWaveInstallSizeDisplay()
{
    InstallSizeInfo info;
    info.type = 0;
    info.capacity = getVoiceWaveRomSize();
    info.unusable = getUnusableAreaSize();
    info.unusableRate = getUnusableAreaRate();
    info.installed = getInstalledVoiceWaveSize();
    info.installedRate = getInstalledVoiceWaveRate();
    info.selected = getInstallSize();
    info.selectedRate = getInstallRate();
    info.total = info.unusable + info.installed + info.selected;
    info.installable = isInstallableVoiceWave();
    installSizeDisplay(info);
}

void PackManager::updateAudioStyleWaveInstallSizeDisplay()
{
    installSizeDisplay(selectionOnly(1, getAudioStyleWaveRomSize(), getAudioStyleInstallSize(),
                                     getAudioStyleInstallRate(), isInstallableAudioStyleWave()));
}

void PackManager::updateVoiceParameterInstallSizeDisplay()
{
    installSizeDisplay(selectionOnly(2, getVoiceParameterDeviceSize(), getVoiceParameterInstallSize(),
                                     getVoiceParameterInstallRate(), isInstallableVoiceParameter()));
}

void PackManager::updateUserDriveInstallSizeDisplay()
{
    installSizeDisplay(selectionOnly(3, getUserDriveDeviceSize(), getUserDriveInstallSize(), getUserDriveInstallRate(),
                                     isInstallableUserDrive()));
}

void PackManager::updatePackInstallFileSizeDisplay()
{
    installSizeDisplay(selectionOnly(4, getPackInstallDeviceSize(), getPackInstallFileSize(), getPackInstallFileRate(),
                                     isInstallablePackInstallFile()));
}

PackManager::GaugeLayout PackManager::gaugeLayout(const InstallSizeInfo &info, int width)
{
    const int W = width;
    int l = 0, h = 0, g = 0, f = 1, m = 1;
    if (info.capacity != 0) {
        l = info.unusable == info.capacity ? W : int(roundHalfUp(info.unusableRate * quint32(W)));
        const int a = l > 0 ? 1 : 0;
        f = qMax(1, l - a + 1);
        h = (info.installed == info.capacity ? W : qMin(W - l, int(roundHalfUp(info.installedRate * quint32(W))))) + a;
        if (info.installed == info.capacity)
            h = W;
        const int b = h > 0 ? 1 : 0;
        m = qMax(1, h + f - b);
        g = info.selected == info.capacity ? W
                                           : qMin(W - l - h, int(roundHalfUp(info.selectedRate * quint32(W)))) + b;
    }
    const int c = g > 0 ? 1 : 0;
    const int p = qMax(1, m + g - c);
    int w;
    if (l == 0 && h == 0 && g == 0)
        w = W;
    else
        w = info.total == info.capacity ? 0 : W - p;
    GaugeLayout layout;
    layout.unusableLeft = 1;
    layout.unusableWidth = l;
    layout.installedLeft = f;
    layout.installedWidth = h;
    layout.selectedLeft = m;
    layout.selectedWidth = g;
    layout.freeLeft = p;
    layout.freeWidth = w;
    return layout;
}

QString PackManager::gaugeStyleSheet(int segment, bool installable)
{
    static const QString head = QStringLiteral(".QLabel{border : 1px solid rgba(192, 192, 192, 255);padding : 2px;");
    static const QString colours[4][2] = {
        {QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(128, "
                        "128, 255, 255), stop:1 rgba( 64, 64, 128, 255)); } "),
         QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(164,  "
                        "68, 195, 255), stop:1 rgba(142, 46, 110, 255)); } ")},
        {QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(192, "
                        "192, 192, 255), stop:1 rgba( 50, 50, 50, 255)); } "),
         QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(228, "
                        "132, 132, 255), stop:1 rgba(128, 32, 32, 255)); } ")},
        {QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(236, "
                        "255, 192, 255), stop:1 rgba(200, 217, 162, 255)); } "),
         QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(243, "
                        "199, 197, 255), stop:1 rgba(225, 113, 106, 255)); } ")},
        {QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(255, "
                        "255, 255, 255), stop:1 rgba(240, 230, 220, 255)); } "),
         QStringLiteral("background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(228, "
                        "132, 132, 255), stop:1 rgba(128,  32,  32, 255)); } ")},
    };
    if (segment < 0 || segment > 3)
        return QString();
    return head + colours[segment][installable ? 0 : 1];
}

void PackManager::installSizeDisplay(const InstallSizeInfo &info)
{
    const int current = ui.installSizeType->currentData().toInt();
    const QString unit = (current == 2 || current == 3) ? tr("KB") : tr("MB");
    ui.installSizeTextValue->setText(tr("%1 / %2 %3").arg(info.total).arg(info.capacity).arg(unit));
    const int W = qMax(0, ui.packToolBar_InstallPage_SizeArea->width() - 4);
    const int H = ui.horizontalWidget->height() - 2;
    const GaugeLayout layout = gaugeLayout(info, W);
    const bool emptyGauge = layout.unusableWidth == 0 && layout.installedWidth == 0 &&
                            layout.selectedWidth == 0 && layout.freeWidth == W;
    struct Segment {
        QLabel *label;
        int left;
        int width;
        bool installable;
    };
    const Segment segments[4] = {
        {ui.unusableAreaSizeLabel, layout.unusableLeft, layout.unusableWidth, info.installable},
        {ui.previousInstalledSizeLabel, layout.installedLeft, layout.installedWidth, info.installable},
        {ui.futureInstalledSizeLabel, layout.selectedLeft, layout.selectedWidth, info.installable},
        {ui.freeSizeLabel, layout.freeLeft, layout.freeWidth, info.installable || emptyGauge},
    };
    for (int i = 0; i < 4; ++i) {
        const Segment &segment = segments[i];
        if (segment.width <= 0) {
            segment.label->hide();
            continue;
        }
        segment.label->setGeometry(segment.left, 1, segment.width, H);
        segment.label->setStyleSheet(loadStyleSheetFile(gaugeStyleSheet(i, segment.installable)));
        segment.label->show();
    }
}

// ---- Check marks and the installed-wave-size handler ----

void PackManager::onBeginCheckMarkOnOff()
{
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::SwitchCheckMarks, false);
    guard.armed = false;
}

void PackManager::onEndingCheckMarkOnOff()
{
    Screen::EndingProcess guard(*this, ProcessType::SwitchCheckMarks, ProcessType::Nothing);
}

void PackManager::onUpdateInstallSizeDisplayForUsedWaveSize()
{
    if (Agent::isMyPacksNow())
        return;
    updateInstallSizeDisplay();
    const std::string model = Agent::currentInstallTargetName();
    if (Instrument::ModelSpec::available(model, static_cast<Instrument::ModelSpec::Function>(4)) &&
        Agent::getUsedOnBoardWaveMemoryMiBInCurrentTarget() == 0)
        openMessageDialog(QCoreApplication::translate("QObject", "Confirmation"),
                          QCoreApplication::translate("QObject",
                                                      "Cannot save the quick installer. Full installer will be saved."),
                          QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon);
}

void PackManager::onUpdateInstallSizeDisplayForUsedWaveSizeEmpty() {}

void PackManager::updateInstallSizeDisplayForUsedWaveSize()
{
    runUsedWaveSizeHandler();
}

void PackManager::runUsedWaveSizeHandler()
{
    (this->*m_usedWaveSizeHandler)();
}

void PackManager::connectUsedWaveSize()
{
    m_usedWaveSizeHandler = &PackManager::onUpdateInstallSizeDisplayForUsedWaveSize;
}

void PackManager::disconnectUsedWaveSize()
{
    m_usedWaveSizeHandler = &PackManager::onUpdateInstallSizeDisplayForUsedWaveSizeEmpty;
}
