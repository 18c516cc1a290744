#pragma once
// Stand-in for the instrument link's network facade (see README.md here):
// the process-wide referencer, the one operation the start-up waits for, and
// the lookups of the instrument store, read from the facade's "Instruments.ini"
// and never written. No instrument is ever connected over MIDI.

#include <QObject>
#include <QString>

namespace Application {

class DataModelProperty;

enum class NetworkFacadeStatus : quint32 {
    Success = 0,
    FileOpenError = 0x80000001,
    FileContentError = 0x80000002,
    NoHostAddress = 0x80000003,
    SocketBindingError = 0x80000004,
    CommunicationError = 0x80000005,
    Unset = 0x7FFFFFFF,
};

class INetworkFacade : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the host search and the renewal of instrument information; ends
    // with emitFinishedRenewInstrumentInformation, possibly before it returns.
    virtual void updateHostListAndRenewInstrumentInformation() = 0;
    virtual void setValiditySearchHostInformationViaMIDI(bool valid) = 0;

    // The instrument store, by instrument ID (a section of the file): an
    // unknown instrument or key answers the empty text or 0.
    virtual QString getModelNameBy(const QString &id) const = 0;
    // MiB, with the model's correction of the stored size.
    virtual quint32 getVoiceWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getAudioStyleWaveRomSizeBy(const QString &id) const = 0;
    virtual quint32 getInstallDataIdentificationBy(const QString &id) const = 0;
    virtual bool getConnectedStatusViaMIDIBy(const QString &id) const = 0;

signals:
    void emitFinishedRenewInstrumentInformation(Application::NetworkFacadeStatus status);
};

class NetworkFacade : public INetworkFacade {
    Q_OBJECT
public:
    explicit NetworkFacade(QObject *parent = nullptr);

    // Searches nothing yet: finishes with Success on the next turn of the
    // event loop.
    void updateHostListAndRenewInstrumentInformation() override;
    void setValiditySearchHostInformationViaMIDI(bool valid) override;

    QString getModelNameBy(const QString &id) const override;
    quint32 getVoiceWaveRomSizeBy(const QString &id) const override;
    quint32 getAudioStyleWaveRomSizeBy(const QString &id) const override;
    quint32 getInstallDataIdentificationBy(const QString &id) const override;
    // Nothing is ever connected over MIDI here: always false.
    bool getConnectedStatusViaMIDIBy(const QString &id) const override;

    // The instrument store: the facade's "Instruments.ini"; null without a
    // facade.
    static DataModelProperty *instrumentsInstance();
    // One value of a section as text, or as a 32-bit number (0 for a missing
    // key or a text that is not a decimal number).
    static QString instInfoGetText(const QString &group, const QString &key);
    static quint32 instInfoGetValue(const QString &group, const QString &key);

    bool isSearchingViaMIDI() const { return m_searchViaMidi; }

private:
    bool m_searchViaMidi = true;
};

// Holds the process's one network facade.
class NetworkInstanceReferencer {
public:
    // Created on the first call with that parent (later parents are ignored);
    // destroyed at process end, deleting its facade if it still has one.
    static NetworkInstanceReferencer *getInstance(QObject *parent);

    // Creates the facade on first use (under the referencer's parent).
    NetworkFacade *getFacade();
    // Deletes the facade; a later getFacade makes a new one.
    void releaseFacade();
    bool hasFacade() const { return m_facade != nullptr; }

    ~NetworkInstanceReferencer();

private:
    explicit NetworkInstanceReferencer(QObject *parent) : m_parent(parent) {}

    QObject *m_parent;
    NetworkFacade *m_facade = nullptr;
};

} // namespace Application

Q_DECLARE_METATYPE(Application::NetworkFacadeStatus)
