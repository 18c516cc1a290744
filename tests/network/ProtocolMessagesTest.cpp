// The link's messages: headers, enumerated bodies, exact request bytes, cut
// names, discovery replies.
#include "network/InstrumentInformationBuffer.h"
#include "network/ProtocolMessages.h"

#include <QDataStream>

#include <gtest/gtest.h>

using namespace Network;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

template <typename Message> QByteArray bodyOf(const Message &message)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepareStream(stream);
    message.writeData(stream);
    return bytes;
}

template <typename Message> Message read(const QByteArray &bytes, QDataStream::Status *status = nullptr)
{
    QDataStream stream(bytes);
    prepareStream(stream);
    Message message;
    message.readData(stream);
    if (status) *status = stream.status();
    return message;
}

const signed char *bytesOf(const QByteArray &bytes) { return reinterpret_cast<const signed char *>(bytes.constData()); }

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = char(v >> (24 - 8 * i));
    return b;
}

} // namespace

TEST(ProtocolHeader, SettersAndAssignmentKeepOnlyValidEnumerations)
{
    ProtocolHeader header;
    EXPECT_EQ(header.getVersion(), 0x7F);
    EXPECT_EQ(header.getType(), 0x7F);
    EXPECT_EQ(header.getProtocol(), 0x7FFF);
    EXPECT_EQ(header.getCommand(), 0x7FFFFFFFu);
    EXPECT_EQ(header.getDataSize(), 0u);

    header.setVersion(1);
    header.setType(1);
    header.setProtocol(2);
    EXPECT_EQ(header.getVersion(), 1);
    EXPECT_EQ(header.getType(), 1);
    EXPECT_EQ(header.getProtocol(), 2);
    header.setVersion(2);
    header.setType(5);
    header.setProtocol(4);
    EXPECT_EQ(header.getVersion(), 0x7F);
    EXPECT_EQ(header.getType(), 0x7F);
    EXPECT_EQ(header.getProtocol(), 0x7FFF);

    header.setKTCPCommand(6);
    EXPECT_EQ(header.getCommand(), 0x7FFFFFFFu);
    header.setKTCPCommand(5);
    EXPECT_EQ(header.getCommand(), 5u);
    header.setKSDPCommand(2);
    EXPECT_EQ(header.getCommand(), 0x7FFFFFFFu);
    header.setCommand(6);
    EXPECT_EQ(header.getCommand(), 6u);

    // A header read from the wire keeps what arrived; assignment normalises.
    const ProtocolHeader received = read<ProtocolHeader>(hex("020500040000000900000010"));
    EXPECT_EQ(received.getVersion(), 2);
    EXPECT_EQ(received.getProtocol(), 4);
    ProtocolHeader copy;
    copy = received;
    EXPECT_EQ(copy.getVersion(), 0x7F);
    EXPECT_EQ(copy.getType(), 0x7F);
    EXPECT_EQ(copy.getProtocol(), 0x7FFF);
    EXPECT_EQ(copy.getCommand(), 9u);
    EXPECT_EQ(copy.getDataSize(), 16u);
    EXPECT_NE(copy, received);
}

TEST(ProtocolMessages, EnumeratedBodiesRefuseUnknownValues)
{
    DiscoverServiceMessage discover;
    EXPECT_EQ(discover.getServiceName(), 0x7FFF);
    discover.setServiceName(3);
    EXPECT_EQ(discover.getServiceName(), 0x7FFF);
    discover.setServiceName(2);
    EXPECT_EQ(discover.getServiceName(), 2);

    ChangeModeMessage mode;
    mode.setMode(2);
    EXPECT_EQ(mode.getMode(), 0x7FFFFFFFu);
    mode.setMode(0);
    EXPECT_EQ(mode.getMode(), 0u);

    FormatInstrumentMessage format;
    format.setTarget(3);
    EXPECT_EQ(format.getTarget(), 0x7FFFFFFFu);
    // The enumerating constructor stores as given; assignment validates.
    FormatInstrumentMessage raw(KTCPFormatTarget(7));
    EXPECT_EQ(raw.getTarget(), 7u);
    format = FormatInstrumentMessage(KTCP_FORMAT_TARGET_UNINSTALL);
    EXPECT_EQ(format.getTarget(), 2u);
    format = raw;
    EXPECT_EQ(format.getTarget(), 0x7FFFFFFFu);

    // Results take any value.
    ResponseChangeMode result;
    EXPECT_EQ(result.getResult(), 0u);
    result.setResult(0x80020001);
    EXPECT_EQ(result.getResult(), KTCP_ALREADY_MODE_ON);

    const ResponseDiscoverService reply;
    EXPECT_EQ(reply.getServiceName(), 0x7FFF);
    EXPECT_EQ(reply.getPort(), 0);
    EXPECT_EQ(reply.getAddress(), 0u);
    EXPECT_EQ(reply.getSizeof(), 112);
    EXPECT_EQ(ResponseInstrumentInformation().getSizeof(), 63);
    EXPECT_EQ(PackInstallDataMessage().getSizeof(), 59);
}

TEST(ProtocolMessages, RequestsHaveTheirExactBytes)
{
    EXPECT_EQ(discoverRequest(), hex("0100000300000001000000020002"));
    EXPECT_EQ(changeModeRequest(), hex("01000002000000010000000400000001"));
    EXPECT_EQ(formatRequest(KTCP_FORMAT_INSTRUMENT, KTCP_FORMAT_TARGET_UNINSTALL),
              hex("01000002000000020000000400000002"));
    EXPECT_EQ(formatRequest(KTCP_GET_FORMAT_PROGRESS, KTCP_FORMAT_TARGET_FORMAT),
              hex("01000002000000030000000400000001"));
    EXPECT_EQ(instrumentInformationRequest(), hex("01000002000000050000000400000001"));
    EXPECT_EQ(packInstallRequestHead(1000), hex("010000020000000400000" "3F1") + hex("00000001300000" "03E8"));
}

TEST(ProtocolMessages, PackInstallFileNameIsCutAndNeverOverread)
{
    PackInstallDataMessage message;
    const QByteArray sixty(60, 'n');
    message.setFileName(bytesOf(sixty + '\0'));
    EXPECT_EQ(QByteArray(message.getFileName(), 51), QByteArray(51, 'n'));
    message.setFileName(nullptr);
    EXPECT_EQ(QByteArray(message.getFileName(), 51), QByteArray(51, 'n'));
    // A length beyond the stored field writes only the stored bytes.
    message.setFileNameLength(400);
    message.setFileDataSize(7);
    EXPECT_EQ(bodyOf(message), be32(51) + QByteArray(51, 'n') + be32(7));
}

TEST(ProtocolMessages, DiscoveryReplyKeepsWhatFitsAndReadsPastTheRest)
{
    const QByteArray longName = QByteArray(64, 'h') + QByteArray(36, 'x');
    const QByteArray body = hex("0002") + hex("28F6") + hex("7F000001") + be32(100) + longName + be32(6) + "Arvena";
    QDataStream::Status status;
    const auto reply = read<ResponseDiscoverService>(body, &status);
    EXPECT_EQ(status, QDataStream::Ok);
    EXPECT_EQ(reply.getServiceName(), 2);
    EXPECT_EQ(reply.getPort(), 10486);
    EXPECT_EQ(reply.getAddress(), 0x7F000001u);
    EXPECT_EQ(reply.getHostNameLength(), 100u);
    EXPECT_EQ(QByteArray(reply.getHostName(), 64), QByteArray(64, 'h'));
    EXPECT_EQ(reply.getModelNameLength(), 6u);
    EXPECT_EQ(QByteArray(reply.getModelName(), 32), QByteArray("Arvena") + QByteArray(26, 0));

    // No name: nothing read for it.
    const auto bare = read<ResponseDiscoverService>(hex("0002000100000002") + be32(0) + be32(3) + "abc");
    EXPECT_EQ(bare.getHostNameLength(), 0u);
    EXPECT_EQ(QByteArray(bare.getModelName(), 3), "abc");

    // Cut short, or a length far beyond the datagram: missing parts are
    // zero and the stream says so.
    const auto cut = read<ResponseDiscoverService>(hex("00020001"), &status);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
    EXPECT_EQ(cut.getAddress(), 0u);
    EXPECT_EQ(cut.getHostNameLength(), 0u);
    const auto huge = read<ResponseDiscoverService>(hex("0002000100000002") + be32(0xFFFFFFFF) + "abc", &status);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
    EXPECT_EQ(QByteArray(huge.getHostName(), 4), QByteArray("abc") + '\0');
    EXPECT_EQ(huge.getModelNameLength(), 0u);
}

TEST(ProtocolMessages, NameSettersZeroFillTheirField)
{
    ResponseDiscoverService reply;
    const QByteArray ten(10, 'a');
    reply.setHostName(bytesOf(ten), 10);
    reply.setHostName(bytesOf("bcd"), 3);
    EXPECT_EQ(QByteArray(reply.getHostName(), 64), QByteArray("bcd") + QByteArray(61, 0));
    EXPECT_EQ(reply.getHostNameLength(), 0u) << "the length is set on its own";
    const QByteArray forty(40, 'm');
    reply.setModelName(bytesOf(forty), 40);
    EXPECT_EQ(QByteArray(reply.getModelName(), 32), QByteArray(32, 'm'));
    reply.clearBuffer();
    EXPECT_EQ(QByteArray(reply.getModelName(), 32), QByteArray(32, 0));
}

TEST(ProtocolMessages, InformationReplyWithALongFileNameReadsTheRecordInPlace)
{
    InstrumentInformationBuffer record;
    record.setModelName(QByteArray("Arvena"));
    record.setSerialNumber(QByteArray("SN-1"));
    record.setIdentification(QByteArray("ID-1"));
    record.setVoiceWaveRomSize(2048);
    record.setUVFBinaryFormatType(3);
    const QByteArray wire = be32(0) + be32(80) + QByteArray(80, 'f') + be32(144) + record.toBytes();
    ASSERT_EQ(record.toBytes().size(), 144);

    QDataStream stream(wire);
    prepareStream(stream);
    ResponseInstrumentInformation reply;
    reply.readData(stream);
    InstrumentInformationBuffer got;
    got.readData(stream);
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_EQ(reply.getFileNameLength(), 80u);
    EXPECT_EQ(QByteArray(reply.getFileName(), 51), QByteArray(51, 'f'));
    EXPECT_EQ(reply.getFileSize(), 144u);
    EXPECT_EQ(got, record);
}

TEST(InstrumentInformationBuffer, LayoutClearAndEquality)
{
    InstrumentInformationBuffer record;
    EXPECT_EQ(record.toBytes(), QByteArray(144, 0));
    record.setModelName(QByteArray("Arvena"));
    record.setVoiceWaveRomSize(0x01020304);
    record.setVoiceWaveRomStartOffsetAddress(5);
    record.setAudioStyleWaveRomSize(6);
    record.setPackInstallDataIdentification(0xFFFFFFFF);
    record.setPackInstallDataFormatType(8);
    record.setUVFBinaryFormatType(9);
    const QByteArray bytes = record.toBytes();
    EXPECT_EQ(bytes.mid(0, 6), "Arvena");
    EXPECT_EQ(bytes.mid(120), hex("01020304" "00000005" "00000006" "FFFFFFFF" "00000008" "00000009"));
    EXPECT_EQ(read<InstrumentInformationBuffer>(bytes), record);

    // The pointer setter copies exactly the field's width.
    QByteArray serial(24, 's');
    serial[23] = 'z';
    record.setSerialNumber(bytesOf(serial + "overflow"));
    EXPECT_EQ(QByteArray(record.getSerialNumber(), 24), serial);

    // A byte after the name's terminator still counts.
    InstrumentInformationBuffer other = record;
    EXPECT_EQ(other, record);
    QByteArray name = QByteArray("Arvena") + QByteArray(58, 0);
    name[40] = 'q';
    other.setModelName(bytesOf(name));
    EXPECT_NE(other, record);

    record.clearBuffer();
    EXPECT_EQ(record.toBytes().left(120), QByteArray(120, 0));
    EXPECT_EQ(record.getUVFBinaryFormatType(), 9u);

    QDataStream::Status status;
    const auto shortRecord = read<InstrumentInformationBuffer>(bytes.left(130), &status);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
    EXPECT_EQ(shortRecord.getVoiceWaveRomSize(), 0x01020304u);
    EXPECT_EQ(shortRecord.getAudioStyleWaveRomSize(), 0u);
}
