#include "Form/standins/PackManager.h"

#include "Form/Library/Agent.h"
#include "Form/Library/PreferencesRegistry.h"
#include "Form/Screen/DeviceSetting.h"

#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

PackManager::PackManager(QWidget *parent) : Screen(parent)
{
    setAnimationType(Fade);
    setInitizlized(true);
    auto *layout = new QVBoxLayout(this);
    m_setting = new QPushButton(tr("Device Setting"), this);
    m_setting->setObjectName(QStringLiteral("settingButton"));
    layout->addWidget(m_setting, 0, Qt::AlignRight);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_packs = new QListWidget(m_splitter);
    m_packs->setObjectName(QStringLiteral("packList"));
    m_contents = new QListWidget(m_splitter);
    m_contents->setObjectName(QStringLiteral("contentsList"));
    layout->addWidget(m_splitter);
    connect(m_setting, &QPushButton::clicked, this, &PackManager::openDeviceSetting);
}

void PackManager::showEvent(QShowEvent *event)
{
    updatePackList();
    Screen::showEvent(event);
}

void PackManager::updatePackList()
{
    m_packs->clear();
    const unsigned long count = Agent::getInstalledPackCount();
    for (unsigned long row = 0; row < count; ++row)
        m_packs->addItem(Agent::getPackName(static_cast<int>(row)));
}

void PackManager::restoreSizeOfSplitter(QList<int> sizes)
{
    if (sizes.size() >= 2 && sizes.at(0) != 0 && sizes.at(1) != 0)
        m_splitter->setSizes(sizes);
}

void PackManager::saveSizeOfSplitter()
{
    PreferencesRegistry::PreferencesUnit(QStringLiteral("MainWindow")).setSplitterSizes(m_splitter->sizes());
}

void PackManager::closeProgramChange()
{
    Screen::EndingProcess guard(*this, ProcessType::ProgramChangePopup, ProcessType::Nothing);
}

void PackManager::closeBankSelectLSB()
{
    Screen::EndingProcess guard(*this, ProcessType::BankSelectPopup, ProcessType::Nothing);
}

void PackManager::openDeviceSetting()
{
    auto *popup = qobject_cast<DeviceSetting *>(searchGroupScreen(QStringLiteral("deviceSetting")));
    if (!popup || isProcessRunning())
        return;
    Screen::BeginProcess guard(*this, ProcessType::Nothing, ProcessType::DeviceSettingPopup, false);
    connect(popup, &DeviceSetting::closeDeviceSetting, this, &PackManager::closeDeviceSetting, Qt::UniqueConnection);
    popup->setVisibleAudioOutput(false);
    popup->setVisibleMidiOutput(true);
    popup->setVisibleMidiInput(true);
    popup->setValidityHandleMidiInputSignal(true);
    popup->open();
}

void PackManager::closeDeviceSetting()
{
    Screen::EndingProcess guard(*this, ProcessType::DeviceSettingPopup, ProcessType::Nothing);
    if (auto *popup = qobject_cast<DeviceSetting *>(searchGroupScreen(QStringLiteral("deviceSetting"))))
        disconnect(popup, &DeviceSetting::closeDeviceSetting, this, &PackManager::closeDeviceSetting);
}
