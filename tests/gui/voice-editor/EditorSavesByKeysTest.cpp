// The voice editor saved by keys alone, as the program's start-up sets the
// window up: an item opened by Return on its row; from where the editor
// starts, Tab goes to the header (Sound Off, Setting, Save, Back) and on to
// the element tabs; Space on Save rewrites the voice file, and Save stays
// disabled until the next change. Shift+Tab from an element tab goes to the
// element menu, never to a mute button; the pages' scroll frames are no
// stop, and each stop Tab reaches in them comes into view; Space on a
// closed section brings it into view.

#include "gui/screens/framework/MenuSetter.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyboardUser.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/DemoEditorFixture.h"
#include "gui/support/MainWindowFixture.h"
#include "gui/support/ScreenAudit.h"
#include "gui/support/Screenshot.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace savesByKeys {

std::string nameOf(const QWidget *w) { return GuiTest::roundText({const_cast<QWidget *>(w)}).toStdString(); }

// The library's files under the profile, each with a digest of its bytes.
std::map<QString, QByteArray> libraryFiles(const QString &profile)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(profile, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix() == QLatin1String("ini") || info.fileName().startsWith(QLatin1String(".instance-")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(profile).relativeFilePath(path)] =
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

QStringList changedFiles(const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    QStringList changed;
    for (const auto &[path, digest] : after) {
        const auto was = before.find(path);
        if (was == before.end() || was->second != digest)
            changed << path;
    }
    return changed;
}

class EditorSavesByKeys : public GuiTest::DemoEditorFixture {
protected:
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, modifiers);
        QApplication::processEvents();
    }

    // Tabs until `target` has the keyboard; the presses it took, or -1.
    static int tabsTo(QWidget &target, int most)
    {
        for (int presses = 1; presses <= most; ++presses) {
            key(Qt::Key_Tab);
            if (QApplication::focusWidget() == &target)
                return presses;
        }
        return -1;
    }

    // Del on the tab with the keyboard deletes its element (or the chosen
    // drum key), answered on the box's Delete button by keys.
    void deleteByKeys()
    {
        GuiTest::KeyboardUser user;
        key(Qt::Key_Delete);
        ASSERT_EQ(user.met.size(), 1) << "Del asked once";
        EXPECT_TRUE(user.met[0].contains(QStringLiteral("Delete"))) << user.met[0].toStdString();
    }
};


// A normal voice and a kit, each: opened, Save shows the voice as saved
// (disabled); a change by keys (Del on the tab the editor starts on) makes
// it the next stop but two; Space saves, the voice file is rewritten and
// Save is disabled again, the keyboard staying in the header; the next
// change enables it again.
TEST_F(EditorSavesByKeys, TabFromTheStartReachesSaveAndSpaceSavesTheVoice)
{
    openWindow();
    for (const QString &name : {QStringLiteral("Lead"), QStringLiteral("Kit")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(openByKeys(name));
        const Ui_VoiceEditor &ui = editor().form();
        QWidget *const start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(ui.globalNavigation->isAncestorOf(start)) << "the editor starts on a tab: " << nameOf(start);
        EXPECT_FALSE(ui.saveButton->isEnabled()) << "as opened, the voice is as saved";

        // A change by keys where the editor starts.
        ASSERT_NO_FATAL_FAILURE(deleteByKeys());
        ASSERT_TRUE(GuiTest::spinUntil([&] { return QApplication::focusWidget() == start; }))
            << "the box gave the keyboard back to " << nameOf(start) << ", not to "
            << nameOf(QApplication::focusWidget());
        EXPECT_TRUE(ui.saveButton->isEnabled()) << "changed, the voice can be saved";

        // Sound Off, Setting, Save.
        const auto before = libraryFiles(profile);
        EXPECT_EQ(tabsTo(*ui.saveButton, 3), 3) << "on " << nameOf(QApplication::focusWidget());
        ASSERT_EQ(QApplication::focusWidget(), ui.saveButton);
        const QImage focused = GuiTest::grabOf(*ui.saveButton);
        key(Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !ui.saveButton->isEnabled(); })) << "saved, Save is disabled";
        const QStringList rewritten = changedFiles(before, libraryFiles(profile));
        EXPECT_FALSE(rewritten.isEmpty()) << "Space on Save wrote the voice";
        EXPECT_FALSE(editor().isModified());
        EXPECT_EQ(QApplication::focusWidget(), ui.soundOffButton) << "the keyboard stays in the header, on "
                                                                 << nameOf(QApplication::focusWidget());
        EXPECT_GT(GuiTest::differingPixels(focused, GuiTest::grabOf(*ui.saveButton)), 0)
            << "Save is drawn otherwise once saved";
        GuiTest::saveScreenshot(*window, QStringLiteral("editor-saved-") + name);

        // The Tab order goes on from the header to the tabs: Setting, Back
        // (Save, disabled, is no stop), the element menu (a normal voice's)
        // or the tab the editor started on.
        EXPECT_EQ(tabsTo(*start, 4), name == "Lead" ? 4 : 3) << "on " << nameOf(QApplication::focusWidget());
        ASSERT_EQ(QApplication::focusWidget(), start);
        ASSERT_NO_FATAL_FAILURE(deleteByKeys());
        EXPECT_TRUE(GuiTest::spinUntil([&] { return ui.saveButton->isEnabled(); })) << "the next change enables Save";

        // Back saves nothing more: leaving asks only after a changed setting.
        GuiTest::KeyedBoxes prompt(Qt::Key_Escape);
        ui.closeButton->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    }
}

// From each element tab, chosen by keys, Shift+Tab goes to the element
// menu; Tab goes on to the mute buttons after the tabs.
TEST_F(EditorSavesByKeys, ShiftTabFromAnElementTabReachesTheElementMenuNeverAMuteButton)
{
    openWindow();
    ASSERT_NO_FATAL_FAILURE(openByKeys(QStringLiteral("Lead")));
    const Ui_VoiceEditor &ui = editor().form();
    GlobalNavigationItem *const tabs[] = {ui.element1Button, ui.element2Button, ui.element3Button,
                                          ui.element4Button, ui.element5Button, ui.element6Button,
                                          ui.element7Button, ui.element8Button};
    QWidget *const mutes[] = {ui.element1RightButton, ui.element2RightButton, ui.element3RightButton,
                              ui.element4RightButton, ui.element5RightButton, ui.element6RightButton,
                              ui.element7RightButton, ui.element8RightButton};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("Element " + std::to_string(n + 1));
        // The arrows move among the tabs, Space chooses the one reached.
        ASSERT_EQ(QApplication::focusWidget(), tabs[n > 0 ? n - 1 : 0]->button());
        if (n > 0)
            key(Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), tabs[n]->button());
        key(Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return editor().currentElement() == n; }));
        key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), ui.elementEditButton) << "on " << nameOf(QApplication::focusWidget());
        for (QWidget *mute : mutes)
            EXPECT_NE(QApplication::focusWidget(), mute);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tabs[n]->button());
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), mutes[0]) << "the mute buttons follow the tabs";
        key(Qt::Key_Backtab);
    }
}

// One round of Tabs from the header over each page of a normal voice and
// a kit: the pages' scroll frames are no stop, and every stop in a page
// shows whole in its view while it has the keyboard.
TEST_F(EditorSavesByKeys, TheScrollFramesAreNoStopAndEachStopInAPageComesIntoView)
{
    openWindow();
    for (const QString &name : {QStringLiteral("Lead"), QStringLiteral("Kit")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(openByKeys(name));
        const Ui_VoiceEditor &ui = editor().form();
        // Every section open, as the user opens them (Space on each title).
        for (AccordionMenuButton *section : editor().findChildren<AccordionMenuButton *>()) {
            if (!section->isVisible() || section->isChecked())
                continue;
            section->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return section->hasFocus(); }));
            key(Qt::Key_Space);
            ASSERT_TRUE(GuiTest::spinUntil([&] { return section->isChecked(); }));
        }
        ui.soundOffButton->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.soundOffButton->hasFocus(); }));
        int inPages = 0;
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            if (now == ui.soundOffButton)
                break;
            EXPECT_NE(now, static_cast<QWidget *>(ui.elementPage_ScrollArea));
            EXPECT_NE(now, static_cast<QWidget *>(ui.voiceCommonPage_ScrollArea));
            for (QScrollArea *page : {ui.elementPage_ScrollArea, ui.voiceCommonPage_ScrollArea}) {
                if (!page->widget()->isAncestorOf(now))
                    continue;
                ++inPages;
                const QRect shown(now->mapTo(page->viewport(), QPoint(0, 0)), now->size());
                EXPECT_TRUE(page->viewport()->rect().contains(shown))
                    << nameOf(now) << " at " << shown.y() << ".." << shown.bottom() << " in a view of "
                    << page->viewport()->height();
            }
        }
        EXPECT_GT(inPages, 5) << "the round went through the page";
        GuiTest::MessageAnswers discard({QMessageBox::Discard});
        ui.closeButton->click();
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !editor().isOpen() && !editor().isTransiting(); }));
    }
}

// Space on a closed section's title, the title at the view's bottom: the
// section opens and the view moves to show it whole (from its title where
// it is taller than the view).
TEST_F(EditorSavesByKeys, SpaceOnAClosedSectionBringsItIntoView)
{
    openWindow();
    ASSERT_NO_FATAL_FAILURE(openByKeys(QStringLiteral("Lead")));
    const Ui_VoiceEditor &ui = editor().form();
    ui.normalVoice_Common->button()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return ui.voiceCommonPage->isVisible(); }));
    QScrollArea &page = *ui.voiceCommonPage_ScrollArea;
    int tried = 0;
    for (AccordionMenuButton *title : {ui.effect_AccordionMenu, ui.eq_AccordionMenu, ui.sound_AccordionMenu}) {
        SCOPED_TRACE(title->text().toStdString());
        ASSERT_FALSE(title->isChecked()) << "closed as the editor opens";
        QWidget &contents = *editor().findChild<QWidget *>(title->objectName().replace("_AccordionMenu", "_Contents"));
        title->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return title->hasFocus(); }));
        // The view scrolled so that the title ends at its bottom.
        const int titleBottom = title->mapTo(page.widget(), QPoint(0, title->height() - 1)).y();
        page.verticalScrollBar()->setValue(std::max(0, titleBottom - page.viewport()->height() + 1));
        ASSERT_TRUE(page.viewport()->rect().contains(QRect(title->mapTo(page.viewport(), QPoint(0, 0)), title->size())))
            << "the title shows";
        key(Qt::Key_Space);
        ASSERT_TRUE(GuiTest::spinUntil([&] { return title->isChecked() && contents.isVisible(); }));
        const QRect section(title->mapTo(page.viewport(), QPoint(0, 0)),
                            contents.mapTo(page.viewport(), QPoint(contents.width() - 1, contents.height() - 1)));
        const bool fits = section.height() <= page.viewport()->height();
        EXPECT_TRUE(GuiTest::spinUntil([&] {
            const QRect now(title->mapTo(page.viewport(), QPoint(0, 0)),
                            contents.mapTo(page.viewport(), QPoint(contents.width() - 1, contents.height() - 1)));
            return fits ? page.viewport()->rect().contains(now) : now.top() == 0;
        })) << "the section shows " << (fits ? "whole" : "from its title");
        EXPECT_EQ(QApplication::focusWidget(), title) << "the keyboard stays on the title";
        ++tried;
    }
    EXPECT_EQ(tried, 3);
    GuiTest::saveScreenshot(*window, "editor-section-opened");
}

} // namespace savesByKeys
