#include "network/SocketCommunicator.h"

#include "network/Lib.h"

#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtDebug>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Network {

namespace {

QNetworkProxy noProxy() { return QNetworkProxy(QNetworkProxy::NoProxy); }

// The last estimate sent, kept across installations.
QMutex estimateMutex;
qint64 beforePresentRate = 0;
qint64 beforeRemainingSeconds = 0;

} // namespace

void CommunicatorThread::run()
{
    const quint64 job = m_communicator->currentJob();
    m_communicator->sendRequest();
    // The end reaches the owner's thread after every signal of the job.
    QMetaObject::invokeMethod(
        m_communicator, [c = m_communicator, job] { c->jobEnded(job); }, Qt::QueuedConnection);
}

// One connection to the instrument. The whole exchange has one deadline,
// the job's time-out, so a peer that trickles bytes cannot hold it longer;
// every wait is cut into short slices that look at the running flag, so a
// stopped job leaves the socket (and the caller's data) within one slice.
struct SocketCommunicator::Exchange {
    static constexpr int SliceMs = 20;

    QTcpSocket &socket;
    const std::atomic<bool> &running;
    int timeout;
    QDeadlineTimer deadline;

    Exchange(QTcpSocket &s, const std::atomic<bool> &flag, int ms)
        : socket(s), running(flag), timeout(ms), deadline(ms)
    {
    }

    bool stopped() const { return !running.load(); }
    // Starts a new deadline for what follows (the installation's phases).
    void restart(int ms) { deadline = QDeadlineTimer(ms); }
    static int slice(const QDeadlineTimer &until)
    {
        return int(std::clamp<qint64>(until.remainingTime(), 1, SliceMs));
    }

    bool connect(const QHostAddress &address, quint16 port)
    {
        socket.setProxy(noProxy());
        socket.connectToHost(address.toString(), port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        while (socket.state() != QAbstractSocket::ConnectedState) {
            if (stopped() || deadline.hasExpired() || socket.state() == QAbstractSocket::UnconnectedState)
                return false;
            socket.waitForConnected(slice(deadline));
        }
        return true;
    }

    bool write(const QByteArray &bytes)
    {
        if (socket.write(bytes) != bytes.size()) return false;
        while (socket.bytesToWrite() > 0) {
            if (stopped() || deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
                return false;
            socket.waitForBytesWritten(slice(deadline));
        }
        socket.flush();
        return true;
    }

    // Waits until `count` bytes are available, at most until `until`.
    bool need(qint64 count, const QDeadlineTimer &until)
    {
        while (socket.bytesAvailable() < count) {
            if (stopped() || until.hasExpired()) return false;
            if (!socket.waitForReadyRead(slice(until)) && socket.state() != QAbstractSocket::ConnectedState)
                return socket.bytesAvailable() >= count;
        }
        return true;
    }
    bool need(qint64 count) { return need(count, deadline); }

    bool disconnect()
    {
        socket.disconnectFromHost();
        while (socket.state() != QAbstractSocket::UnconnectedState) {
            if (stopped() || deadline.hasExpired()) return false;
            socket.waitForDisconnected(slice(deadline));
        }
        return true;
    }

    // A stopped exchange resets its connection: what the system still holds
    // for the instrument is dropped and the instrument learns at once that
    // nothing more comes. Closed the ordinary way, the instrument would read
    // the rest of a stopped transfer and wait for its end, and miss the
    // next request meanwhile (the search before the next sending).
    ~Exchange()
    {
        if (stopped()) reset();
    }

    void reset()
    {
#ifdef Q_OS_UNIX
        const qintptr descriptor = socket.socketDescriptor();
        if (descriptor != -1) {
            const linger now{1, 0};
            ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
#endif
        socket.abort();
    }
};

namespace {

// Worded as the socket's own error texts are, without a closing period: the
// screens put the text into a sentence of their own.
QString invalidReplyText() { return SocketCommunicator::tr("The instrument's reply is not valid"); }
// The instrument's failure code in place of the information asked for.
QString refusedInformationText(quint32 result)
{
    return SocketCommunicator::tr("The instrument could not give its information (%1)")
        .arg(QString::asprintf("%#10.8x", result));
}
QString doneTooEarlyText()
{
    return SocketCommunicator::tr("The instrument reported the installation done before it had all the data");
}

// 0x8002FFFF is the link's own word for "no status yet": a reply that
// carries it has given no result.
bool isResult(quint32 value) { return value != KTCP_UNSET; }

// A reply header that belongs to this request and announces at least the
// body the reader will take.
bool replyHeaderFits(const ProtocolHeader &header, KTCPCommand command, quint64 body)
{
    return header.getVersion() == PROTOCOL_VERSION_1 && header.getType() == PROTOCOL_TYPE_REPLY
        && header.getProtocol() == PROTOCOL_ID_KTCP && header.getCommand() == command && header.getDataSize() >= body;
}

ProtocolHeader readHeader(QTcpSocket &socket)
{
    const QByteArray bytes = socket.read(ProtocolHeader::Size);
    QDataStream stream(bytes);
    prepareStream(stream);
    ProtocolHeader header;
    header.readData(stream);
    return header;
}

quint32 readWord(QTcpSocket &socket)
{
    const QByteArray bytes = socket.read(4);
    QDataStream stream(bytes);
    prepareStream(stream);
    quint32 value = 0;
    stream >> value;
    return value;
}

} // namespace

// ---------------------------------------------------------------------------

SocketCommunicator::SocketCommunicator(QObject *parent) : SocketCommunicator(PROTOCOL_COMMAND_NONE, parent) {}

SocketCommunicator::SocketCommunicator(ProtocolCommand command, QObject *parent)
    : QObject(parent), m_command(command), m_thread(this, this)
{
    qRegisterMetaType<Network::KTCPStatus>("Network::KTCPStatus");
    qRegisterMetaType<Network::InstrumentInformationBuffer>("Network::InstrumentInformationBuffer");
    qRegisterMetaType<QHostAddress>("QHostAddress");
}

SocketCommunicator::~SocketCommunicator()
{
    quitRequest();
    m_thread.wait();
}

ProtocolCommand SocketCommunicator::protocolCommand() const
{
    QMutexLocker lock(&m_mutex);
    return m_command;
}

void SocketCommunicator::setProtocolCommand(quint32 command)
{
    QMutexLocker lock(&m_mutex);
    if (isValid(ProtocolCommand(command))) m_command = ProtocolCommand(command);
}

KTCPFormatTarget SocketCommunicator::formatTarget() const
{
    QMutexLocker lock(&m_mutex);
    return m_formatTarget;
}

void SocketCommunicator::setFormatTarget(quint32 target)
{
    QMutexLocker lock(&m_mutex);
    if (isValid(KTCPFormatTarget(target)) || target == KTCP_FORMAT_TARGET_UNSET) m_formatTarget = KTCPFormatTarget(target);
}

QList<QHostAddress> SocketCommunicator::hostAddressList() const
{
    QMutexLocker lock(&m_mutex);
    return m_hostAddressList;
}

void SocketCommunicator::setHostAddressList(const QList<QHostAddress> &list)
{
    QMutexLocker lock(&m_mutex);
    m_hostAddressList = list;
}

QHostAddress SocketCommunicator::hostAddress() const
{
    QMutexLocker lock(&m_mutex);
    return m_hostAddress;
}

void SocketCommunicator::setHostAddress(const QHostAddress &address)
{
    QMutexLocker lock(&m_mutex);
    m_hostAddress = address;
}

quint16 SocketCommunicator::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

void SocketCommunicator::setPort(quint16 port)
{
    QMutexLocker lock(&m_mutex);
    m_port = port;
}

QDataStream *SocketCommunicator::getStream() const
{
    QMutexLocker lock(&m_mutex);
    return m_stream;
}

void SocketCommunicator::setDataStream(QDataStream *stream)
{
    QMutexLocker lock(&m_mutex);
    m_stream = stream;
}

quint32 SocketCommunicator::getDataSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_dataSize;
}

void SocketCommunicator::setDataSize(quint32 size)
{
    QMutexLocker lock(&m_mutex);
    m_dataSize = size;
}

LinkSettings SocketCommunicator::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void SocketCommunicator::setSettings(const LinkSettings &settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

void SocketCommunicator::setConnectionSource(ConnectionSource source)
{
    QMutexLocker lock(&m_mutex);
    m_connections = std::move(source);
}

void SocketCommunicator::setRunsOnCallingThread(bool onCallingThread)
{
    QMutexLocker lock(&m_mutex);
    m_onCallingThread = onCallingThread;
}

KTCPStatus SocketCommunicator::status() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

void SocketCommunicator::setStatus(KTCPStatus status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

bool SocketCommunicator::isError() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

bool SocketCommunicator::request()
{
    QMutexLocker lock(&m_mutex);
    if (m_thread.isRunning()) return false;
    m_error = false;
    ++m_job;
    // A change of mode or a format that fails reports no instrument status,
    // never the one an earlier job left behind.
    if (m_command == PROTOCOL_COMMAND_KTCP_CHANGE_MODE || m_command == PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT)
        m_status = KTCP_UNSET;
    m_running = true;
    if (m_onCallingThread) {
        // The lock is this thread's own, and recursive: the job's members
        // and its signals' receivers here take it again.
        sendRequest();
        jobEnded(m_job);
        return true;
    }
    m_thread.start(QThread::InheritPriority);
    return true;
}

bool SocketCommunicator::request(const QHostAddress &address, quint16 port)
{
    QMutexLocker lock(&m_mutex);
    if (m_thread.isRunning()) return false;
    setHostAddress(address);
    setPort(port);
    return request();
}

bool SocketCommunicator::request(const QHostAddress &address, quint16 port, QDataStream *stream, quint32 size)
{
    QMutexLocker lock(&m_mutex);
    if (m_thread.isRunning()) return false;
    setDataStream(stream);
    setDataSize(size);
    return request(address, port);
}

void SocketCommunicator::quitRequest()
{
    {
        const std::lock_guard<std::mutex> lock(m_stopMutex);
        m_running = false;
    }
    m_stopped.notify_all();
}

bool SocketCommunicator::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return !m_running.load(); });
}

void SocketCommunicator::reportCommunicationError(int code, const QString &text)
{
    // A stopped job reports nothing.
    if (!m_running.load()) return;
    {
        QMutexLocker lock(&m_mutex);
        if (m_error) return;
        m_error = true;
    }
    emit communicationError(code, text);
}

void SocketCommunicator::reportInvalidParameter()
{
    if (!m_running.load()) return;
    {
        QMutexLocker lock(&m_mutex);
        if (m_error) return;
        m_error = true;
        m_status = KTCP_ERROR_INVALID_PARAMETER;
    }
    emit response(KTCP_ERROR_INVALID_PARAMETER);
}

quint64 SocketCommunicator::currentJob() const
{
    QMutexLocker lock(&m_mutex);
    return m_job;
}

void SocketCommunicator::jobEnded(quint64 job)
{
    {
        QMutexLocker lock(&m_mutex);
        // A later job has started since: its own end will follow.
        if (job != m_job) return;
    }
    m_thread.wait();
    {
        QMutexLocker lock(&m_mutex);
        m_error = false;
        m_running = false;
    }
    emit finishedNotify();
}

// ---------------------------------------------------------------------------

void SocketCommunicator::sendRequest()
{
    switch (protocolCommand()) {
    case PROTOCOL_COMMAND_KSDP_DISCOVER_SERVICE: discover(); break;
    case PROTOCOL_COMMAND_KTCP_CHANGE_MODE: changeMode(); break;
    case PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT: formatInstrument(); break;
    case PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA: installation(); break;
    case PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION: instrumentInformation(); break;
    default: break;
    }
    m_running = false;
}

void SocketCommunicator::discover()
{
    const LinkSettings s = settings();
    QUdpSocket socket;
    socket.setProxy(noProxy());
    const quint16 localPort = quint16(int(s.discoveryPort) + s.discoveryPortPlus);
    if (!socket.bind(QHostAddress::AnyIPv4, localPort, QAbstractSocket::ShareAddress)) {
        emit socketBindingError();
    } else {
        const QByteArray datagram = discoverRequest();
        const quint16 target = port();
        for (const QHostAddress &address : hostAddressList())
            if (socket.writeDatagram(datagram, address, target) != datagram.size())
                qCritical().noquote() << "discovery:" << socket.errorString();
    }
    // Replies are collected until the owner stops the search.
    while (m_running.load()) {
        if (socket.state() != QAbstractSocket::BoundState) {
            // Nothing to collect: the search waits for its stop.
            pause(60000);
            continue;
        }
        if (!socket.waitForReadyRead(20)) continue;
        while (socket.hasPendingDatagrams() && m_running.load()) {
            QByteArray bytes(int(std::max<qint64>(0, socket.pendingDatagramSize())), Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            const qint64 got = socket.readDatagram(bytes.data(), bytes.size(), &sender, &senderPort);
            if (got < 0) break;
            bytes.truncate(int(got));
            emit receivedHostName(bytes, sender, senderPort);
        }
    }
}

bool SocketCommunicator::open(Exchange &x)
{
    ConnectionSource source;
    {
        QMutexLocker lock(&m_mutex);
        source = m_connections;
    }
    if (!source) return x.connect(hostAddress(), port());
    const qintptr descriptor = source();
    if (descriptor < 0) return false;
    x.socket.setProxy(noProxy());
    if (!x.socket.setSocketDescriptor(descriptor)) {
#ifdef Q_OS_UNIX
        ::close(int(descriptor));
#endif
        return false;
    }
    return x.socket.state() == QAbstractSocket::ConnectedState;
}

void SocketCommunicator::changeMode()
{
    QTcpSocket socket;
    Exchange x(socket, m_running, settings().exchangeTimeoutMs);
    const auto fail = [&] { reportCommunicationError(socket.error(), socket.errorString()); };
    if (!open(x)) return fail();
    if (!x.write(changeModeRequest())) return fail();
    if (!x.need(ProtocolHeader::Size)) return fail();
    const ProtocolHeader header = readHeader(socket);
    if (!replyHeaderFits(header, KTCP_CHANGE_MODE, 4))
        return reportCommunicationError(InvalidReplyError, invalidReplyText());
    if (!x.need(4)) return fail();
    const quint32 result = readWord(socket);
    if (!isResult(result)) return reportCommunicationError(InvalidReplyError, invalidReplyText());
    if (!x.disconnect()) return fail();
    setStatus(KTCPStatus(result));
}

void SocketCommunicator::instrumentInformation()
{
    QTcpSocket socket;
    Exchange x(socket, m_running, settings().exchangeTimeoutMs);
    const auto fail = [&] { reportCommunicationError(socket.error(), socket.errorString()); };
    const auto invalid = [&] {
        reportCommunicationError(InvalidReplyError, invalidReplyText());
    };
    if (!open(x)) return fail();
    if (!x.write(instrumentInformationRequest())) return fail();
    if (!x.need(ProtocolHeader::Size)) return fail();
    const ProtocolHeader header = readHeader(socket);
    // The result word comes first: an instrument that cannot give its
    // information may send it alone.
    if (!replyHeaderFits(header, KTCP_INSTRUMENT_INFORMATION, 4)) return invalid();
    if (!x.need(4)) return fail();
    ResponseInstrumentInformation reply;
    reply.setResult(readWord(socket));
    // Only success carries the instrument's record; a failure code is its
    // refusal, and any other word tells nothing (no status yet, or a word
    // that means nothing here).
    if (reply.getResult() != KTCP_SUCCESS) {
        if (isResult(reply.getResult()) && (reply.getResult() & KTCP_ERROR))
            return reportCommunicationError(RefusedReplyError, refusedInformationText(reply.getResult()));
        return invalid();
    }
    if (header.getDataSize() < 8) return invalid();
    if (!x.need(4)) return fail();
    const quint32 nameLength = readWord(socket);
    reply.setFileNameLength(nameLength);
    if (nameLength > MaxReplyFileName
        || header.getDataSize() < quint64(8) + nameLength + 4 + InstrumentInformationBuffer::Size)
        return invalid();
    if (!x.need(nameLength)) return fail();
    const QByteArray name = socket.read(nameLength);
    reply.setFileName(reinterpret_cast<const signed char *>(name.constData()), nameLength);
    if (!x.need(4)) return fail();
    reply.setFileSize(readWord(socket));
    if (!x.need(InstrumentInformationBuffer::Size)) return fail();
    const QByteArray recordBytes = socket.read(InstrumentInformationBuffer::Size);
    QDataStream stream(recordBytes);
    prepareStream(stream);
    InstrumentInformationBuffer record;
    record.readData(stream);
    // A record of a model the program does not know ends the job silently.
    if (!Lib::normalizeInstrumentInformationBuffer(record)) return;
    if (!x.disconnect()) return fail();
    emit information(record);
}

bool SocketCommunicator::pollFormatProgress(KTCPFormatTarget target, quint32 &formatResult, quint32 &progress)
{
    QTcpSocket socket;
    Exchange x(socket, m_running, settings().exchangeTimeoutMs);
    if (!open(x) || !x.write(formatRequest(KTCP_GET_FORMAT_PROGRESS, target))
        || !x.need(ProtocolHeader::Size))
        return false;
    const ProtocolHeader header = readHeader(socket);
    if (!replyHeaderFits(header, KTCP_GET_FORMAT_PROGRESS, 12) || !x.need(12)) return false;
    const quint32 result = readWord(socket);
    const quint32 reported = readWord(socket);
    const quint32 ratio = readWord(socket);
    // A reply that carries "no status yet" in either word has told nothing:
    // a failed poll, not the format's result.
    if (!isResult(result) || !isResult(reported)) return false;
    formatResult = reported;
    progress = ratio;
    if (!x.disconnect()) return false;
    emit responseGetFormatProgress(KTCPStatus(result), formatResult, ratio);
    // An instrument that answers the poll with an error has given up the
    // work, whatever its progress field says: the error is the format's
    // result, or the polling would go on for ever.
    if (result & KTCP_ERROR) formatResult = result;
    return true;
}

void SocketCommunicator::formatInstrument()
{
    const LinkSettings s = settings();
    const KTCPFormatTarget target = formatTarget();
    quint32 result = 0;
    {
        QTcpSocket socket;
        Exchange x(socket, m_running, s.exchangeTimeoutMs);
        const auto fail = [&] { reportCommunicationError(socket.error(), socket.errorString()); };
        if (!open(x)) return fail();
        if (!x.write(formatRequest(KTCP_FORMAT_INSTRUMENT, target))) return fail();
        if (!x.need(ProtocolHeader::Size)) return fail();
        const ProtocolHeader header = readHeader(socket);
        if (!replyHeaderFits(header, KTCP_FORMAT_INSTRUMENT, 4))
            return reportCommunicationError(InvalidReplyError, invalidReplyText());
        if (!x.need(4)) return fail();
        result = readWord(socket);
        if (!isResult(result)) return reportCommunicationError(InvalidReplyError, invalidReplyText());
        if (!x.disconnect()) return fail();
    }
    if (result == KTCP_SUCCESS) {
        // Poll until the instrument reports the work ended; a failed poll is
        // tried again, and too many failures in a row end the job, as does a
        // progress that stands still for the limit (a failed poll is no
        // progress).
        int failures = 0;
        QElapsedTimer sincePoll;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        // Progress is a rise of the percentage done: a ratio that falls, or
        // goes back and forth, has not moved the work on.
        bool answered = false;
        quint32 highest = 0;
        bool first = true;
        quint32 formatResult = KTCP_FORMAT_IN_PROGRESS;
        while (m_running.load() && formatResult == KTCP_FORMAT_IN_PROGRESS) {
            if (sinceProgress.elapsed() >= s.noProgressLimitMs) {
                reportCommunicationError(kNoProgressError, noProgressText(s.noProgressLimitMs));
                return;
            }
            if (!first) {
                const qint64 wait = s.pollIntervalMs - sincePoll.elapsed();
                if (wait > 0) {
                    pause(int(wait));
                    continue;
                }
            }
            first = false;
            sincePoll.start();
            quint32 ratio = 0;
            if (pollFormatProgress(target, formatResult, ratio)) {
                failures = 0;
                if (!answered || ratio > highest) {
                    answered = true;
                    highest = ratio;
                    sinceProgress.start();
                }
            } else {
                formatResult = KTCP_FORMAT_IN_PROGRESS;
                if (++failures > s.pollRetryLimit) {
                    reportCommunicationError(QAbstractSocket::UnknownSocketError,
                                             tr("The instrument does not report the progress of formatting"));
                    return;
                }
            }
        }
        result = formatResult;
    }
    setStatus(KTCPStatus(result));
}

void SocketCommunicator::installation()
{
    // Without data, or more than the request's 32-bit size can announce.
    if (!getStream() || getDataSize() > 0xFFFFFFFFu - 9) return reportInvalidParameter();
    const LinkSettings s = settings();
    QTcpSocket socket;
    Exchange x(socket, m_running, s.installTimeoutMs);
    const auto fail = [&] { reportCommunicationError(socket.error(), socket.errorString()); };
    if (!open(x)) return fail();
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!x.write(packInstallRequestHead(getDataSize()))) return fail();
    bool early = false;
    if (!stream(socket, x, early)) return;
    if (!x.need(ProtocolHeader::Size + 4, QDeadlineTimer(s.installReplyTimeoutMs))) return fail();
    const ProtocolHeader header = readHeader(socket);
    if (!replyHeaderFits(header, KTCP_PACK_INSTALL_DATA, 4))
        return reportCommunicationError(InvalidReplyError, invalidReplyText());
    const quint32 result = readWord(socket);
    if (!isResult(result)) return reportCommunicationError(InvalidReplyError, invalidReplyText());
    if (early) {
        // The verdict came before all the data: what is still on its way
        // is dropped with the connection, not waited on (the instrument
        // no longer reads it) nor left for it to read. A refusal stands;
        // success for data that never left here cannot be true.
        x.reset();
        if (result == KTCP_SUCCESS) return reportCommunicationError(InvalidReplyError, doneTooEarlyText());
        emit response(KTCPStatus(result));
        return;
    }
    x.restart(s.installTimeoutMs);
    if (!x.disconnect()) {
        if (x.stopped()) return;
        emit communicationError(socket.error(), socket.errorString());
    }
    emit response(KTCPStatus(result));
}

bool SocketCommunicator::stream(QTcpSocket &socket, Exchange &x, bool &early)
{
    early = false;
    const LinkSettings s = settings();
    QDataStream *source = getStream();
    const qint64 total = getDataSize();
    const qint64 chunk = std::max<qint64>(1, s.installChunkSize);
    QByteArray buffer(int(std::min<qint64>(chunk, std::max<qint64>(total, 1))), Qt::Uninitialized);
    QElapsedTimer start;
    start.start();
    qint64 sent = 0;
    while (sent < total) {
        if (!m_running.load()) return false;
        const int want = int(std::min<qint64>(buffer.size(), total - sent));
        const int got = source->readRawData(buffer.data(), want);
        if (got <= 0) {
            QMutexLocker lock(&m_mutex);
            m_error = true;
            return false;
        }
        const auto failWrite = [&] {
            reportCommunicationError(socket.error(), socket.errorString());
            return false;
        };
        // An instrument that went away is reported as such, not as the
        // refused write to a closed socket that would follow.
        if (socket.state() != QAbstractSocket::ConnectedState) return failWrite();
        if (socket.write(buffer.constData(), got) != got) return failWrite();
        // The chunk must be gone within the installation's time-out; it is
        // waited for in periods of the chunk-write wait, each in slices
        // that see a stop.
        const QDeadlineTimer stuck(x.timeout);
        for (;;) {
            const QDeadlineTimer period(s.chunkWriteWaitMs);
            while (socket.bytesToWrite() > 0 && !period.hasExpired() && !stuck.hasExpired()
                   && socket.state() == QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
                if (x.stopped()) return false;
                socket.waitForBytesWritten(Exchange::slice(period));
            }
            if (x.stopped()) return false;
            if (socket.bytesAvailable() > 0) { // the instrument answered early
                early = true;
                return true;
            }
            if (socket.bytesToWrite() == 0) break;
            if (stuck.hasExpired() || socket.state() != QAbstractSocket::ConnectedState) return failWrite();
        }
        sent += got;
        emit installProgress(sent, total);
        socket.flush();

        const qint64 elapsedMs = start.elapsed();
        const qint64 percent = sent * 100 / total;
        if (percent == 0) continue;
        const qint64 remaining = (elapsedMs / percent) * (100 - percent) / 1000 + 1;
        QMutexLocker lock(&estimateMutex);
        if (percent != beforePresentRate || remaining != beforeRemainingSeconds) {
            const qint64 value = percent == 100 ? 0 : remaining;
            beforeRemainingSeconds = value;
            beforePresentRate = percent;
            lock.unlock();
            emit installRemainingSeconds(elapsedMs / 1000, value, percent);
        }
    }
    return true;
}

} // namespace Network
