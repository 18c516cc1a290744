// "target-send-pack" against an instrument on 127.0.0.1 that misbehaves at
// one step of the sending: it closes the connection unanswered, answers
// bytes that are no reply, answers short, answers after the exchange's
// time-out, refuses, goes away in the middle of the data, or no longer
// answers between the start-up's search and the send. Each time the send
// ends in its "failed:" line with the words the pack manager shows for that
// end (never "done:"), the program waits for nothing beyond its own
// time-outs, and a second send in the same run, the instrument behaving
// again, reaches it whole.
//
// The link's waits are a day, which no exchange or search the instrument
// answers lasts (a search of the one listed address ends with its answer),
// but for the one wait that is to end the case's misbehaviour: the
// exchange's time-out for a short or late answer to the change of mode or
// to the request for the record, the wait for the verdict after the data,
// or the window of the search the instrument no longer answers. The link
// takes its settings from the file as it finds them when each search or
// exchange starts, so the instrument, which is played by the test, makes
// that wait short in the file as it answers the step before the one it
// misbehaves at, and makes it a day again as soon as it has that step's
// request in hand: a well-behaved exchange or search of the same kind in
// the same run waits a day, so no load can end it otherwise than the
// instrument does.
#include "Wav.h"
#include "support/ProgramScript.h"
#include "network/LinkWaits.h"
#include "support/ScriptedArvena.h"

#include <QRegularExpression>
#include <QSettings>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

// The wait of the link that ends the case's misbehaviour (a short or late
// answer): the exchange's time-out, or the wait for the verdict.
constexpr int kTimeoutMs = 3000;
constexpr int kDayMs = NetworkTest::kDayMs;
// The window of the one search nobody answers (the program's own).
constexpr int kUnansweredWindowMs = 5000;

// The commands of the link's requests.
enum Command : quint32 { ChangeMode = 1, Format = 2, FormatProgress = 3, Install = 4, Information = 5 };

// How the instrument answers a request it misbehaves at.
using Misbehaviour = std::function<Answer(const Request &)>;

// A step of the run: the `nth` request of `command` (0: the nth search),
// counted from 0.
struct Step {
    quint32 command;
    int nth;
};
// No step: the short wait is in the file from the start.
constexpr Step kFromTheStart{0, -1};

struct Case {
    const char *name;
    quint32 command;       // the request it misbehaves at (0: the search)
    int skip;              // the requests of that command answered well first
    int times;             // then this many misbehave
    Misbehaviour answer;   // how (unused for the search: it is not answered)
    qint64 closeAfter;     // >= 0: the data are cut off after this many bytes
    const char *expected;  // the send's final line, a pattern
    // The link's waits for the step it misbehaves at: the time-out of the
    // exchanges (the record, the change of mode, the format and its polls),
    // the wait for the verdict after the data and the search's window. A
    // day, which a step the instrument answers never lasts, but for the one
    // wait that ends the misbehaviour.
    int exchangeMs = kDayMs;
    int verdictMs = kDayMs;
    int windowMs = ConsoleTest::kSearchWindowOfADayMs;
    // The step whose answer makes that wait short in the file: the last
    // one before the misbehaviour that reads it.
    Step shortFrom = kFromTheStart;
};

Answer closeUnanswered(const Request &) { return Answer{QByteArray(), 0, true}; }

Answer garbage(const Request &)
{
    return Answer{QByteArray(24, '\xA5')};
}

// A reply header that announces its result and ends two bytes into it; the
// connection stays open until the program hangs up.
Answer shortReply(const Request &request)
{
    Answer answer{TestPeer::reply(request.header.getCommand(), TestPeer::be32(0)).left(14)};
    answer.holdUntilHangUp = true;
    return answer;
}

// An answer that comes only after the program has given up on it.
Answer late(const Request &request)
{
    Answer answer{TestPeer::reply(request.header.getCommand(), TestPeer::be32(0))};
    answer.afterHangUp = true;
    return answer;
}

// The instrument's record, as a well-behaved instrument sends it.
QByteArray peerRecord()
{
    Network::InstrumentInformationBuffer record;
    record.setModelName(QByteArray("Arvena"));
    record.setIdentification(QByteArray("ARV-PEER"));
    record.setVoiceWaveRomSize(2048);
    return record.toBytes();
}

// A whole information reply, record and all, whose result word says the
// information could not be obtained.
Answer recordRefused(const Request &)
{
    return Answer{TestPeer::reply(5, TestPeer::informationBody(peerRecord(), 1, 0x80020020))};
}

Misbehaviour refusing(quint32 status)
{
    return [status](const Request &request) {
        return Answer{TestPeer::reply(request.header.getCommand(), TestPeer::be32(status))};
    };
}

const char kDone[] = "done:target-send-pack Installation was completed successfully. Please turn the instrument off "
                     "once and then back on.";

class LinkEdges : public ConsoleTest::ProgramScript, public ::testing::WithParamInterface<Case> {
protected:
    LinkEdges()
    {
        // Forty thousand frames: the data go out in many chunks.
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(40000));
        const QString ini = QDir(profile()).filePath(QStringLiteral("Ombrel.ini"));
        arvena.wire(ini, kDayMs);
    }

    // Writes the link's waits to the profile's settings file.
    void setWaits(int exchangeMs, int verdictMs, int windowMs) const
    {
        QSettings settings(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/WindowMs"), windowMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/TimeoutMs"), exchangeMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallTimeoutMs"), kDayMs);
        settings.setValue(QStringLiteral("Custom/Network/KTCP/InstallReplyTimeoutMs"), verdictMs);
        settings.sync();
    }
    void setShortWaits(const Case &c) const { setWaits(c.exchangeMs, c.verdictMs, c.windowMs); }
    void setDayWaits() const { setWaits(kDayMs, kDayMs, ConsoleTest::kSearchWindowOfADayMs); }

    void wire(const Case &c) const
    {
        if (c.shortFrom.nth < 0)
            setShortWaits(c);
        else
            setDayWaits();
    }

    // The instrument answers as ScriptedArvena's does, but for the requests
    // the case picks; it sets the short wait in the file as it answers the
    // step before them, and the waits of a day again once it has their
    // request.
    void script(const Case &c)
    {
        auto seen = std::make_shared<std::atomic<int>>(0);
        auto searches = std::make_shared<std::atomic<int>>(0);
        auto counts = std::make_shared<std::array<std::atomic<int>, 6>>();
        for (std::atomic<int> &n : *counts)
            n = 0;
        auto played = std::make_shared<std::atomic<int>>(0);
        m_played = played;
        const Case kept = c;
        const LinkEdges *self = this;
        const auto beforeTheMisbehaviour = [kept, self](quint32 command, int nth) {
            if (kept.shortFrom.nth >= 0 && command == kept.shortFrom.command && nth == kept.shortFrom.nth)
                self->setShortWaits(kept);
        };
        peer.setTcpScript([kept, seen, counts, played, self, beforeTheMisbehaviour](const Request &request, int) {
            const quint32 command = request.header.getCommand();
            if (kept.command != 0 && command == kept.command && kept.answer) {
                const int n = (*seen)++;
                if (n >= kept.skip && n < kept.skip + kept.times) {
                    if (++*played == 1)
                        self->setDayWaits();
                    return kept.answer(request);
                }
            }
            if (command < counts->size())
                beforeTheMisbehaviour(command, (*counts)[command]++);
            if (command == Information)
                return Answer{TestPeer::reply(Information, TestPeer::informationBody(peerRecord()))};
            if (command == FormatProgress)
                return Answer{TestPeer::reply(FormatProgress, TestPeer::be32(0) + TestPeer::be32(0) + TestPeer::be32(100))};
            return Answer{TestPeer::reply(command, TestPeer::be32(0))};
        });
        peer.setUdpScript([kept, searches, played, self, beforeTheMisbehaviour](const QByteArray &) {
            const int n = (*searches)++;
            if (kept.command == 0 && n >= kept.skip && n < kept.skip + kept.times) {
                if (++*played == 1)
                    self->setDayWaits();
                return QList<QByteArray>();
            }
            beforeTheMisbehaviour(0, n);
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
    }

    ConsoleTest::ScriptedArvena arvena;
    TestPeer &peer = arvena.peer;
    std::shared_ptr<std::atomic<int>> m_played = std::make_shared<std::atomic<int>>(0);
};

TEST_P(LinkEdges, TheSendFailsWithItsReasonAndTheNextOneWorks)
{
    const Case &c = GetParam();
    wire(c);
    script(c);
    if (c.closeAfter >= 0)
        peer.closeOnceAfter(c.closeAfter);
    const int before = peer.requests().size();
    const ProgramRun run = runProgram("target-open ARV-PEER\n"
                                      "root-new-pack Demo\n"
                                      "pack-open demo\n"
                                      "pack-import-item Kick.wav\n"
                                      "pack-touch-item #0\n"
                                      "target-send-pack\n"
                                      "target-send-pack\n"
                                      "exit\n",
                                      240000);
    ASSERT_TRUE(run.finished) << "the program waited beyond its own time-outs: " << run.out.toStdString()
                              << run.log.toStdString();
    const QStringList printed = afterVersionLine(run.out);
    if (c.answer || c.command == 0) {
        EXPECT_GE(m_played->load(), 1) << "the instrument misbehaved";
    }
    ASSERT_EQ(printed.size(), 7) << run.out.toStdString() << run.log.toStdString();
    EXPECT_EQ(printed[4], QStringLiteral("done:pack-touch-item Kick"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^failed:target-send-pack ") + QLatin1String(c.expected) +
                                   QStringLiteral("$"))
                    .match(printed[5])
                    .hasMatch())
        << printed[5].toStdString() << "\n" << run.log.toStdString();
    EXPECT_EQ(printed[6], QLatin1String(kDone)) << run.log.toStdString();
    EXPECT_EQ(run.status, 1) << "a batch with a failed send failed";

    // The second send reached the instrument whole: one installation
    // request with all the data its header announced.
    int whole = 0;
    for (const Request &request : peer.requests().mid(before))
        if (request.header.getCommand() == Install && quint64(request.body.size()) == request.header.getDataSize())
            ++whole;
    EXPECT_EQ(whole, c.command == Install && c.answer ? 2 : 1);
    // The temporary installation file of either send is gone.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// The words the send ends with when the facade reports a failed exchange.
#define UNREACHABLE "Unable to establish communication\\. The following error occurred: "
#define COMMUNICATION "\\(0x80000005\\)"
// A short answer leaves the program waiting for the rest until its time-out.
#define SHORT "Network operation timed out\\. "
#define LATE "Network operation timed out\\. "

const Case kCases[] = {
    {"ChangeOfModeClosedUnanswered", ChangeMode, 0, 1, closeUnanswered, -1,
     UNREACHABLE "The remote host closed the connection\\. " COMMUNICATION},
    {"ChangeOfModeAnsweredWithGarbage", ChangeMode, 0, 1, garbage, -1,
     UNREACHABLE "The instrument's reply is not valid\\. " COMMUNICATION},
    // The exchanges' time-out ends a short or late answer to the change of
    // mode or to the request for the record; the wait for the verdict, one
    // to the installation.
    {"ChangeOfModeAnsweredShort", ChangeMode, 0, 1, shortReply, -1, UNREACHABLE SHORT COMMUNICATION, kTimeoutMs,
     kDayMs, kDayMs, Step{Information, 1}},
    {"ChangeOfModeAnsweredTooLate", ChangeMode, 0, 1, late, -1,
     UNREACHABLE LATE COMMUNICATION, kTimeoutMs, kDayMs, kDayMs, Step{Information, 1}},
    {"ChangeOfModeRefused", ChangeMode, 0, 1, refusing(0x80020001), -1,
     "Unable to start installation\\. Return to the Main display on the instrument\\. \\(0x80020001\\)"},
    {"FormatRefused", Format, 0, 1, refusing(0x80020002), -1,
     "Unable to start installation\\. Return to the Main display on the instrument\\. \\(0x80020002\\)"},
    {"FormatAnsweredWithGarbage", Format, 0, 1, garbage, -1,
     UNREACHABLE "The instrument's reply is not valid\\. " COMMUNICATION},
    {"FormatProgressNeverReported", FormatProgress, 0, 11, garbage, -1,
     UNREACHABLE "The instrument does not report the progress of formatting\\. " COMMUNICATION},
    // Every poll says "in progress" with the instrument's error beside it.
    {"FormatProgressAnError", FormatProgress, 0, 1,
     [](const Request &) {
         return Answer{TestPeer::reply(FormatProgress, TestPeer::be32(0x8002001e) + TestPeer::be32(1) + TestPeer::be32(0))};
     },
     -1, "An error has occurred on the instrument \\(System error\\.\\)\\. \\(0x8002001e\\)"},
    {"DataCutOffMidTransfer", Install, 0, 0, nullptr, 64 * 1024,
     UNREACHABLE "The remote host closed the connection\\. " COMMUNICATION},
    {"VerdictIsGarbage", Install, 0, 1, garbage, -1,
     UNREACHABLE "The instrument's reply is not valid\\. " COMMUNICATION},
    {"VerdictAnsweredShort", Install, 0, 1, shortReply, -1, UNREACHABLE SHORT COMMUNICATION, kDayMs, kTimeoutMs},
    {"VerdictTooLate", Install, 0, 1, late, -1, UNREACHABLE LATE COMMUNICATION, kDayMs, kTimeoutMs},
    {"VerdictDiskFull", Install, 0, 1, refusing(0x8002000a), -1,
     "An error has occurred on the instrument \\(Disk full error\\.\\)\\. \\(0x8002000a\\)"},
    // The start-up found the instrument; at the send it is gone. The search
    // it no longer answers ends at its window.
    {"GoneFromTheSearchBeforeTheSend", 0, 1, 1, nullptr, -1, "Unable to establish communication\\.", kDayMs,
     kDayMs, kUnansweredWindowMs, Step{Information, 0}},
    {"NoRecordBeforeTheSend", Information, 1, 1, garbage, -1, "Unable to establish communication\\."},
    // The instrument's answer says it could not give its information: the
    // record beside it is not taken for the instrument's.
    {"RecordRefusedBeforeTheSend", Information, 1, 1, recordRefused, -1, "Unable to establish communication\\."},
    {"RecordTooLateBeforeTheSend", Information, 1, 1, late, -1, "Unable to establish communication\\.", kTimeoutMs,
     kDayMs, kDayMs, Step{0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Instrument, LinkEdges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
