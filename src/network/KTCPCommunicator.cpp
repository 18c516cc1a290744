#include "network/KTCPCommunicator.h"

#include <QCoreApplication>
#include <QEvent>

namespace Network {

KTCPCommunicator::KTCPCommunicator(QObject *parent) : QObject(parent) {}

KTCPCommunicator::~KTCPCommunicator()
{
    disconnectingSlot();
}

void KTCPCommunicator::disconnectingSlot()
{
    disconnect(&m_socket, nullptr, this, nullptr);
}

void KTCPCommunicator::connectingSlot()
{
    disconnectingSlot();
    connect(&m_socket, &SocketCommunicator::information, this,
            [this](const InstrumentInformationBuffer &buffer) { emit emitInformation(buffer, m_hostAddress); });
    connect(&m_socket, &SocketCommunicator::responseGetFormatProgress, this,
            &KTCPCommunicator::emitResponseGetFormatProgress);
    connect(&m_socket, &SocketCommunicator::communicationError, this, [this](int error, const QString &message) {
        emit emitCommunicationError(error, message);
        emit emitResponse(KTCP_ERROR_COMMUNICATION);
    });
    connect(&m_socket, &SocketCommunicator::response, this, &KTCPCommunicator::emitResponse);
    connect(&m_socket, &SocketCommunicator::installProgress, this, &KTCPCommunicator::emitInstallProgress);
    connect(&m_socket, &SocketCommunicator::installRemainingSeconds, this,
            &KTCPCommunicator::emitInstallRemainingSeconds);
    connect(&m_socket, &SocketCommunicator::finishedNotify, this, &KTCPCommunicator::finishedObserve);
}

bool KTCPCommunicator::start(ProtocolCommand command, const QHostAddress &address)
{
    if (m_socket.isBusy()) return false;
    m_hostAddress = address;
    connectingSlot();
    m_socket.setProtocolCommand(command);
    if (!m_socket.request(address, m_socket.settings().commandPort, m_stream, m_dataSize)) {
        disconnectingSlot();
        return false;
    }
    return true;
}

bool KTCPCommunicator::changeMode(const QHostAddress &address)
{
    return start(PROTOCOL_COMMAND_KTCP_CHANGE_MODE, address);
}

bool KTCPCommunicator::formatInstrument(const QHostAddress &address, KTCPFormatTarget target)
{
    if (m_socket.isBusy()) return false;
    m_socket.setFormatTarget(target);
    return start(PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT, address);
}

bool KTCPCommunicator::instrumentInformation(const QHostAddress &address)
{
    return start(PROTOCOL_COMMAND_KTCP_INSTRUMENT_INFORMATION, address);
}

bool KTCPCommunicator::installation(const QHostAddress &address, QDataStream *stream, quint32 size)
{
    if (m_socket.isBusy()) return false;
    m_stream = stream;
    m_dataSize = size;
    return start(PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA, address);
}

void KTCPCommunicator::quitRequest()
{
    m_socket.quitRequest();
    disconnectingSlot();
    // Every wait of a job looks at the stop within a few milliseconds: once
    // the thread has ended, nothing reads the caller's data any more.
    m_socket.wait();
    // What the stopped job had already sent on its way is dropped with it.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(&m_socket, QEvent::MetaCall);
}

void KTCPCommunicator::finishedObserve()
{
    const KTCPStatus status = m_socket.status();
    const ProtocolCommand command = m_socket.protocolCommand();
    if (command == PROTOCOL_COMMAND_KTCP_FORMAT_INSTRUMENT) emit emitResponseFormatInstrument(status);
    if (command == PROTOCOL_COMMAND_KTCP_CHANGE_MODE) emit emitResponseChangeMode(status);
    emit emitFinishedObserve();
    emit emitFinishedJob(command);
}

} // namespace Network
