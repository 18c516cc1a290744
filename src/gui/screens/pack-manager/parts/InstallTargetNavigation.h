#pragma once
// The install targets in the pack manager's navigation: one row per
// registered instrument below My Packs, the record of each, and the
// controller that builds the rows from the network facade's records, keeps a
// copy of the current instrument and switches the pack tool bar's pages.

#include "gui/screens/framework/TabComposition.h"
#include "GlobalNavigationItem.h"

#include "model-specs/ModelSpec.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QSignalMapper;
class Ui_PackManager;

namespace Application {
class INetworkFacade;
}

class InstrumentInfo : public QObject {
    Q_OBJECT
public:
    explicit InstrumentInfo(QObject *parent = nullptr) : QObject(parent) {}
    void clear();
    void assign(const InstrumentInfo &other);

    QString instrumentID;
    QString modelName;
    QString serialNumber;
    quint32 voiceWaveRomSize = 0;
    quint32 voiceWaveRomStartOffsetAddress = 0;
    quint32 audioStyleWaveRomSize = 0;
};

class InstallTargetNavigationItem : public GlobalNavigationItem {
    Q_OBJECT
public:
    explicit InstallTargetNavigationItem(QWidget *parent = nullptr) : GlobalNavigationItem(parent) {}
    ~InstallTargetNavigationItem() override = default;

    InstrumentInfo info{this};
    // The row a current copy was taken from; null in every row of the list.
    InstallTargetNavigationItem *sourceRow = nullptr;
};

class InstallTargetListSelector : public QObject {
    Q_OBJECT
public:
    // The key a rebuild selects: 1 the current instrument, else none.
    enum SelectionSpecification { SelectNone = 0, SelectCurrent = 1 };
    static constexpr int _maximumRows_ = 16;

    // `network` null: the application's network facade.
    InstallTargetListSelector(Ui_PackManager &form, QObject *parent, Application::INetworkFacade *network = nullptr);
    ~InstallTargetListSelector() override;

    void setGlobalNavigation(SelectionSpecification specification);
    void setGlobalNavigation(const QString &key);
    void removeAllInstallTargetNavigationItem();
    void deleteInstallTargetNavigationItem(InstallTargetNavigationItem *row);
    int count() const;
    InstallTargetNavigationItem *getInstallTargetNavigationItem(int index) const;
    InstallTargetNavigationItem *getCurrentInstallTargetNavigationItem();
    void setCurrentInstallTargetNavigationItem(InstallTargetNavigationItem *row);
    void clearCurrentInstallTargetNavigationItem();
    void setImageInstallTarget(const QString &key, const QString &id, InstallTargetNavigationItem *row);
    void update();
    void selectInstallTarget(const QString &id);
    bool wifiAccessibleCurrentInstallTargetNavigationItem() const;
    bool modelExistsInInstallationTarget(const QString &modelName) const;
    QString modelExistsInInstallationTarget(Instrument::ModelSpec::ToneGeneratorLSI lsi) const;
    QString modelExistsInInstallationTarget(const InstallTargetNavigationItem *row,
                                            Instrument::ModelSpec::ToneGeneratorLSI lsi) const;
    QString instrumentIDInInstallationTargetFrom(const QString &modelName) const;
    QString modelNameByInstrumentID(const QString &id) const;

    // The IDs a rebuild lists, in order: known models only, by model name
    // then ID, at most 16.
    QStringList listedInstrumentIDs();

private:
    Application::INetworkFacade &network() const;

    Ui_PackManager &m_form;
    Application::INetworkFacade *m_network;
    TabComposition m_tabs;
    QSignalMapper *m_rowMapper = nullptr;
    QSignalMapper *m_userWaveMapper = nullptr;
    InstallTargetNavigationItem m_current;
    // The model names of the listed instruments, in row order.
    QStringList m_rowModels;
};
