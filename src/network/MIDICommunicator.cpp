#include "network/MIDICommunicator.h"

#include "model-specs/ModelSpec.h"
#include "network/Lib.h"
#include "network/ProtocolMessages.h"

#include <QByteArray>
#include <QDataStream>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace Network {

const MIDIBytes MIDIIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
const MIDIBytes MIDIInstrumentInfoRequest = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x47, 0xF7};
const MIDIBytesSpec MIDIIdentityReplySpec = {
    {0xF0, 0xFF}, {0x7E, 0xFF}, {0x7F, 0xFF}, {0x06, 0xFF}, {0x02, 0xFF}, {0x43, 0xFF}, // identity reply, maker 43
    {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00},             // family, member, version 1
    {0x00, 0xFF}, {0x00, 0xFF}, {0x01, 0xFF}, {0xF7, 0xFF},
};
const MIDIBytesSpec MIDIInstrumentInformationHeaderSpec = {
    {0xF0, 0xFF}, {0x43, 0xFF}, {0x73, 0xFF}, {0x01, 0xFF}, {0x33, 0xFF}, {0x48, 0xFF},
};

bool matchesSpec(const MIDIBytes &message, const MIDIBytesSpec &pattern)
{
    if (message.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if ((message[i] & pattern[i].mask) != pattern[i].value) return false;
    return true;
}

// ---------------------------------------------------------------------------

MIDIRequestReplyWithTimeout::~MIDIRequestReplyWithTimeout() = default;

bool MIDIRequestReplyWithTimeout::requestAndWaitReply(const std::function<bool()> &request, const Checker &checker,
                                                      SoftSynth::IMIDIIn &in, int timeoutMs, MIDIBytes &reply,
                                                      SoftSynth::IMIDIRx *previous)
{
    reply.clear();
    if (!in.registerIMIDIRx(*this)) return false;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end the wait up to 5 % early; the instrument is
    // given the whole time.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_checker = checker;
        m_answered = false;
        m_reply.clear();
        m_wake = &loop;
    }

    const bool sent = request();
    if (sent) {
        bool early = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            early = m_answered; // the reply came while the request was being sent
        }
        if (!early) {
            timer.start(timeoutMs);
            emit signalWaiting(timeoutMs);
            loop.exec();
        }
    }

    // Once the waiter has left the port no message reaches it; the wake-up
    // of a reply that came too late dies with the loop.
    in.unregisterIMIDIRx(*this);
    if (previous) in.registerIMIDIRx(*previous);
    bool answered = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        answered = sent && m_answered;
        if (answered) reply.swap(m_reply);
        m_checker = nullptr;
        m_wake = nullptr;
        m_answered = false;
        m_reply.clear();
    }
    if (answered) emit signalDone();
    return answered;
}

bool MIDIRequestReplyWithTimeout::rx(const MIDIBytes &message)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_checker || m_answered || !m_checker(message)) return true;
    m_reply = message;
    m_answered = true;
    if (m_wake) QMetaObject::invokeMethod(m_wake, "quit", Qt::QueuedConnection);
    return true;
}

// ---------------------------------------------------------------------------

SoftSynth::EmptyMIDIIn &KSDPMIDICommunicator::emptyIn()
{
    static SoftSynth::EmptyMIDIIn port;
    return port;
}

SoftSynth::EmptyMIDIOut &KSDPMIDICommunicator::emptyOut()
{
    static SoftSynth::EmptyMIDIOut port;
    return port;
}

KSDPMIDICommunicator::KSDPMIDICommunicator(QObject *parent)
    : QObject(parent), m_in(&emptyIn()), m_out(&emptyOut()), m_predicate([](const MIDIBytes &) { return false; })
{
    qRegisterMetaType<Network::InstrumentInformationBuffer>("const ::Network::InstrumentInformationBuffer&");
    qRegisterMetaType<Network::KSDPMIDICommunicator::Result>("const ::Network::KSDPMIDICommunicator::Result");
    qRegisterMetaType<Network::KSDPMIDICommunicator::Result>("Network::KSDPMIDICommunicator::Result");
}

// The waiter is the input's receiver only inside a wait, so the ports are
// not touched here: they may be gone already.
KSDPMIDICommunicator::~KSDPMIDICommunicator() = default;

bool KSDPMIDICommunicator::searchInstrument(SoftSynth::IMIDIIn &in, SoftSynth::IMIDIOut &out, Predicate predicate,
                                            SoftSynth::IMIDIRx *previous)
{
    // The waits run the event loop, so a timer can start a search while one
    // runs; that one is left to finish undisturbed.
    if (m_searching) return false;
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_searching);
    m_result = None;
    m_identity.clear();
    const auto restart = [](SoftSynth::IMIDIDevice &port) {
        return port.stop() && (port.isRunning() || port.start());
    };
    if (!restart(in)) {
        processError(MIDIInUnavailable);
        return false;
    }
    if (!restart(out)) {
        processError(MIDIOutUnavailable);
        return false;
    }
    m_in = &in;
    m_out = &out;
    m_previous = previous;
    m_predicate = predicate ? std::move(predicate) : Predicate([](const MIDIBytes &) { return false; });
    if (!doIdentityRequest()) return false;
    return doInstrumentInfoRequest();
}

bool KSDPMIDICommunicator::doRequestReply(const MIDIBytes &message, const MIDIBytesSpec &pattern,
                                          void (KSDPMIDICommunicator::*onReply)(const MIDIBytes &))
{
    SoftSynth::IMIDIOut *out = m_out;
    MIDIBytes reply;
    const bool answered = m_waiter.requestAndWaitReply(
        [out, &message] { return out->rx(message); },
        [&pattern](const MIDIBytes &bytes) { return matchesSpec(bytes, pattern); }, *m_in, m_replyTimeoutMs, reply,
        m_previous);
    if (answered) (this->*onReply)(reply);
    return answered;
}

bool KSDPMIDICommunicator::doIdentityRequest()
{
    if (!doRequestReply(MIDIIdentityRequest, MIDIIdentityReplySpec,
                        &KSDPMIDICommunicator::slotIdentityReplyMIDIInBytes)) {
        processError(IdentityRequestFailed);
        return false;
    }
    return true;
}

bool KSDPMIDICommunicator::doInstrumentInfoRequest()
{
    if (!doRequestReply(MIDIInstrumentInfoRequest, MIDIInstrumentInformationHeaderSpec,
                        &KSDPMIDICommunicator::slotInstrumentInfoReplyMIDIInBytes)) {
        processError(InformationRequestFailed);
        return false;
    }
    // An answer that did not unpack has already been reported.
    return m_result == InformationReceived;
}

void KSDPMIDICommunicator::slotIdentityReplyMIDIInBytes(const MIDIBytes &midiBytes)
{
    if (m_predicate(midiBytes)) {
        m_identity = midiBytes;
        m_result = IdentityAccepted;
        return;
    }
    // A model the program does not know: the information exchange that
    // follows finds no ports and fails without sending anything.
    cleanUpMIDI();
    processError(IdentityRejected);
}

void KSDPMIDICommunicator::slotInstrumentInfoReplyMIDIInBytes(const MIDIBytes &midiBytes)
{
    cleanUpMIDI();
    InstrumentInformationBuffer record;
    if (getInstrumentInformation(midiBytes, record) && isOfIdentifiedModel(m_identity, record)) {
        m_record = record;
        m_result = InformationReceived;
        emit signalDone(m_record);
    } else {
        processError(InformationInvalid);
    }
}

void KSDPMIDICommunicator::slotTimeOutIdentityReply()
{
    cleanUpMIDI();
    processError(IdentityReplyTimeout);
}

void KSDPMIDICommunicator::slotTimeOutInstrumentInfoReply()
{
    cleanUpMIDI();
    processError(InformationReplyTimeout);
}

bool KSDPMIDICommunicator::getInstrumentInformation(const MIDIBytes &reply, InstrumentInformationBuffer &record)
{
    constexpr std::size_t headerSize = 6;
    if (reply.size() <= headerSize + 1) return false;
    // Behind the header: groups of a high-bit byte and up to seven data
    // bytes, then the closing byte.
    const std::size_t end = reply.size() - 1;
    QByteArray bytes;
    bytes.reserve(int(end - headerSize));
    std::size_t i = headerSize;
    while (i < end) {
        const unsigned char high = reply[i++];
        for (int bit = 6; bit >= 0 && i < end; --bit)
            bytes.append(char((reply[i++] & 0x7F) | (((high >> bit) & 1) ? 0x80 : 0)));
    }
    if (bytes.size() < InstrumentInformationBuffer::Size) return false;
    bytes.truncate(InstrumentInformationBuffer::Size);
    QDataStream stream(bytes);
    prepareStream(stream);
    InstrumentInformationBuffer read;
    read.readData(stream);
    if (stream.status() != QDataStream::Ok || !Lib::normalizeInstrumentInformationBuffer(read)) return false;
    record = read;
    return true;
}

bool KSDPMIDICommunicator::isOfIdentifiedModel(const MIDIBytes &identity, const InstrumentInformationBuffer &record)
{
    const std::string identified = Instrument::ModelSpec::parseIdentityReply(identity).first;
    if (identified.empty()) return true;
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    return lowered(identified) == lowered(Lib::modelName(record));
}

void KSDPMIDICommunicator::processError(Result result)
{
    initializeInstrumentInfo();
    m_result = result;
    emit signalError(result);
}

void KSDPMIDICommunicator::initializeInstrumentInfo()
{
    m_record = InstrumentInformationBuffer();
}

void KSDPMIDICommunicator::disconnectMIDIInOut()
{
    disconnectMIDIIn();
    disconnectMIDIOut();
    cleanUpMIDI();
}

void KSDPMIDICommunicator::disconnectMIDIIn()
{
    m_in->stop();
    m_in->unregisterIMIDIRx(m_waiter);
}

void KSDPMIDICommunicator::disconnectMIDIOut()
{
    m_out->stop();
}

void KSDPMIDICommunicator::cleanUpMIDI()
{
    m_in = &emptyIn();
    m_out = &emptyOut();
}

} // namespace Network
