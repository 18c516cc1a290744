// The search for an instrument over MIDI, against a fake instrument whose
// answers arrive on a thread of its own.
#include "FakeMIDIPorts.h"

#include "network/MIDICommunicator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using namespace Network;
using NetworkTest::Bytes;
using NetworkTest::FakeMIDIInstrument;
using NetworkTest::MIDIAnswer;

namespace {

using R = KSDPMIDICommunicator::Result;

const Bytes arvenaIdentity = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x42, 0x1C, 0x07, 0x00, 0x00, 0x01, 0xF7};

InstrumentInformationBuffer record(const QByteArray &id, const QByteArray &model = "Arvena", quint32 romMiB = 2048)
{
    InstrumentInformationBuffer r;
    r.setModelName(model);
    r.setSerialNumber(QByteArray("SN-7"));
    r.setIdentification(id);
    r.setVoiceWaveRomSize(romMiB);
    r.setVoiceWaveRomStartOffsetAddress(0xFFFFFFFF);
    r.setPackInstallDataIdentification(77);
    return r;
}

// The information reply: header, the bytes in groups of a high-bit byte and
// up to seven data bytes, F7.
Bytes informationReply(const QByteArray &bytes)
{
    Bytes reply = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x48};
    for (int at = 0; at < bytes.size(); at += 7) {
        const int n = std::min(7, int(bytes.size()) - at);
        unsigned char high = 0;
        for (int i = 0; i < n; ++i)
            if (quint8(bytes[at + i]) & 0x80) high |= quint8(1 << (6 - i));
        reply.push_back(high);
        for (int i = 0; i < n; ++i) reply.push_back(quint8(bytes[at + i]) & 0x7F);
    }
    reply.push_back(0xF7);
    return reply;
}

bool accepted(const MIDIBytes &reply) { return reply == arvenaIdentity; }

// A wait for a reply that no load of the machine outlasts: a test whose
// instrument answers after a delay of its own gives the search this, so the
// reply comes within the wait however slowly the threads run. The 200 ms of
// the program's own wait are judged where the wait itself is the subject.
constexpr int kPatientMs = 120000;

// The time-outs of the waits a search began, in order.
struct Waits {
    QSignalSpy spy;
    explicit Waits(const KSDPMIDICommunicator &midi) : spy(&midi.waiter(), &MIDIRequestReplyWithTimeout::signalWaiting) {}
    std::vector<int> timeouts() const
    {
        std::vector<int> list;
        for (const auto &args : spy) list.push_back(args[0].toInt());
        return list;
    }
};

// An instrument that answers both requests. One that answers at once has
// answered before the request is sent: the reply does not depend on the
// wait's 200 ms being enough for the test's thread on a busy machine.
FakeMIDIInstrument::Script answering(const Bytes &identity, const Bytes &information, int delayMs = 0)
{
    const bool atOnce = delayMs == 0;
    return [=](const Bytes &request) -> std::vector<MIDIAnswer> {
        if (request == MIDIIdentityRequest) return {{identity, delayMs, atOnce}};
        if (request == MIDIInstrumentInfoRequest) return {{information, delayMs, atOnce}};
        return {};
    };
}

// A receiver the port had before the search.
struct Keyboard : SoftSynth::IMIDIRx {
    std::atomic<int> messages{0};
    bool rx(const SoftSynth::MidiMsgType &) override
    {
        ++messages;
        return true;
    }
    bool beforeDeviceChange() override { return true; }
    void afterDeviceChange(bool) override {}
};

std::vector<quint32> results(const QSignalSpy &spy)
{
    std::vector<quint32> list;
    for (const auto &args : spy) list.push_back(quint32(args[0].value<R>()));
    return list;
}

} // namespace

TEST(MIDISearch, FindsTheInstrumentAndCorrectsItsRecordOnce)
{
    FakeMIDIInstrument instrument;
    const QByteArray bytes = record("ARV-9").toBytes();
    const Bytes reply = informationReply(bytes);
    ASSERT_EQ(reply.size(), 6u + 165u + 1u) << "20 full groups and one of four data bytes";
    instrument.setScript(answering(arvenaIdentity, reply, 20));
    Keyboard keyboard;
    instrument.in.registerIMIDIRx(keyboard);

    KSDPMIDICommunicator midi;
    midi.setReplyTimeoutMs(kPatientMs);
    QSignalSpy done(&midi, &KSDPMIDICommunicator::signalDone);
    QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
    EXPECT_TRUE(midi.searchInstrument(instrument.in, instrument.out, accepted, &keyboard));
    EXPECT_EQ(midi.result(), R::InformationReceived);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(errors.count(), 0);
    const auto got = done[0][0].value<InstrumentInformationBuffer>();
    EXPECT_EQ(QByteArray(got.getIdentification()), "ARV-9");
    EXPECT_EQ(got.getVoiceWaveRomSize(), 1988u) << "the 60 MiB voice-parameter area taken off once";
    EXPECT_EQ(got.getVoiceWaveRomStartOffsetAddress(), 0xFFFFFFFFu) << "data bytes 7F with every high bit set";
    EXPECT_EQ(got.getPackInstallDataIdentification(), 77u);
    EXPECT_EQ(midi.record(), got);
    EXPECT_EQ(instrument.sent(), (std::vector<Bytes>{MIDIIdentityRequest, MIDIInstrumentInfoRequest}));
    // The search lets go of the ports, and the input keeps its receiver.
    EXPECT_FALSE(midi.holdsPorts());
    EXPECT_EQ(instrument.in.receiver(), &keyboard);
    instrument.play({0x90, 60, 100});
    ASSERT_TRUE(instrument.waitUntilDelivered(5000));
    EXPECT_EQ(keyboard.messages.load(), 1);
}

TEST(MIDISearch, InformationRepliesThatDoNotMakeAValidRecord)
{
    struct Case {
        const char *what;
        Bytes reply;
        bool valid;
    };
    const QByteArray good = record("ARV-9").toBytes();
    Bytes wrongHeader = informationReply(good);
    wrongHeader[5] = 0x47;
    const Case cases[] = {
        {"143 bytes", informationReply(good.left(143)), false},
        {"header and end only", {0xF0, 0x43, 0x73, 0x01, 0x33, 0x48, 0xF7}, false},
        {"unknown model", informationReply(record("X-1", "Harmonium").toBytes()), false},
        // The identity reply named an Arvena: another instrument on the
        // same MIDI line answered the second request.
        {"another model than the identity named", informationReply(record("CV-1", "CORVIK5").toBytes()), false},
        {"the identity's model in other letter case", informationReply(record("ARV-9", "ARVENA").toBytes()), true},
        {"145 bytes: the extra byte is ignored", informationReply(good + '\x01'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeMIDIInstrument instrument;
        instrument.setScript(answering(arvenaIdentity, c.reply));
        KSDPMIDICommunicator midi;
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        QSignalSpy done(&midi, &KSDPMIDICommunicator::signalDone);
        EXPECT_EQ(midi.searchInstrument(instrument.in, instrument.out, accepted), c.valid);
        EXPECT_EQ(midi.result(), c.valid ? R::InformationReceived : R::InformationInvalid);
        EXPECT_EQ(results(errors), c.valid ? std::vector<quint32>{} : std::vector<quint32>{R::InformationInvalid});
        EXPECT_EQ(done.count(), c.valid ? 1 : 0);
        if (!c.valid) {
            EXPECT_EQ(midi.record(), InstrumentInformationBuffer());
        }
        EXPECT_FALSE(midi.holdsPorts());
    }
    // A reply under another header is not the one awaited.
    FakeMIDIInstrument instrument;
    instrument.setScript(answering(arvenaIdentity, wrongHeader));
    KSDPMIDICommunicator midi;
    EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
    EXPECT_EQ(midi.result(), R::InformationRequestFailed);
}

TEST(MIDISearch, WithoutAnInstrumentTheIdentityWaitEndsAfter200ms)
{
    FakeMIDIInstrument instrument;
    Keyboard keyboard;
    KSDPMIDICommunicator midi;
    QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
    Waits waits(midi);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted, &keyboard));
    // One wait, of 200 ms, which lasted its whole time: it was ended by its
    // time-out, as no reply came.
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_EQ(waits.timeouts(), std::vector<int>{200});
    EXPECT_EQ(results(errors), std::vector<quint32>{R::IdentityRequestFailed});
    EXPECT_EQ(instrument.sent(), std::vector<Bytes>{MIDIIdentityRequest});
    // The wait has ended: nothing further is sent, and the port's receiver
    // is the one it had.
    QCoreApplication::processEvents();
    EXPECT_EQ(instrument.sent().size(), 1u);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(instrument.in.receiver(), &keyboard);
}

TEST(MIDISearch, IdentityRepliesThatAreNotAwaitedAreIgnored)
{
    Bytes otherDevice = arvenaIdentity;
    otherDevice[2] = 0x10;
    Bytes otherVersion = arvenaIdentity;
    otherVersion[13] = 0x02;
    Bytes otherMaker = arvenaIdentity;
    otherMaker[5] = 0x41;
    struct Case {
        const char *what;
        std::vector<MIDIAnswer> answers;
    };
    const Case cases[] = {
        {"device number 10", {{otherDevice}}},
        {"version bytes 00 00 02", {{otherVersion}}},
        {"another maker", {{otherMaker}}},
        {"too short", {{Bytes(arvenaIdentity.begin(), arvenaIdentity.end() - 1)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeMIDIInstrument instrument;
        const auto answers = c.answers;
        instrument.setScript([answers](const Bytes &request) {
            return request == MIDIIdentityRequest ? answers : std::vector<MIDIAnswer>{};
        });
        KSDPMIDICommunicator midi;
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
        EXPECT_EQ(results(errors), std::vector<quint32>{R::IdentityRequestFailed});
        EXPECT_EQ(instrument.sent().size(), 1u);
    }

    // A reply that comes once the wait has ended reaches nothing: the search
    // has ended as it did, and nothing more is sent.
    {
        FakeMIDIInstrument instrument;
        KSDPMIDICommunicator midi;
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        QSignalSpy done(&midi, &KSDPMIDICommunicator::signalDone);
        EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
        instrument.play(arvenaIdentity);
        ASSERT_TRUE(instrument.waitUntilDelivered(kPatientMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(results(errors), std::vector<quint32>{R::IdentityRequestFailed});
        EXPECT_EQ(done.count(), 0);
        EXPECT_EQ(midi.result(), R::IdentityRequestFailed);
        EXPECT_EQ(instrument.sent().size(), 1u);
    }

    // Other traffic during the wait does not disturb it.
    FakeMIDIInstrument instrument;
    const Bytes information = informationReply(record("ARV-9").toBytes());
    instrument.setScript([&](const Bytes &request) -> std::vector<MIDIAnswer> {
        if (request == MIDIIdentityRequest)
            return {{{0x90, 60, 100}}, {{0xF0, 0x43, 0x10, 0x4C, 0xF7}}, {otherDevice}, {arvenaIdentity, 30}};
        return {{{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7}}, {information, 30}};
    });
    KSDPMIDICommunicator midi;
    midi.setReplyTimeoutMs(kPatientMs);
    EXPECT_TRUE(midi.searchInstrument(instrument.in, instrument.out, accepted));
}

TEST(MIDISearch, AnUnknownModelEndsTheSearchWithoutTheInformationRequest)
{
    FakeMIDIInstrument instrument;
    instrument.setScript(answering(arvenaIdentity, informationReply(record("ARV-9").toBytes())));
    Keyboard keyboard;
    KSDPMIDICommunicator midi;
    QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
    EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, [](const MIDIBytes &) { return false; },
                                       &keyboard));
    EXPECT_EQ(results(errors), (std::vector<quint32>{R::IdentityRejected, R::InformationRequestFailed}));
    EXPECT_EQ(instrument.sent(), std::vector<Bytes>{MIDIIdentityRequest});
    EXPECT_FALSE(midi.holdsPorts());
    EXPECT_EQ(instrument.in.receiver(), &keyboard);
}

TEST(MIDISearch, PortsThatCannotBeRestartedEndItAtOnce)
{
    struct Case {
        bool inStarts, inStops, outStarts;
        R result;
    };
    const Case cases[] = {
        {false, true, true, R::MIDIInUnavailable},
        {true, false, true, R::MIDIInUnavailable},
        {true, true, false, R::MIDIOutUnavailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.result));
        FakeMIDIInstrument instrument;
        instrument.setScript(answering(arvenaIdentity, informationReply(record("ARV-9").toBytes())));
        instrument.in.canStart = c.inStarts;
        instrument.in.canStop = c.inStops;
        instrument.out.canStart = c.outStarts;
        KSDPMIDICommunicator midi;
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
        EXPECT_EQ(results(errors), std::vector<quint32>{quint32(c.result)});
        EXPECT_TRUE(instrument.sent().empty());
        EXPECT_EQ(instrument.in.registrations(), 0);
    }
    // The empty ports, which hold no device, fail the same way.
    KSDPMIDICommunicator midi;
    EXPECT_FALSE(midi.searchInstrument(KSDPMIDICommunicator::emptyIn(), KSDPMIDICommunicator::emptyOut(), accepted));
    EXPECT_EQ(midi.result(), R::MIDIInUnavailable);
}

TEST(MIDISearch, RequestsThatCannotBeSentAndRepliesThatComeWhileSending)
{
    {
        FakeMIDIInstrument instrument;
        instrument.out.canSend = false;
        KSDPMIDICommunicator midi;
        Waits waits(midi);
        EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
        EXPECT_EQ(waits.timeouts(), std::vector<int>{}) << "nothing was sent, so nothing is awaited";
        EXPECT_EQ(midi.result(), R::IdentityRequestFailed);
    }
    // Both replies are delivered before the port's send returns.
    FakeMIDIInstrument instrument;
    const Bytes information = informationReply(record("ARV-9").toBytes());
    instrument.setScript([&](const Bytes &request) -> std::vector<MIDIAnswer> {
        return {{request == MIDIIdentityRequest ? arvenaIdentity : information, 0, true}};
    });
    KSDPMIDICommunicator midi;
    Waits waits(midi);
    EXPECT_TRUE(midi.searchInstrument(instrument.in, instrument.out, accepted));
    EXPECT_EQ(QByteArray(midi.record().getIdentification()), "ARV-9");
    EXPECT_EQ(waits.timeouts(), std::vector<int>{}) << "both replies came before a wait began";
}

TEST(MIDISearch, TimeOutSlotsAndLettingGoOfThePorts)
{
    const struct {
        void (KSDPMIDICommunicator::*slot)();
        R result;
    } cases[] = {
        {&KSDPMIDICommunicator::slotTimeOutIdentityReply, R::IdentityReplyTimeout},
        {&KSDPMIDICommunicator::slotTimeOutInstrumentInfoReply, R::InformationReplyTimeout},
    };
    for (const auto &c : cases) {
        FakeMIDIInstrument instrument;
        instrument.setScript(answering(arvenaIdentity, informationReply(record("ARV-9").toBytes())));
        KSDPMIDICommunicator midi;
        ASSERT_TRUE(midi.searchInstrument(instrument.in, instrument.out, accepted));
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        (midi.*c.slot)();
        EXPECT_EQ(results(errors), std::vector<quint32>{quint32(c.result)});
        EXPECT_EQ(midi.record(), InstrumentInformationBuffer());
        EXPECT_FALSE(midi.holdsPorts());
    }

    // After a reply that never came the ports stay held until let go.
    FakeMIDIInstrument instrument;
    KSDPMIDICommunicator midi;
    EXPECT_FALSE(midi.searchInstrument(instrument.in, instrument.out, accepted));
    EXPECT_TRUE(midi.holdsPorts());
    EXPECT_TRUE(instrument.in.isRunning());
    midi.disconnectMIDIInOut();
    EXPECT_FALSE(midi.holdsPorts());
    EXPECT_FALSE(instrument.in.isRunning());
    EXPECT_FALSE(instrument.out.isRunning());
}

TEST(MIDISearch, ReplyPatterns)
{
    const MIDIBytesSpec pattern = {{0xF0, 0xFF}, {0x00, 0x00}, {0x01, 0x0F}};
    struct Case {
        Bytes message;
        bool matches;
    };
    const Case cases[] = {
        {{0xF0, 0x55, 0x31}, true},
        {{0xF0, 0x55, 0x31, 0x99, 0x98}, true},
        {{0xF0, 0x55, 0x32}, false},
        {{0xF1, 0x55, 0x31}, false},
        {{0xF0, 0x55}, false},
        {{}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(matchesSpec(c.message, pattern), c.matches);
    EXPECT_EQ(MIDIIdentityReplySpec.size(), 15u);
    EXPECT_TRUE(matchesSpec(arvenaIdentity, MIDIIdentityReplySpec));
}

TEST(MIDISearch, RepliesAtTheEdgeOfTheWaitGiveOneConsistentOutcome)
{
    // Whether the identity reply beats the time-out or not, the search ends
    // one way only, and the information wait is never cut short: a search
    // that fails there has waited the information's whole 200 ms. Which
    // way a reply near the edge goes is the machine's, and is not asked.
    for (const int delayMs : {20, 150, 190, 198, 200, 202, 210, 250, 1000}) {
        SCOPED_TRACE(delayMs);
        FakeMIDIInstrument instrument;
        const Bytes information = informationReply(record("ARV-9").toBytes());
        instrument.setScript([&](const Bytes &request) -> std::vector<MIDIAnswer> {
            if (request == MIDIIdentityRequest) return {{arvenaIdentity, delayMs}};
            return {{information, 10}};
        });
        KSDPMIDICommunicator midi;
        QSignalSpy errors(&midi, &KSDPMIDICommunicator::signalError);
        QSignalSpy done(&midi, &KSDPMIDICommunicator::signalDone);
        Waits waits(midi);
        QElapsedTimer sinceWaitBegan;
        QObject context;
        QObject::connect(&midi.waiter(), &MIDIRequestReplyWithTimeout::signalWaiting, &context,
                         [&](int) { sinceWaitBegan.start(); });
        const bool found = midi.searchInstrument(instrument.in, instrument.out, accepted);
        const qint64 lastWait = sinceWaitBegan.isValid() ? sinceWaitBegan.elapsed() : -1;
        // A reply that came too late reaches nothing.
        ASSERT_TRUE(instrument.waitUntilDelivered(kPatientMs));
        QCoreApplication::processEvents();
        if (found) {
            EXPECT_EQ(midi.result(), R::InformationReceived);
            EXPECT_EQ(instrument.sent().size(), 2u);
            EXPECT_EQ(done.count(), 1);
            EXPECT_EQ(errors.count(), 0);
        } else if (results(errors) == std::vector<quint32>{R::IdentityRequestFailed}) {
            EXPECT_EQ(instrument.sent().size(), 1u);
            EXPECT_EQ(done.count(), 0);
        } else {
            // The information's reply came after its wait, which had lasted
            // its whole time.
            EXPECT_EQ(results(errors), std::vector<quint32>{R::InformationRequestFailed});
            EXPECT_EQ(instrument.sent().size(), 2u);
            EXPECT_EQ(done.count(), 0);
            EXPECT_EQ(waits.timeouts(), (std::vector<int>{200, 200}));
            EXPECT_GE(lastWait, 190) << "the information wait was cut short";
        }
    }
}
