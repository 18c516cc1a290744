#pragma once
// Sends one KTCP command at a time to one instrument and tells its owner,
// in the owner's thread, what came of it.

#include "network/SocketCommunicator.h"

#include <QObject>

namespace Network {

class KTCPCommunicator : public QObject {
    Q_OBJECT
public:
    explicit KTCPCommunicator(QObject *parent = nullptr);
    ~KTCPCommunicator() override;

    void setSettings(const LinkSettings &settings) { m_socket.setSettings(settings); }
    QHostAddress getHostAddress() const { return m_hostAddress; }
    void setHostAddress(const QHostAddress &address) { m_hostAddress = address; }
    QDataStream *getDataStream() const { return m_stream; }
    void setDataStream(QDataStream *stream) { m_stream = stream; }
    quint32 getDataSize() const { return m_dataSize; }
    void setDataSize(quint32 size) { m_dataSize = size; }
    void setProtocolCommand(quint32 command) { m_socket.setProtocolCommand(command); }
    // True while a job's thread has not ended.
    bool isBusy() const { return m_socket.isBusy(); }

    // Each starts one job; false when the previous one has not ended.
    bool changeMode(const QHostAddress &address);
    bool formatInstrument(const QHostAddress &address, KTCPFormatTarget target);
    bool instrumentInformation(const QHostAddress &address);
    bool installation(const QHostAddress &address, QDataStream *stream, quint32 size);
    // Stops the running job and returns once its thread has left the
    // socket and the data stream; nothing more of it arrives.
    void quitRequest();
    // Waits for a stopped job's thread to end.
    bool wait(unsigned long ms = ULONG_MAX) { return m_socket.wait(ms); }

signals:
    void emitInformation(const Network::InstrumentInformationBuffer &buffer, const QHostAddress &hostAddress);
    void emitResponseChangeMode(Network::KTCPStatus status);
    void emitResponseFormatInstrument(Network::KTCPStatus status);
    void emitResponseGetFormatProgress(Network::KTCPStatus status, quint32 formatResult, quint32 formatRatio);
    void emitCommunicationError(int error, QString message);
    void emitResponse(Network::KTCPStatus status);
    void emitInstallProgress(qint64 bytesTransmitted, qint64 bytesTotal);
    void emitInstallRemainingSeconds(qint64 elapsedTime, qint64 remainingSeconds, qint64 presentRate);
    void emitFinishedObserve();
    // After emitFinishedObserve, with the command of the job that ended (a
    // receiver connected meanwhile to the next job can tell the two apart).
    void emitFinishedJob(Network::ProtocolCommand command);

private:
    bool start(ProtocolCommand command, const QHostAddress &address);
    void connectingSlot();
    void disconnectingSlot();
    void finishedObserve();

    SocketCommunicator m_socket;
    QHostAddress m_hostAddress;
    QDataStream *m_stream = nullptr;
    quint32 m_dataSize = 0;
};

} // namespace Network
