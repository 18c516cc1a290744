#include "InstallTargetNavigation.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/Page.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "PackManagerForm.h"

#include "application/network/NetworkFacade.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <map>

namespace {

std::string local8(const QString &text) { return text.toLocal8Bit().toStdString(); }


void connectToOwner(QSignalMapper *mapper, QObject *owner, const char *slotSignature, const char *slot)
{
    if (owner && owner->metaObject()->indexOfSlot(slotSignature) >= 0)
        QObject::connect(mapper, SIGNAL(mapped(QWidget *)), owner, slot);
}

} // namespace

void InstrumentInfo::clear()
{
    instrumentID.clear();
    modelName.clear();
    serialNumber.clear();
    voiceWaveRomSize = 0;
    voiceWaveRomStartOffsetAddress = 0;
    audioStyleWaveRomSize = 0;
}

void InstrumentInfo::assign(const InstrumentInfo &other)
{
    instrumentID = other.instrumentID;
    modelName = other.modelName;
    serialNumber = other.serialNumber;
    voiceWaveRomSize = other.voiceWaveRomSize;
    voiceWaveRomStartOffsetAddress = other.voiceWaveRomStartOffsetAddress;
    audioStyleWaveRomSize = other.audioStyleWaveRomSize;
}

InstallTargetListSelector::InstallTargetListSelector(Ui_PackManager &form, QObject *parent,
                                                     Application::INetworkFacade *network)
    : QObject(parent), m_form(form), m_network(network)
{
}

InstallTargetListSelector::~InstallTargetListSelector()
{
    delete m_rowMapper;
    delete m_userWaveMapper;
}

Application::INetworkFacade &InstallTargetListSelector::network() const
{
    if (m_network)
        return *m_network;
    return *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
}

QStringList InstallTargetListSelector::listedInstrumentIDs()
{
    Application::INetworkFacade &facade = network();
    facade.getInstrumentCount();
    std::map<QString, QString> byModel;
    for (const QString &id : facade.getInstrumentListReplica()) {
        const QString model = facade.getModelNameBy(id);
        if (!Instrument::ModelSpec::available(local8(model)))
            continue;
        byModel[model + id] = id;
    }
    QStringList ids;
    for (const auto &[sortKey, id] : byModel) {
        qDebug().noquote() << "install target" << sortKey << id;
        if (ids.size() < _maximumRows_)
            ids.append(id);
    }
    return ids;
}

void InstallTargetListSelector::setGlobalNavigation(SelectionSpecification specification)
{
    QString key;
    if (specification == SelectCurrent && getCurrentInstallTargetNavigationItem())
        key = m_current.info.instrumentID;
    setGlobalNavigation(key);
}

void InstallTargetListSelector::setGlobalNavigation(const QString &key)
{
    Application::INetworkFacade &facade = network();
    const QStringList ids = listedInstrumentIDs();
    m_rowModels.clear();
    for (const QString &id : ids)
        m_rowModels.append(facade.getModelNameBy(id));

    m_tabs.initialize(*m_form.packToolBar_Stack);
    m_tabs.addTab(*m_form.myPackButton->button(), *m_form.packToolBar_MyPackPage);
    m_tabs.setInitialTab(*m_form.myPackButton->button());
    QObject *screen = parent();
    delete m_rowMapper;
    delete m_userWaveMapper;
    m_rowMapper = new QSignalMapper(screen);
    m_userWaveMapper = new QSignalMapper(screen);

    // The copy names no row until this rebuild finds its instrument again.
    m_current.sourceRow = nullptr;
    QPushButton *remembered = nullptr;
    m_form.installTargetListLayout->setAlignment(Qt::AlignTop);
    for (int i = 0; i < ids.size(); ++i) {
        const QString &id = ids.at(i);
        auto *row = new InstallTargetNavigationItem(qobject_cast<QWidget *>(screen));
        row->info.instrumentID = id;
        row->info.modelName = m_rowModels.at(i);
        row->info.serialNumber = facade.getSerialNumberBy(id);
        row->info.voiceWaveRomSize = facade.getVoiceWaveRomSizeBy(id);
        row->info.voiceWaveRomStartOffsetAddress = facade.getVoiceWaveRomStartOffsetAddressBy(id);
        row->info.audioStyleWaveRomSize = facade.getAudioStyleWaveRomSizeBy(id);
        bool shared = false;
        for (int j = 0; j < m_rowModels.size(); ++j)
            shared = shared || (j != i && m_rowModels.at(j) == row->info.modelName);
        QString text = row->info.modelName;
        if (row->info.serialNumber.isEmpty())
            text += tr("\nHWID missing!");
        else if (shared)
            text += tr("\n%1").arg(row->info.serialNumber);
        row->setText(text);
        m_form.installTargetListLayout->addWidget(row, 0, Qt::AlignTop);
        if (id == key) {
            remembered = row->button();
            setCurrentInstallTargetNavigationItem(row);
        }
        m_tabs.addTab(*row->button(), *m_form.packToolBar_InstallPage);
        connect(row->button(), &QPushButton::clicked, m_rowMapper, qOverload<>(&QSignalMapper::map));
        m_rowMapper->setMapping(row->button(), row);
        connect(row->rightButton(), &QPushButton::clicked, m_userWaveMapper, qOverload<>(&QSignalMapper::map));
        m_userWaveMapper->setMapping(row->rightButton(), row);
        setImageInstallTarget(key, id, row);
    }
    connectToOwner(m_rowMapper, screen, "onInstallTargetClicked(QWidget*)", SLOT(onInstallTargetClicked(QWidget *)));
    connectToOwner(m_userWaveMapper, screen, "onAddUserWaveClicked(QWidget*)", SLOT(onAddUserWaveClicked(QWidget *)));
    if (remembered)
        m_tabs.selectTab(*remembered);
    else
        m_tabs.selectInitialTab();
}

void InstallTargetListSelector::removeAllInstallTargetNavigationItem()
{
    while (QLayoutItem *entry = m_form.installTargetListLayout->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
    delete m_rowMapper;
    delete m_userWaveMapper;
    m_rowMapper = nullptr;
    m_userWaveMapper = nullptr;
    // The copy keeps its instrument for the next rebuild, not the gone row.
    m_current.sourceRow = nullptr;
}

void InstallTargetListSelector::deleteInstallTargetNavigationItem(InstallTargetNavigationItem *row)
{
    if (!row)
        return;
    m_form.installTargetListLayout->removeWidget(row);
    if (m_current.sourceRow == row)
        m_current.sourceRow = nullptr;
    delete row;
}

int InstallTargetListSelector::count() const { return m_form.installTargetListLayout->count(); }

InstallTargetNavigationItem *InstallTargetListSelector::getInstallTargetNavigationItem(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *entry = m_form.installTargetListLayout->itemAt(index);
    return entry ? qobject_cast<InstallTargetNavigationItem *>(entry->widget()) : nullptr;
}

InstallTargetNavigationItem *InstallTargetListSelector::getCurrentInstallTargetNavigationItem()
{
    return m_current.info.instrumentID.isEmpty() ? nullptr : &m_current;
}

void InstallTargetListSelector::setCurrentInstallTargetNavigationItem(InstallTargetNavigationItem *row)
{
    if (!row) {
        clearCurrentInstallTargetNavigationItem();
        return;
    }
    if (row == &m_current)
        return;
    m_current.info.assign(row->info);
    m_current.sourceRow = row;
}

void InstallTargetListSelector::clearCurrentInstallTargetNavigationItem()
{
    m_current.info.clear();
    m_current.sourceRow = nullptr;
}

void InstallTargetListSelector::setImageInstallTarget(const QString &key, const QString &id,
                                                      InstallTargetNavigationItem *row)
{
    if (!row)
        return;
    Application::INetworkFacade &facade = network();
    row->rightIcon()->setStyleSheet(loadStyleSheetFile(
        key == id ? QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_WirelessLAN_Select.qss")
                  : QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_WirelessLAN.qss")));
    row->setVisibleRightIcon(!facade.getIP4AddressBy(id).isEmpty());
    const bool customVoice = Agent::isCustomVoiceFunctionValidity(row->info.modelName);
    row->setStyleSheet(loadStyleSheetFile(
        facade.getConnectedStatusViaMIDIBy(id) && customVoice
            ? QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_USB-MIDI_Install.qss")
            : QStringLiteral(":/UI/GlobalNavigation/GlobalNavigation_Install.qss")));
    row->setVisibleRightButton(customVoice);
}

void InstallTargetListSelector::update()
{
    const QString key = getCurrentInstallTargetNavigationItem() ? m_current.info.instrumentID : QString();
    for (int i = 0; i < count(); ++i)
        if (InstallTargetNavigationItem *row = getInstallTargetNavigationItem(i))
            setImageInstallTarget(key, row->info.instrumentID, row);
}

void InstallTargetListSelector::selectInstallTarget(const QString &id)
{
    if (id.isEmpty() || count() == 0)
        return;
    clearCurrentInstallTargetNavigationItem();
    InstallTargetNavigationItem *found = nullptr;
    for (int i = 0; i < count(); ++i) {
        InstallTargetNavigationItem *row = getInstallTargetNavigationItem(i);
        if (!row)
            continue;
        setImageInstallTarget(id, row->info.instrumentID, row);
        if (!found && row->info.instrumentID == id)
            found = row;
    }
    if (found)
        m_tabs.selectTab(*found->button());
}

bool InstallTargetListSelector::wifiAccessibleCurrentInstallTargetNavigationItem() const
{
    if (m_current.info.instrumentID.isEmpty())
        return false;
    return !network().getIP4AddressBy(m_current.info.instrumentID).isEmpty();
}

bool InstallTargetListSelector::modelExistsInInstallationTarget(const QString &modelName) const
{
    for (int i = 0; i < count(); ++i)
        if (const InstallTargetNavigationItem *row = getInstallTargetNavigationItem(i))
            if (row->info.modelName == modelName)
                return true;
    return false;
}

QString InstallTargetListSelector::modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI lsi) const
{
    for (int i = 0; i < count(); ++i) {
        const QString model = modelExistsInInstallationTarget(getInstallTargetNavigationItem(i), lsi);
        if (!model.isEmpty())
            return model;
    }
    return QString();
}

QString InstallTargetListSelector::modelExistsInInstallationTarget(const InstallTargetNavigationItem *row,
                                                                   Instrument::ModelSpec::ToneGeneratorLSI lsi) const
{
    if (!row)
        return QString();
    return Instrument::ModelSpec::tgLSI(local8(row->info.modelName)) == lsi ? row->info.modelName : QString();
}

QString InstallTargetListSelector::instrumentIDInInstallationTargetFrom(const QString &modelName) const
{
    for (int i = 0; i < count(); ++i)
        if (const InstallTargetNavigationItem *row = getInstallTargetNavigationItem(i))
            if (row->info.modelName == modelName)
                return row->info.instrumentID;
    return QString();
}

QString InstallTargetListSelector::modelNameByInstrumentID(const QString &id) const
{
    for (int i = 0; i < count(); ++i)
        if (const InstallTargetNavigationItem *row = getInstallTargetNavigationItem(i))
            if (row->info.instrumentID == id)
                return row->info.modelName;
    return QString();
}
