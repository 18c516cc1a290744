#pragma once
// Pictures of a window for the closing note: kept under "screenshots" in the
// folder the tests run in (build/tests/screenshots/).

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace GuiTest {

inline void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = QDir::current().filePath("screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

} // namespace GuiTest
