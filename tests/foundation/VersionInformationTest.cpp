// Version information: the built-in list and the bundle file's keys.
#include "foundation/core/VersionInformation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Application::VersionInformation;

namespace {

class VersionInformationFile : public ::testing::Test {
protected:
    QString write(const QByteArray &dictBody)
    {
        const QString path = dir.filePath(QStringLiteral("Info.plist"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>");
        file.write(dictBody);
        file.write("</dict></plist>\n");
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(VersionInformation, BuiltInListNamesTheProgram)
{
    VersionInformation info;
    EXPECT_EQ(info.getInternalName(0), QStringLiteral("Ombrel"));
    EXPECT_EQ(info.getProductName(0), QStringLiteral("Ombrel"));
    EXPECT_FALSE(info.getFileVersion(0).isEmpty());
    EXPECT_FALSE(info.getProductVersion(0).isEmpty());
    EXPECT_TRUE(info.getLegalCopyright(0).contains(QStringLiteral("Veltra")));
    EXPECT_EQ(info.getFileDescription(0), QStringLiteral("Veltra Ombrel"));
}

TEST(VersionInformation, EveryBuiltInInstanceReadsAsTheListItself)
{
    // The compiled-in list is parsed once and shared: each instance, made
    // before or after another was asked, answers as a reading of the list.
    VersionInformation first;
    const QString name = first.getInternalName(0);
    VersionInformation second;
    VersionInformation read(VersionInformation::builtInPath());
    for (VersionInformation *info : {&first, &second}) {
        EXPECT_EQ(info->getInternalName(0), read.getInternalName(0));
        EXPECT_EQ(info->getProductName(0), read.getProductName(0));
        EXPECT_EQ(info->getFileVersion(0), read.getFileVersion(0));
        EXPECT_EQ(info->getProductVersion(0), read.getProductVersion(0));
        EXPECT_EQ(info->getLegalCopyright(0), read.getLegalCopyright(0));
    }
    EXPECT_EQ(name, QStringLiteral("Ombrel"));
}

TEST_F(VersionInformationFile, GettersMapTheBundleKeys)
{
    VersionInformation info(write(
        "<key>CFBundleName</key><string>Name</string>"
        "<key>CFBundleShortVersionString</key><string>2.1</string>"
        "<key>CFBundleVersion</key><string>2.1.7</string>"
        "<key>NSHumanReadableCopyright</key><string>Legal</string>"
        "<key>CFBundleGetInfoString</key><string>ignored</string>"));
    EXPECT_EQ(info.getInternalName(0), QStringLiteral("Name"));
    EXPECT_EQ(info.getProductName(7), QStringLiteral("Name"));
    EXPECT_EQ(info.getProductVersion(0), QStringLiteral("2.1"));
    EXPECT_EQ(info.getFileVersion(0), QStringLiteral("2.1.7"));
    EXPECT_EQ(info.getLegalCopyright(0), QStringLiteral("Legal"));
    EXPECT_EQ(info.getFileDescription(0), QStringLiteral("Veltra Ombrel"));
    for (const QString &empty : {info.getComments(0), info.getCompanyName(0), info.getLegalTrademarks(0),
                                 info.getPrivateBuild(0), info.getOriginalFilename(0), info.getSpecialBuild(0)})
        EXPECT_TRUE(empty.isEmpty());
}

TEST_F(VersionInformationFile, MissingShortVersionLeavesOnlyProductVersionEmpty)
{
    VersionInformation info(write("<key>CFBundleVersion</key><string>9</string>"));
    EXPECT_TRUE(info.getProductVersion(0).isEmpty());
    EXPECT_EQ(info.getFileVersion(0), QStringLiteral("9"));
}

TEST_F(VersionInformationFile, SkipsElementsBeforeTheFirstKeyAndTakesAnyValueElement)
{
    VersionInformation info(write(
        "<string>stray</string><integer>5</integer>"
        "<key>CFBundleName</key><integer>42</integer>"
        "<key>CFBundleVersion</key><true/>"
        "<key>NSHumanReadableCopyright</key><string>kept</string>"));
    EXPECT_EQ(info.getInternalName(0), QStringLiteral("42"));
    EXPECT_TRUE(info.getFileVersion(0).isEmpty());
    EXPECT_EQ(info.getLegalCopyright(0), QStringLiteral("kept"));
}

TEST_F(VersionInformationFile, KeyWithoutValueEndsTheReading)
{
    VersionInformation info(write("<key>CFBundleName</key><string>first</string><key>CFBundleVersion</key>"));
    EXPECT_EQ(info.getInternalName(0), QStringLiteral("first"));
    EXPECT_TRUE(info.getFileVersion(0).isEmpty());
}

TEST_F(VersionInformationFile, LaterKeyReplacesEarlierValue)
{
    VersionInformation info(write("<key>CFBundleVersion</key><string>1</string>"
                                  "<key>CFBundleVersion</key><string>2</string>"));
    EXPECT_EQ(info.getFileVersion(0), QStringLiteral("2"));
}

TEST_F(VersionInformationFile, OnlyAsciiSurvivesTheConversion)
{
    VersionInformation info(write("<key>CFBundleName</key><string>Caf\xc3\xa9</string>"
                                  "<key>CFBundleVersion</key><string>\xe2\x82\xac" "1</string>"
                                  "<key>NSHumanReadableCopyright</key><string>plain ASCII</string>"));
    EXPECT_EQ(info.getInternalName(0), QStringLiteral("Caf") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(info.getFileVersion(0), QStringLiteral("?1"));
    EXPECT_EQ(info.getLegalCopyright(0), QStringLiteral("plain ASCII"));
}

TEST_F(VersionInformationFile, UnreadableListLeavesEveryTextEmpty)
{
    for (const QString &path : {dir.filePath(QStringLiteral("missing.plist")), write("<key>broken")}) {
        VersionInformation info(path);
        EXPECT_TRUE(info.getInternalName(0).isEmpty()) << path.toStdString();
        EXPECT_TRUE(info.getFileVersion(0).isEmpty());
        EXPECT_TRUE(info.getProductVersion(0).isEmpty());
        EXPECT_TRUE(info.getLegalCopyright(0).isEmpty());
    }
}
