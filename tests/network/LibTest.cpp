// The network library's record checks and the broadcast addresses the search
// uses.
#include "network/InstrumentInformationBuffer.h"
#include "network/Lib.h"

#include <gtest/gtest.h>

using namespace Network;

namespace {
InstrumentInformationBuffer recordOf(const QByteArray &model, quint32 mib)
{
    InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setVoiceWaveRomSize(mib);
    return record;
}

constexpr QNetworkInterface::InterfaceFlags usable = QNetworkInterface::IsUp | QNetworkInterface::IsRunning
    | QNetworkInterface::CanBroadcast | QNetworkInterface::CanMulticast;

Lib::InterfaceView view(QNetworkInterface::InterfaceFlags flags, QList<QHostAddress> broadcasts, bool valid = true)
{
    Lib::InterfaceView v;
    v.valid = valid;
    v.flags = flags;
    v.broadcasts = std::move(broadcasts);
    return v;
}
} // namespace

TEST(RecordChecks, OnlyRegisteredModelsAreSupportedAndNormalised)
{
    EXPECT_TRUE(Lib::hasSupportedModelName(recordOf("Arvena", 2048)));
    EXPECT_TRUE(Lib::hasSupportedModelName(recordOf("CORVIK5", 2048)));

    for (const QByteArray &name : {QByteArray(), QByteArray("Arven"), QByteArray("NoSuchModel"), QByteArray(64, 'A')}) {
        InstrumentInformationBuffer record = recordOf(name, 2048);
        const InstrumentInformationBuffer before = record;
        EXPECT_FALSE(Lib::hasSupportedModelName(record)) << name.constData();
        EXPECT_FALSE(Lib::normalizeInstrumentInformationBuffer(record));
        EXPECT_EQ(record, before);
    }
    // A name filling the field is taken as 64 characters, nothing beyond.
    EXPECT_EQ(Lib::modelName(recordOf(QByteArray(80, 'A'), 0)), std::string(64, 'A'));
}

TEST(RecordChecks, NormalisingAppliesTheModelsCorrectionEachTime)
{
    InstrumentInformationBuffer arvena = recordOf("Arvena", 2048);
    ASSERT_TRUE(Lib::normalizeInstrumentInformationBuffer(arvena));
    EXPECT_EQ(arvena.getVoiceWaveRomSize(), 1988u);
    ASSERT_TRUE(Lib::normalizeInstrumentInformationBuffer(arvena));
    EXPECT_EQ(arvena.getVoiceWaveRomSize(), 1928u) << "a second pass corrects again; callers normalise once";

    InstrumentInformationBuffer small = recordOf("Arvena", 10);
    ASSERT_TRUE(Lib::normalizeInstrumentInformationBuffer(small));
    EXPECT_EQ(small.getVoiceWaveRomSize(), 0u) << "the correction stops at zero";
}

TEST(BroadcastAddresses, UsableInterfacesInOrderElseTheLimitedBroadcast)
{
    const QHostAddress wired("192.168.1.255"), wireless("10.0.0.255"), limited("255.255.255.255");
    struct Case {
        const char *what;
        QList<Lib::InterfaceView> interfaces;
        QList<QHostAddress> expected;
    };
    const Case cases[] = {
        {"wired and wireless, an IPv6 entry adds nothing",
         {view(usable, {wired, QHostAddress()}), view(usable, {wireless})},
         {wired, wireless}},
        {"duplicates stay", {view(usable, {wired}), view(usable, {wired})}, {wired, wired}},
        {"no interface", {}, {limited}},
        {"loopback only", {view(usable | QNetworkInterface::IsLoopBack, {wired})}, {limited}},
        {"no multicast", {view(usable & ~QNetworkInterface::InterfaceFlags(QNetworkInterface::CanMulticast), {wired})},
         {limited}},
        {"down", {view(usable & ~QNetworkInterface::InterfaceFlags(QNetworkInterface::IsUp), {wired})}, {limited}},
        {"not running",
         {view(usable & ~QNetworkInterface::InterfaceFlags(QNetworkInterface::IsRunning), {wired})},
         {limited}},
        {"point-to-point without broadcast",
         {view(QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::IsPointToPoint
                   | QNetworkInterface::CanMulticast,
               {wired})},
         {limited}},
        {"invalid", {view(usable, {wired}, false)}, {limited}},
        {"skipped interfaces before a usable one",
         {view(usable | QNetworkInterface::IsLoopBack, {wireless}), view(usable, {wired})},
         {wired}},
    };
    for (const Case &c : cases) EXPECT_EQ(Lib::broadcastAddress(c.interfaces), c.expected) << c.what;

    EXPECT_FALSE(Lib::broadcastAddress().isEmpty()) << "the system's list is never empty";
}
