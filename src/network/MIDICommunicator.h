#pragma once
// Finds an instrument connected by MIDI: a universal identity request whose
// reply must name a known model, then the maker's instrument-information
// request, whose reply carries the 144-byte record in 7-bit packed form.
//
// The search runs on the GUI thread and waits in local event loops; replies
// arrive on the system's MIDI thread. On that thread a reply is only matched
// against its pattern and handed over under a lock: everything that judges
// it, and every change of the result, the record and the held ports, happens
// on the GUI thread once the wait has ended.

#include "foundation/soft-synth/MIDIPorts.h"
#include "network/InstrumentInformationBuffer.h"

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>

namespace Network {

using MIDIBytes = SoftSynth::MidiMsgType;

// One entry of a reply pattern: byte & mask must equal value.
struct MIDIByteSpec {
    quint8 value;
    quint8 mask;
};
using MIDIBytesSpec = std::vector<MIDIByteSpec>;

extern const MIDIBytes MIDIIdentityRequest;          // F0 7E 7F 06 01 F7
extern const MIDIBytes MIDIInstrumentInfoRequest;    // F0 43 73 01 33 47 F7
extern const MIDIBytesSpec MIDIIdentityReplySpec;    // 15 entries
extern const MIDIBytesSpec MIDIInstrumentInformationHeaderSpec; // 6 entries

// Whether the message matches every entry of the pattern; bytes behind the
// pattern are not examined, a shorter message never matches.
bool matchesSpec(const MIDIBytes &message, const MIDIBytesSpec &pattern);

// Sends one request and waits for a reply that a checker accepts.
class MIDIRequestReplyWithTimeout : public QObject, public SoftSynth::IMIDIRx {
    Q_OBJECT
public:
    // Runs on the MIDI thread; must only look at the message.
    using Checker = std::function<bool(const MIDIBytes &)>;

    explicit MIDIRequestReplyWithTimeout(QObject *parent = nullptr) : QObject(parent) {}
    ~MIDIRequestReplyWithTimeout() override;

    // Becomes the input port's receiver, sends the request and waits at most
    // `timeoutMs` for the first message the checker accepts, which is put in
    // `reply`. True when one came. False at once when the port takes no
    // receiver or the request cannot be sent. When the wait ends the waiter
    // leaves the port, and `previous` (when given) is its receiver again.
    bool requestAndWaitReply(const std::function<bool()> &request, const Checker &checker, SoftSynth::IMIDIIn &in,
                             int timeoutMs, MIDIBytes &reply, SoftSynth::IMIDIRx *previous = nullptr);

    // MIDI thread: takes the first accepted message of a running wait and
    // ends the wait. Always true.
    bool rx(const MIDIBytes &message) override;
    bool beforeDeviceChange() override { return true; }
    void afterDeviceChange(bool) override {}

signals:
    // A wait ended with a reply (emitted on the GUI thread).
    void signalDone();
    // The request has gone and no reply has come yet: the wait begins, to
    // last at most `timeoutMs` (emitted on the GUI thread).
    void signalWaiting(int timeoutMs);

private:
    std::mutex m_mutex;
    Checker m_checker;         // empty: matches nothing
    QObject *m_wake = nullptr; // the running wait's loop
    bool m_answered = false;
    MIDIBytes m_reply;
};

class KSDPMIDICommunicator : public QObject {
    Q_OBJECT
public:
    enum Result : quint32 {
        None = 0,
        IdentityAccepted = 1,
        InformationReceived = 2,
        MIDIInUnavailable = 3,
        MIDIOutUnavailable = 4,
        IdentityRequestFailed = 5,
        IdentityReplyTimeout = 6,
        InformationRequestFailed = 7,
        InformationReplyTimeout = 8,
        IdentityRejected = 9,
        InformationInvalid = 10,
    };
    Q_ENUM(Result)

    // Whether an identity reply names an accepted model.
    using Predicate = std::function<bool(const MIDIBytes &)>;

    static constexpr int ReplyTimeoutMs = 200;

    explicit KSDPMIDICommunicator(QObject *parent = nullptr);
    ~KSDPMIDICommunicator() override;

    // The whole search on the two ports: true when a valid record arrived
    // (then signalDone), false after signalError with the reason. Returns
    // after at most two waits of ReplyTimeoutMs. `previous` is the input
    // port's receiver before the search, given back to it after each wait.
    // A search asked for while one runs (from a timer during its wait) is
    // not started: false, and nothing is emitted.
    bool searchInstrument(SoftSynth::IMIDIIn &in, SoftSynth::IMIDIOut &out, Predicate predicate,
                          SoftSynth::IMIDIRx *previous = nullptr);
    bool doIdentityRequest();
    bool doInstrumentInfoRequest();

    // Unpacks an information reply into a record of a known model, corrected
    // for it; false for a short or malformed reply or an unknown model.
    static bool getInstrumentInformation(const MIDIBytes &reply, InstrumentInformationBuffer &record);
    // Whether a record is of the model an accepted identity reply named (any
    // model, when the reply names none the program knows): a record of
    // another model came from another instrument on the line.
    static bool isOfIdentifiedModel(const MIDIBytes &identity, const InstrumentInformationBuffer &record);

    // Clears the record, stores the result and emits signalError.
    void processError(Result result);
    // Zero-fills the record.
    void initializeInstrumentInfo();
    // Stops both held ports (the input also loses the waiter) and holds none.
    void disconnectMIDIInOut();
    void disconnectMIDIIn();
    void disconnectMIDIOut();
    // Holds no ports, touching none.
    void cleanUpMIDI();

    // How long each wait for a reply lasts (ReplyTimeoutMs unless set).
    int replyTimeoutMs() const { return m_replyTimeoutMs; }
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }
    // The waiter of the exchanges, whose signals tell when a wait begins.
    const MIDIRequestReplyWithTimeout &waiter() const { return m_waiter; }

    Result result() const { return m_result; }
    const InstrumentInformationBuffer &record() const { return m_record; }
    bool holdsPorts() const { return m_in != &emptyIn() || m_out != &emptyOut(); }
    bool isSearching() const { return m_searching; }

    static SoftSynth::EmptyMIDIIn &emptyIn();
    static SoftSynth::EmptyMIDIOut &emptyOut();

signals:
    void signalError(Network::KSDPMIDICommunicator::Result result);
    void signalDone(const Network::InstrumentInformationBuffer &buffer);

public slots:
    void slotIdentityReplyMIDIInBytes(const Network::MIDIBytes &midiBytes);
    void slotInstrumentInfoReplyMIDIInBytes(const Network::MIDIBytes &midiBytes);
    void slotTimeOutIdentityReply();
    void slotTimeOutInstrumentInfoReply();

private:
    // One exchange on the held ports: the reply matching `pattern` is handed
    // to `onReply` on this thread. False when none came.
    bool doRequestReply(const MIDIBytes &message, const MIDIBytesSpec &pattern,
                        void (KSDPMIDICommunicator::*onReply)(const MIDIBytes &));

    SoftSynth::IMIDIIn *m_in;
    SoftSynth::IMIDIOut *m_out;
    SoftSynth::IMIDIRx *m_previous = nullptr;
    MIDIRequestReplyWithTimeout m_waiter;
    Predicate m_predicate;
    MIDIBytes m_identity; // the accepted identity reply of the running search
    Result m_result = None;
    InstrumentInformationBuffer m_record;
    bool m_searching = false;
    int m_replyTimeoutMs = ReplyTimeoutMs;
};

} // namespace Network
