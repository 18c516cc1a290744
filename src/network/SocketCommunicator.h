#pragma once
// Does the network work of the instrument link, one job at a time on a
// worker thread of its own: a discovery broadcast whose replies it passes on
// until stopped, or one command exchange with one instrument. Results reach
// the owner by signals, queued to the owner's thread.

#include "network/InstrumentInformationBuffer.h"
#include "network/LinkSettings.h"
#include "network/ProtocolMessages.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QRecursiveMutex>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QDataStream;
class QTcpSocket;

namespace Network {

class SocketCommunicator;

// Runs the jobs of one communicator.
class CommunicatorThread : public QThread {
    Q_OBJECT
public:
    CommunicatorThread(SocketCommunicator *communicator, QObject *parent) : QThread(parent), m_communicator(communicator) {}

protected:
    void run() override;

private:
    SocketCommunicator *m_communicator;
};

class SocketCommunicator : public QObject {
    Q_OBJECT
public:
    // The reply that does not check out: the code sent with
    // communicationError (beside Qt's socket error codes).
    static constexpr int InvalidReplyError = 1000;
    // The instrument answered with a failure code in place of what was
    // asked (its code is in the text).
    static constexpr int RefusedReplyError = 1002;
    // Longest file name an information reply may announce.
    static constexpr quint32 MaxReplyFileName = 4096;

    explicit SocketCommunicator(QObject *parent = nullptr);
    SocketCommunicator(ProtocolCommand command, QObject *parent = nullptr);
    // Stops a running job and waits for it to end.
    ~SocketCommunicator() override;

    ProtocolCommand protocolCommand() const;
    // Ignores a value that is no job.
    void setProtocolCommand(quint32 command);
    KTCPFormatTarget formatTarget() const;
    void setFormatTarget(quint32 target);
    QList<QHostAddress> hostAddressList() const;
    void setHostAddressList(const QList<QHostAddress> &list);
    QHostAddress hostAddress() const;
    void setHostAddress(const QHostAddress &address);
    quint16 port() const;
    void setPort(quint16 port);
    QDataStream *getStream() const;
    void setDataStream(QDataStream *stream);
    quint32 getDataSize() const;
    void setDataSize(quint32 size);
    LinkSettings settings() const;
    void setSettings(const LinkSettings &settings);
    KTCPStatus status() const;

    // Where a job's connections come from, for a caller that plays the
    // instrument itself (the fuzz target): the source gives each connection
    // the job makes as the descriptor of a connected stream socket, which
    // the job then owns, or -1 for a connection that fails. By default, and
    // for an empty source, a job connects to its address.
    using ConnectionSource = std::function<qintptr()>;
    void setConnectionSource(ConnectionSource source);
    // A job then runs within request(), on the calling thread: its signals
    // are emitted there directly, finishedNotify last, and request()
    // returns once it has ended. By default a job runs on the worker thread.
    void setRunsOnCallingThread(bool onCallingThread);

    bool isRunning() const { return m_running.load(); }
    bool isError() const;
    // True while the worker thread has not ended.
    bool isBusy() const { return m_thread.isRunning(); }

    // Starts the job on the worker thread; refused (false) while one runs.
    bool request();
    bool request(const QHostAddress &address, quint16 port);
    bool request(const QHostAddress &address, quint16 port, QDataStream *stream, quint32 size);
    // Asks the running job to stop; every wait of a job sees it within a
    // few milliseconds (wait() then returns). Nothing while no job runs.
    void quitRequest();
    // Waits for the worker thread to end.
    bool wait(unsigned long ms = ULONG_MAX) { return m_thread.wait(ms); }

signals:
    void socketBindingError();
    void receivedHostName(const QByteArray &datagram, const QHostAddress &senderAddress, quint16 senderPort);
    void information(const Network::InstrumentInformationBuffer &buffer);
    void responseGetFormatProgress(Network::KTCPStatus status, quint32 formatResult, quint32 formatRatio);
    void installProgress(qint64 bytesTransmitted, qint64 bytesTotal);
    void installRemainingSeconds(qint64 elapsedTime, qint64 remainingSeconds, qint64 presentRate);
    void communicationError(int error, QString message);
    void response(Network::KTCPStatus status);
    void finishedNotify();

private:
    friend class CommunicatorThread;
    struct Exchange;

    // The job, on the worker thread.
    void sendRequest();
    void discover();
    void changeMode();
    void instrumentInformation();
    void formatInstrument();
    // One poll: the format's result and the instrument's progress ratio.
    bool pollFormatProgress(KTCPFormatTarget target, quint32 &formatResult, quint32 &ratio);
    void installation();
    // Sends the data; `early` when the instrument answered before all of
    // them had gone.
    bool stream(QTcpSocket &socket, Exchange &exchange, bool &early);
    // Waits until the job is stopped or `ms` have passed; false when it was
    // stopped.
    bool pause(int ms);
    // Connects the exchange's socket, or takes the source's connection.
    bool open(Exchange &exchange);
    quint64 currentJob() const;
    void jobEnded(quint64 job);

    void setStatus(KTCPStatus status);
    // The first failure of a job is reported; later ones are not.
    void reportCommunicationError(int code, const QString &text);
    void reportInvalidParameter();

    mutable QRecursiveMutex m_mutex;
    ProtocolCommand m_command = PROTOCOL_COMMAND_NONE;
    KTCPFormatTarget m_formatTarget = KTCP_FORMAT_TARGET_UNSET;
    QList<QHostAddress> m_hostAddressList;
    QHostAddress m_hostAddress;
    quint16 m_port = 0;
    QDataStream *m_stream = nullptr;
    quint32 m_dataSize = 0;
    LinkSettings m_settings;
    bool m_error = false;
    KTCPStatus m_status = KTCP_UNSET;
    quint64 m_job = 0; // counts the jobs started
    std::atomic<bool> m_running{false};
    // A stop wakes the job's pauses.
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    ConnectionSource m_connections;
    bool m_onCallingThread = false;
    CommunicatorThread m_thread;
};

} // namespace Network
