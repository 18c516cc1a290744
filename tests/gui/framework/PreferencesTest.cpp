// Remembered folders, filters, keyboard scale and window geometry.
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/support/FacadeFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

class PreferencesTest : public GuiTest::FacadeFixture {
protected:
    PreferencesTest() { start(); }
};

} // namespace

TEST(WindowGeometryAdjusterTest, SavedRectanglesAreMovedAndCutIntoTheArea)
{
    const QRect area(0, 0, 1440, 877);
    struct Case {
        QRect saved;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},
        {{1000, 100, 800, 600}, {640, 100, 800, 600}},
        {{-50, 0, 1600, 600}, {0, 0, 1440, 600}},
        {{100, 500, 800, 600}, {100, 277, 800, 600}},
    };
    for (const Case &c : cases) {
        QWidget widget;
        EXPECT_TRUE(WindowGeometryAdjuster::adjustWindowToGeometry(widget, c.saved, area));
        EXPECT_EQ(widget.geometry(), c.expected) << c.saved.x() << "," << c.saved.y();
    }
    QWidget untouched;
    untouched.setGeometry(1, 2, 30, 40);
    EXPECT_FALSE(WindowGeometryAdjuster::adjustWindowToGeometry(untouched, QRect(5, 5, 0, 100), area));
    EXPECT_FALSE(WindowGeometryAdjuster::adjustWindowPositionOnly(untouched, QRect(5, 5, 100, 0), area));
    EXPECT_EQ(untouched.geometry(), QRect(1, 2, 30, 40));
}

TEST(WindowGeometryAdjusterTest, PositionOnlyKeepsTheCurrentSize)
{
    QWidget dialog;
    dialog.resize(400, 300);
    EXPECT_TRUE(WindowGeometryAdjuster::adjustWindowPositionOnly(dialog, QRect(1300, 800, 10, 10),
                                                                 QRect(0, 0, 1440, 877)));
    EXPECT_EQ(dialog.geometry(), QRect(1040, 577, 400, 300));
    EXPECT_TRUE(WindowGeometryAdjuster::adjustWindowPositionOnly(dialog, QRect(-30, -20, 10, 10),
                                                                 QRect(0, 0, 1440, 877)));
    EXPECT_EQ(dialog.geometry(), QRect(0, 0, 400, 300));
}

TEST_F(PreferencesTest, FoldersFallBackWhenEmptyOrMissing)
{
    EXPECT_EQ(PreferencesRegistry::getImportPackPath(), environment.documentsLocation);
    const QString folder = dir.filePath("packs-here");
    QDir().mkpath(folder);
    PreferencesRegistry::setImportPackPath(folder);
    EXPECT_EQ(PreferencesRegistry::getImportPackPath(), folder);
    PreferencesRegistry::setImportPackPath("");
    EXPECT_EQ(PreferencesRegistry::getImportPackPath(), folder) << "an empty text is not stored";
    QDir(folder).removeRecursively();
    EXPECT_EQ(PreferencesRegistry::getImportPackPath(), environment.documentsLocation);

    EXPECT_EQ(PreferencesRegistry::getImportWavePath(), QDir(environment.preInstalledDataPath).filePath("waves"));
    PreferencesRegistry::setImportWavePath(environment.documentsLocation);
    EXPECT_EQ(PreferencesRegistry::getImportWavePath(), environment.documentsLocation);

    PreferencesRegistry::setImportContentFilterSelected("Voice (*.uvn *.uvd)");
    EXPECT_EQ(PreferencesRegistry::getImportContentFilterSelected(), "Voice (*.uvn *.uvd)");
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("LoggingPath", "ImportContentsFilterSelected"),
              "Voice (*.uvn *.uvd)");
}

TEST_F(PreferencesTest, KeyboardScaleReadsOnlyItsExactWords)
{
    EXPECT_EQ(PreferencesRegistry::getNormalVoiceKeyboardScaling(), PreferencesRegistry::Small);
    PreferencesRegistry::setNormalVoiceKeyboardScaling(PreferencesRegistry::Large);
    EXPECT_EQ(PreferencesRegistry::getNormalVoiceKeyboardScaling(), PreferencesRegistry::Large);
    PreferencesRegistry::setTextPreferencesRegistry("KeyboardScaling", "NormalVoiceKeyboard", "large");
    EXPECT_EQ(PreferencesRegistry::getNormalVoiceKeyboardScaling(), PreferencesRegistry::Small);
    // 3 is a value the type can hold (its enumerators need two bits) but
    // no scale the setting knows.
    PreferencesRegistry::setNormalVoiceKeyboardScaling(static_cast<PreferencesRegistry::KeyboardScalingType>(3));
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("KeyboardScaling", "NormalVoiceKeyboard"), "Unknown");
}

TEST_F(PreferencesTest, WindowUnitsStoreTheirKeysAndRestoreOnlyOnTheSameScreenLayout)
{
    PreferencesRegistry::PreferencesUnit unit("SomeDialog");
    unit.setGeometry(QRect(10, 20, 300, 200));
    unit.setSplitterSizes({120, 340});
    unit.setMaximized(true);
    EXPECT_EQ(unit.getGeometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(unit.getSplitterSizes(), QList<int>({120, 340}));
    EXPECT_TRUE(unit.getMaximized());
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("SomeDialog", "Maximized"), "true");
    EXPECT_EQ(PreferencesRegistry::getValuePreferencesRegistry("SomeDialog", "GeometryW"), 300);
    PreferencesRegistry::setTextPreferencesRegistry("SomeDialog", "GeometryW", "wide");
    EXPECT_EQ(PreferencesRegistry::getValuePreferencesRegistry("SomeDialog", "GeometryW"), 0);

    QWidget window;
    window.setGeometry(50, 60, 200, 100);
    PreferencesRegistry::saveWindowPreferencesRegistry(window, unit);
    const QRect area = QGuiApplication::screens().at(0)->availableGeometry();
    EXPECT_EQ(unit.getScreenNumber(), 0);
    EXPECT_EQ(unit.getScreenGeometry(), area);

    QWidget restored;
    bool asked = false;
    const auto adjust = [&](QWidget &w, const QRect &geometry, const QRect &a) {
        asked = true;
        return WindowGeometryAdjuster::adjustWindowToGeometry(w, geometry, a);
    };
    EXPECT_TRUE(PreferencesRegistry::restoreWindowPreferencesRegistry(restored, unit, adjust));
    EXPECT_EQ(restored.geometry(), QRect(50, 60, 200, 100));

    unit.setScreenNumber(QGuiApplication::screens().size());
    asked = false;
    EXPECT_FALSE(PreferencesRegistry::restoreWindowPreferencesRegistry(restored, unit, adjust));
    EXPECT_FALSE(asked) << "a screen that no longer exists restores nothing";
    unit.setScreenNumber(0);
    unit.setScreenGeometry(area.adjusted(0, 0, 1, 0));
    EXPECT_FALSE(PreferencesRegistry::restoreWindowPreferencesRegistry(restored, unit, adjust));
    EXPECT_FALSE(asked) << "another screen layout restores nothing";
}

TEST_F(PreferencesTest, PreferencesSurviveTheFacade)
{
    PreferencesRegistry::setModelNameSelectIcon("Arvena");
    PreferencesRegistry::PreferencesUnit("MainWindow").setMaximized(false);
    stop();
    start();
    EXPECT_EQ(PreferencesRegistry::getModelNameSelectIcon(), "Arvena");
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("MainWindow", "Maximized"), "false");
}
