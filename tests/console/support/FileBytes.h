#pragma once
// Bytes the tests build and read back: integers in the byte order a file
// holds them in (little-endian for RIFF, big-endian for IFF), and every file
// under a folder with its bytes.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QStringList>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace ConsoleTest {

template <typename T> QByteArray littleEndian(T v)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian<T>(v, bytes.data());
    return bytes;
}

template <typename T> QByteArray bigEndian(T v)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToBigEndian<T>(v, bytes.data());
    return bytes;
}

inline QByteArray le16(std::uint16_t v) { return littleEndian<quint16>(v); }
inline QByteArray le32(std::uint32_t v) { return littleEndian<quint32>(v); }
inline QByteArray be16(std::uint16_t v) { return bigEndian<quint16>(v); }
inline QByteArray be32(std::uint32_t v) { return bigEndian<quint32>(v); }

// Every file under the folder (hidden ones too) by its path there, with its
// bytes.
inline std::map<QString, QByteArray> filesUnder(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

// The files made, changed or gone ("-name") between two listings of
// filesUnder, as a failure names them.
inline QString changedFiles(const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    QStringList names;
    for (const auto &file : after)
        if (before.count(file.first) == 0 || before.at(file.first) != file.second)
            names << file.first;
    for (const auto &file : before)
        if (after.count(file.first) == 0)
            names << QStringLiteral("-") + file.first;
    return names.join(QLatin1Char(' '));
}

} // namespace ConsoleTest
