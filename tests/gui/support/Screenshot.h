#pragma once
// Pictures of a window for the closing note: kept under "screenshots" beside
// the test program (build/tests/screenshots/), wherever it is run from, so
// that a run from the sources' folder never writes over their files.

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace GuiTest {

inline void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

} // namespace GuiTest
