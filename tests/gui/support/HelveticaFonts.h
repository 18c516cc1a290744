#pragma once
// The window's texts are set in "Helvetica", which a Debian machine has
// under another name: fontconfig maps it to whatever family it finds (DejaVu
// Sans, the URW fonts' Nimbus Sans, ...). The tests of what fits run once
// under each family that scripts/packages.txt installs, in a run of this
// program of their own whose fontconfig file maps "Helvetica" to it.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace GuiTest {

// The families "Helvetica" is tried as: DejaVu Sans (fonts-dejavu-core),
// Nimbus Sans and URW Gothic (both fonts-urw-base35): a wider and a
// narrower face, and a geometric one whose capitals stand tall.
inline QStringList helveticaFamilies()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("URW Gothic")};
}

namespace HelveticaDetail {

inline const char *variable() { return "OMBREL_TEST_HELVETICA"; }

} // namespace HelveticaDetail

// The family this run maps "Helvetica" to, or the empty text in a plain run.
inline QString mappedHelvetica() { return qEnvironmentVariable(HelveticaDetail::variable()); }

// Called before the application is made: in a run told to map "Helvetica",
// a fontconfig file of its own maps it to that family ahead of the machine's
// configuration (the file the environment names, else the system's), which
// it then reads as usual.
inline void mapHelveticaFromEnvironment()
{
    const QString family = mappedHelvetica();
    if (family.isEmpty())
        return;
    static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    const QString machine = qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")
                                ? QStringLiteral("/etc/fonts/fonts.conf")
                                : qEnvironmentVariable("FONTCONFIG_FILE");
    const QString path = folder->filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <match target=\"pattern\">\n"
                              "    <test qual=\"any\" name=\"family\"><string>Helvetica</string></test>\n"
                              "    <edit name=\"family\" mode=\"assign_replace\" binding=\"strong\">"
                              "<string>%1</string></edit>\n"
                              "  </match>\n"
                              "  <include ignore_missing=\"yes\">%2</include>\n</fontconfig>\n")
                   .arg(family.toHtmlEscaped(), machine.toHtmlEscaped())
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
}

// For a test of what fits: in a plain run, runs the current test again once
// per family of helveticaFamilies(), each in a run of this program mapping
// "Helvetica" to it, fails with that run's output where it failed, and
// answers false (the test has nothing more to do); in such a run, checks
// that "Helvetica" is that family and answers true (the test measures).
inline bool underEachHelvetica()
{
    const QString family = mappedHelvetica();
    if (!family.isEmpty()) {
        // A family several foundries make is named with its foundry, "Nimbus
        // Sans [urw]".
        const QString shown = QFontInfo(QFont(QStringLiteral("Helvetica"))).family();
        const bool mapped = shown == family || shown.startsWith(family + QStringLiteral(" ["));
        EXPECT_TRUE(mapped) << "\"Helvetica\" is drawn in " << shown.toStdString() << ", not in "
                            << family.toStdString() << ": is its font package (scripts/packages.txt) installed?";
        return mapped;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    for (const QString &each : helveticaFamilies()) {
        SCOPED_TRACE("\"Helvetica\" as " + each.toStdString());
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(HelveticaDetail::variable()), each);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QApplication::applicationFilePath(), {filter});
        const bool ended = run.waitForFinished(-1);
        const QByteArray output = run.readAll();
        EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the run measured nothing:\n" << output.toStdString();
    }
    return false;
}

} // namespace GuiTest
