// The instruments' store: records round-trip through their settings section,
// ids that cannot name a section are refused, host lists and addresses, and
// the information files hold exactly one known record.
#include "application/network/InstrumentStore.h"

#include "foundation/core/DataModelProperty.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Application::DataModelProperty;
using Application::InstrumentStore;
using Network::InstrumentInformationBuffer;

namespace {

InstrumentInformationBuffer recordOf(const QByteArray &id, const QByteArray &model = "Arvena", quint32 mib = 2048)
{
    InstrumentInformationBuffer record;
    record.setModelName(model);
    record.setSerialNumber(QByteArray("SN-42"));
    record.setIdentification(id);
    record.setVoiceWaveRomSize(mib);
    record.setVoiceWaveRomStartOffsetAddress(16);
    record.setAudioStyleWaveRomSize(3);
    record.setPackInstallDataIdentification(0xFFFFFFFF);
    record.setPackInstallDataFormatType(2);
    record.setUVFBinaryFormatType(1);
    return record;
}

struct InstrumentStoreTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("Instruments.ini");
    DataModelProperty file{path, nullptr};
    InstrumentStore store{file};

    QByteArray bytesOnDisk() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString writeN27(const QByteArray &bytes) const
    {
        const QString name = dir.filePath("record.n27");
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return name;
    }
};

} // namespace

TEST_F(InstrumentStoreTest, RecordsRoundTripThroughTheirSection)
{
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("ARV-1"), QHostAddress("192.168.0.7")));
    EXPECT_EQ(store.getModelNameBy("ARV-1"), "Arvena");
    EXPECT_EQ(store.getSerialNumberBy("ARV-1"), "SN-42");
    EXPECT_EQ(store.getIP4AddressBy("ARV-1"), "192.168.0.7");
    EXPECT_TRUE(store.isConnectedToNetwork("ARV-1"));
    EXPECT_EQ(store.instInfoGetText("ARV-1", "PackInstallDataIdentification"), "4294967295");
    EXPECT_EQ(store.getInstallDataIdentificationBy("ARV-1"), 0xFFFFFFFFu);
    EXPECT_EQ(store.getVoiceWaveRomStartOffsetAddressBy("ARV-1"), 16u);
    EXPECT_EQ(store.getUVFBinaryFormatTypeBy("ARV-1"), 1u);
    EXPECT_EQ(store.instInfoGetText("ARV-1", "ID"), "ARV-1");

    // Written again: one section, the latest values, empty texts absent.
    InstrumentInformationBuffer again = recordOf("ARV-1");
    again.setSerialNumber(QByteArray());
    again.setAudioStyleWaveRomSize(9);
    ASSERT_TRUE(store.writeInstrumentInformation(again, QHostAddress()));
    EXPECT_EQ(store.instrumentList(), QStringList{"ARV-1"});
    EXPECT_EQ(store.getAudioStyleWaveRomSizeBy("ARV-1"), 9u);
    EXPECT_FALSE(file.child("ARV-1").contains("SerialNumber"));
    EXPECT_FALSE(file.child("ARV-1").contains("IPAddress"));
    EXPECT_FALSE(store.isConnectedToNetwork("ARV-1"));

    // Unknown instruments and hand-edited numbers read as empty or 0.
    EXPECT_EQ(store.getModelNameBy("nobody"), "");
    EXPECT_EQ(store.getAudioStyleWaveRomSizeBy("nobody"), 0u);
    file.query("ARV-1", "UVFBinaryFormatType").setText("12abc");
    EXPECT_EQ(store.getUVFBinaryFormatTypeBy("ARV-1"), 0u);
}

TEST_F(InstrumentStoreTest, RecordsWhoseIdCannotNameASectionAreRefused)
{
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("KEEP"), QHostAddress("10.0.0.2")));
    const QByteArray before = bytesOnDisk();
    for (const QByteArray &id : {QByteArray(), QByteArray("a/b"), QByteArray("a\\b"), QByteArray("[x]"), QByteArray("k=v"),
                                 QByteArray("a;b"), QByteArray("HostList"), QByteArray("myHostList2"),
                                 QByteArray("with space"), QByteArray("tab\there"), QByteArray("\x80\x81"),
                                 QByteArray(".."), QByteArray(".index")}) {
        EXPECT_FALSE(InstrumentStore::isValidInstrumentId(QString::fromLatin1(id))) << id.constData();
        EXPECT_FALSE(store.writeInstrumentInformation(recordOf(id), QHostAddress("10.0.0.3"))) << id.constData();
    }
    EXPECT_EQ(bytesOnDisk(), before);
    EXPECT_EQ(store.instrumentList(), QStringList{"KEEP"});
    // 32 characters fill the field and are fine.
    EXPECT_TRUE(InstrumentStore::isValidInstrumentId(QString(32, 'x')));
    EXPECT_FALSE(InstrumentStore::isValidInstrumentId(QString(33, 'x')));
}

TEST_F(InstrumentStoreTest, HostListAndAddresses)
{
    Network::ResponseDiscoverService first, second;
    first.setAddress(0xC0A80002);
    second.setAddress(0xC0A80003);
    store.writeHostNameList(first, 0);
    store.writeHostNameList(second, 1);
    EXPECT_EQ(store.instInfoGetText("HostList", "IPAddress_No.1"), "192.168.0.2");
    EXPECT_TRUE(store.getHostAddressFrom(0).isNull());
    EXPECT_EQ(store.getHostAddressFrom(2), QHostAddress("192.168.0.3"));
    EXPECT_TRUE(store.getHostAddressFrom(3).isNull());

    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("A1"), QHostAddress("192.168.0.2")));
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("B2"), QHostAddress("192.168.0.3")));
    EXPECT_EQ(store.instrumentList(), QStringList({"A1", "B2"})) << "HostList is no instrument";
    store.instInfoIPAddressClear();
    EXPECT_EQ(store.getIP4AddressBy("A1"), "");
    EXPECT_EQ(store.getIP4AddressBy("B2"), "");
    store.clearHostList();
    EXPECT_TRUE(store.getHostAddressFrom(1).isNull());
    EXPECT_EQ(store.getModelNameBy("A1"), "Arvena") << "only the addresses go";

    EXPECT_TRUE(store.deleteInstrumentInformationBy("A1"));
    EXPECT_FALSE(store.deleteInstrumentInformationBy("A1"));
    EXPECT_FALSE(store.deleteInstrumentInformationBy(""));
    EXPECT_EQ(store.instrumentList(), QStringList{"B2"});
}

TEST_F(InstrumentStoreTest, FillingARecordLeavesRoomForTheTerminator)
{
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("ARV-1"), QHostAddress()));
    file.query("ARV-1", "ModelName").setText(QString(70, 'M'));
    InstrumentInformationBuffer record;
    record.setSerialNumber(QByteArray(24, 'z'));
    ASSERT_TRUE(store.getInstrumentInformationBy("ARV-1", record));
    EXPECT_EQ(QByteArray(record.getModelName(), 64), QByteArray(63, 'M') + '\0');
    EXPECT_EQ(QByteArray(record.getSerialNumber(), 24), QByteArray("SN-42") + '\0' + QByteArray(18, 'z'));
    EXPECT_EQ(QByteArray(record.getIdentification()), "ARV-1");
    EXPECT_EQ(record.getPackInstallDataIdentification(), 0xFFFFFFFFu);
}

TEST_F(InstrumentStoreTest, InformationFilesMustHoldExactlyOneKnownRecord)
{
    const QByteArray good = recordOf("ARV-9").toBytes();
    InstrumentInformationBuffer record;
    ASSERT_EQ(InstrumentStore::readInstrumentInformationBuffer(writeN27(good), record),
              InstrumentStore::ReadResult::Success);
    EXPECT_EQ(record.getVoiceWaveRomSize(), 1988u) << "normalised once";

    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"143 bytes", good.left(143)},
        {"145 bytes", good + 'x'},
        {"empty", QByteArray()},
        {"unknown model", recordOf("ARV-9", "Harmonium").toBytes()},
        {"empty ID", recordOf("").toBytes()},
        {"ID with a slash", recordOf("a/b").toBytes()},
    };
    for (const Case &c : cases) {
        const QString name = writeN27(c.bytes);
        InstrumentInformationBuffer untouched = recordOf("SAME");
        EXPECT_EQ(InstrumentStore::readInstrumentInformationBuffer(name, untouched),
                  InstrumentStore::ReadResult::ContentError)
            << c.what;
        EXPECT_EQ(untouched, recordOf("SAME")) << c.what;
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << "the file is left as it was";
    }
    EXPECT_EQ(InstrumentStore::readInstrumentInformationBuffer(dir.filePath("missing.n27"), record),
              InstrumentStore::ReadResult::OpenError);
}

TEST_F(InstrumentStoreTest, RawAccessListsWritesAndClearsWhatIsOnDisk)
{
    // What a second reader of the file sees, so writes must have reached it.
    const auto onDisk = [this](const QString &group, const QString &key) {
        return QSettings(path, QSettings::IniFormat).value(group + '/' + key);
    };
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("A1"), QHostAddress("192.168.0.2")));
    ASSERT_TRUE(store.writeInstrumentInformation(recordOf("B2"), QHostAddress()));
    Network::ResponseDiscoverService host;
    host.setAddress(0xC0A80002);
    store.writeHostNameList(host, 0);

    // Every group, the host list among them; the keys of one.
    EXPECT_EQ(sorted(store.instInfoGetSectionList()), QStringList({"A1", "B2", "HostList"}));
    EXPECT_EQ(sorted(store.instInfoGetSectionData("A1")),
              sorted({"ModelName", "SerialNumber", "ID", "VoiceWaveRomSize", "VoiceWaveRomStartOffsetAddress",
                      "AudioStyleWaveRomSize", "PackInstallDataIdentification", "PackInstallDataFormatType",
                      "UVFBinaryFormatType", "IPAddress"}));
    EXPECT_FALSE(store.instInfoGetSectionData("B2").contains("IPAddress"));
    EXPECT_EQ(store.instInfoGetSectionData("HostList"), QStringList{"IPAddress_No.1"});
    EXPECT_TRUE(store.instInfoGetSectionData("nobody").isEmpty());
    EXPECT_TRUE(store.instInfoGetSectionData("").isEmpty()) << "the empty group has no keys of its own";

    // Numbers as plain decimal text, all bits set included; texts as given;
    // an empty text takes the key away.
    store.instInfoSetValue("B2", "VoiceWaveRomSize", 0xFFFFFFFFu);
    EXPECT_EQ(onDisk("B2", "VoiceWaveRomSize").toString(), "4294967295");
    EXPECT_EQ(store.instInfoGetValue("B2", "VoiceWaveRomSize"), 0xFFFFFFFFu);
    store.instInfoSetValue("B2", "UVFBinaryFormatType", 0);
    EXPECT_EQ(onDisk("B2", "UVFBinaryFormatType").toString(), "0");
    store.instInfoSetText("B2", "SerialNumber", "SN-7");
    EXPECT_EQ(onDisk("B2", "SerialNumber").toString(), "SN-7");
    EXPECT_EQ(store.getSerialNumberBy("B2"), "SN-7");
    store.instInfoSetText("B2", "SerialNumber", "");
    EXPECT_FALSE(store.instInfoGetSectionData("B2").contains("SerialNumber"));
    EXPECT_FALSE(onDisk("B2", "SerialNumber").isValid());
    // A value written into a new group makes the group.
    store.instInfoSetText("C3", "ModelName", "Arvena");
    EXPECT_EQ(sorted(store.instInfoGetSectionList()), QStringList({"A1", "B2", "C3", "HostList"}));
    EXPECT_EQ(store.getModelNameBy("C3"), "Arvena");
    // No group, no key: nothing is written anywhere.
    const QByteArray before = bytesOnDisk();
    store.instInfoSetText("", "ModelName", "x");
    store.instInfoSetValue("C3", "", 5);
    EXPECT_EQ(bytesOnDisk(), before);

    // One group goes; the empty group names none; then everything goes.
    store.instInfoClear("A1");
    EXPECT_EQ(sorted(store.instInfoGetSectionList()), QStringList({"B2", "C3", "HostList"}));
    EXPECT_FALSE(onDisk("A1", "ModelName").isValid());
    EXPECT_EQ(onDisk("B2", "ModelName").toString(), "Arvena");
    store.instInfoClear("");
    EXPECT_EQ(sorted(store.instInfoGetSectionList()), QStringList({"B2", "C3", "HostList"}));
    store.instInfoAllClear();
    EXPECT_TRUE(store.instInfoGetSectionList().isEmpty());
    EXPECT_TRUE(QSettings(path, QSettings::IniFormat).allKeys().isEmpty());
    EXPECT_TRUE(store.getHostAddressFrom(1).isNull());
    EXPECT_EQ(store.getModelNameBy("B2"), "");
}

TEST(InstrumentStoreClosed, RawAccessOnAClosedFileReadsEmptyAndWritesNothing)
{
    DataModelProperty closed;
    InstrumentStore store(closed);
    store.instInfoSetValue("A1", "VoiceWaveRomSize", 5);
    store.instInfoSetText("A1", "ModelName", "Arvena");
    store.instInfoClear("A1");
    store.instInfoAllClear();
    EXPECT_TRUE(store.instInfoGetSectionList().isEmpty());
    EXPECT_TRUE(store.instInfoGetSectionData("A1").isEmpty());
    EXPECT_EQ(store.instInfoGetValue("A1", "VoiceWaveRomSize"), 0u);
}

TEST_F(InstrumentStoreTest, TextFieldsComeBackAsTheInstrumentSentThem)
{
    // UTF-8 as the instrument writes it, bytes that are not UTF-8 kept one
    // per character, and a text cut to its field only at a character.
    struct Case {
        const char *what;
        QByteArray serial;
        QString stored;
    };
    const Case cases[] = {
        {"UTF-8", QByteArray("SN-\xC3\xA9"), QStringLiteral("SN-\u00E9")},
        {"Latin-1", QByteArray("SN-\xE9"), QStringLiteral("SN-\u00E9")},
        {"ASCII", QByteArray("SN-42"), QStringLiteral("SN-42")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentInformationBuffer record = recordOf("ARV-U");
        record.setSerialNumber(c.serial);
        ASSERT_TRUE(store.writeInstrumentInformation(record, QHostAddress()));
        EXPECT_EQ(store.getSerialNumberBy("ARV-U"), c.stored);
        // Read again from the file, then back into a record.
        DataModelProperty reopened{path, nullptr};
        InstrumentInformationBuffer back;
        ASSERT_TRUE(InstrumentStore(reopened).getInstrumentInformationBy("ARV-U", back));
        EXPECT_EQ(QString::fromUtf8(back.getSerialNumber()), c.stored);
    }
    // Twenty-two "é" take 44 bytes: the 24-byte field keeps eleven whole.
    InstrumentInformationBuffer record = recordOf("ARV-U");
    ASSERT_TRUE(store.writeInstrumentInformation(record, QHostAddress()));
    DataModelProperty reopened{path, nullptr};
    reopened.query(QStringLiteral("ARV-U"), QStringLiteral("SerialNumber")).setText(QString(22, QChar(0xE9)));
    InstrumentInformationBuffer back;
    ASSERT_TRUE(InstrumentStore(reopened).getInstrumentInformationBy("ARV-U", back));
    EXPECT_EQ(QString::fromUtf8(back.getSerialNumber()), QString(11, QChar(0xE9)));
}
