// Streams installation data to a peer on 127.0.0.1 through the socket
// communicator, at the default chunk of 2 KiB and at 64 KiB: throughput and
// how many progress signals the owner's thread receives per second.

#include "network/SocketCommunicator.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// An instrument that takes every installation whole and then says yes.
class SinkPeer {
public:
    SinkPeer()
        : m_thread([this] { run(); })
    {
        while (m_port.load() == 0) std::this_thread::yield();
    }
    ~SinkPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port.load(); }

private:
    static quint32 be32(const QByteArray &b, int at)
    {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(b[at + i]);
        return v;
    }

    void run()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        while (!m_stop.load()) {
            if (!server.waitForNewConnection(20)) continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            while (socket->bytesAvailable() < 12)
                if (!socket->waitForReadyRead(5000)) break;
            const QByteArray header = socket->read(12);
            if (header.size() < 12) continue;
            qint64 rest = be32(header, 8);
            while (rest > 0) {
                if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(5000)) break;
                rest -= socket->read(rest).size();
            }
            QByteArray reply = QByteArray::fromHex("010100020000000400000004");
            reply += QByteArray(4, 0);
            socket->write(reply);
            socket->waitForBytesWritten(5000);
            if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForDisconnected(5000);
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    std::thread m_thread;
};

void StreamToPeer(benchmark::State &state)
{
    SinkPeer peer;
    const QByteArray data(64 * 1024 * 1024, 'p');
    Network::SocketCommunicator communicator;
    Network::LinkSettings settings;
    settings.installChunkSize = state.range(0);
    communicator.setSettings(settings);
    communicator.setProtocolCommand(Network::PROTOCOL_COMMAND_KTCP_PACK_INSTALL_DATA);
    qint64 progressSignals = 0;
    QObject::connect(&communicator, &Network::SocketCommunicator::installProgress, &communicator, [&](qint64, qint64) {
        ++progressSignals;
    });
    double seconds = 0;
    for (auto _ : state) {
        QDataStream stream(data);
        QEventLoop loop;
        QObject::connect(&communicator, &Network::SocketCommunicator::finishedNotify, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        communicator.request(QHostAddress::LocalHost, peer.port(), &stream, quint32(data.size()));
        loop.exec();
        seconds += timer.nsecsElapsed() / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * qint64(data.size()));
    state.counters["MB/s"] = benchmark::Counter(double(state.iterations()) * data.size() / 1e6 / seconds);
    state.counters["progress/s"] = benchmark::Counter(double(progressSignals) / seconds);
}
BENCHMARK(StreamToPeer)->Arg(2048)->Arg(64 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
