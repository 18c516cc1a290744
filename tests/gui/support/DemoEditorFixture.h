#pragma once
// The window on a library of one pack, "Demo", holding the voice "Lead" and
// the kit "Kit", shown for the keyboard as the program's start-up opens it;
// an item of it opened in the voice editor by Return on its row.

#include "gui/screens/lists/FlowList.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/KeyedBoxes.h"
#include "gui/support/MainWindowFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace GuiTest {

class DemoEditorFixture : public MainWindowFixture {
protected:
    void openWindow()
    {
        runConsoleBatch(home, profile,
                        "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\npack-create-drum Kit\nexit\n",
                        120000);
        showWindowForKeys();
    }

    PackManager &packManager() const { return *window->form().packManager; }
    VoiceEditor &editor() const { return *window->form().voiceEditor; }

    // The item `name` of "Demo" opened by Return on its row in the focused
    // contents list; the notes the opening shows are closed by Return. The
    // row's index.
    int openByKeys(const QString &name)
    {
        FlowList &contents = *packManager().form().contentsList;
        packManager().form().packList->setCurrentRow(0);
        EXPECT_TRUE(spinUntil([&] { return contents.count() == 2; }));
        int row = -1;
        for (int r = 0; r < contents.count(); ++r)
            if (packManager().contentsListSelector().getListItemName(r) == name)
                row = r;
        EXPECT_GE(row, 0) << name.toStdString();
        contents.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(spinUntil([&] { return contents.hasFocus(); }));
        contents.setCurrentRow(row);
        {
            KeyedBoxes notes(Qt::Key_Return);
            QTest::keyClick(&contents, Qt::Key_Return);
            EXPECT_TRUE(spinUntil([&] { return editor().isOpen() && !editor().isTransiting(); }))
                << "Return on the row opens " << name.toStdString();
        }
        spin(30);
        return row;
    }
};

} // namespace GuiTest
