// Cut and paste in the pack manager, by the keys: Ctrl+X over the contents
// cuts the selected items, Ctrl+V pastes them. A cut pasted back into its
// own pack moves the items to its end, under their own names and keys; a
// copy adds items under the next free names. The list shows what the store
// holds.

#include "PackManagerSupport.h"

#include "database/DataSource.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

class ClipboardKeysWindow : public GuiTest::PackManagerFixture {
protected:
    // The screen on the pack "Mine" holding three normal voices.
    PackManager &screenWithThreeVoices()
    {
        newPack("Mine");
        PackManager &s = build();
        s.show();
        s.on_packList_currentRowChanged(0);
        for (int i = 0; i < 3; ++i)
            s.onCreateNormalVoiceTriggered();
        GuiTest::spin(0);
        return s;
    }

    bool press(PackManager &s, int key)
    {
        FlowList &contents = *s.form().contentsList;
        QCursor::setPos(contents.mapToGlobal(contents.rect().center()));
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        event.setAccepted(false);
        QApplication::sendEvent(&s, &event);
        return event.isAccepted();
    }

    void select(PackManager &s, std::initializer_list<int> rows)
    {
        s.contentsListSelector().clearListItemSelection();
        for (const int row : rows)
            s.form().contentsList->item(row)->setSelected(true);
    }

    // The names of the pack's items as the store lists them.
    QStringList storedNames() const
    {
        QStringList names;
        for (std::size_t row = 0; row < pack().size(); ++row)
            names << pack().query(row).name;
        return names;
    }

    // Counts the pack model's resets (its one argument is a reference to
    // the model, which a signal spy cannot hold).
    int resets = 0;
    void countResets()
    {
        QObject::connect(&pack(), &Application::DataModelPack::reset, &pack(),
                         [this](const Application::DataModelPack &) { ++resets; });
    }

    std::vector<std::string> keys() const
    {
        std::vector<std::string> all;
        for (std::size_t row = 0; row < pack().size(); ++row)
            all.push_back(pack().query(row).key);
        return all;
    }
};

TEST_F(ClipboardKeysWindow, ACutPastedIntoItsOwnPackMovesTheItemsToItsEnd)
{
    PackManager &s = screenWithThreeVoices();
    ASSERT_EQ(contentNames(), QStringList({"Normal Voice 001", "Normal Voice 002", "Normal Voice 003"}));
    const std::vector<std::string> before = keys();
    countResets();

    select(s, {0});
    ASSERT_TRUE(press(s, Qt::Key_X));
    ASSERT_TRUE(press(s, Qt::Key_V));
    GuiTest::spin(0);
    EXPECT_GE(resets, 1) << "the list was told of the new order";
    EXPECT_EQ(contentNames(), QStringList({"Normal Voice 002", "Normal Voice 003", "Normal Voice 001"}));
    EXPECT_EQ(storedNames(), contentNames());
    EXPECT_EQ(keys(), (std::vector<std::string>{before[1], before[2], before[0]})) << "moved, not copied";
}

TEST_F(ClipboardKeysWindow, ACutOfTwoItemsPastedIntoItsOwnPackMovesBothUnderTheirOwnNames)
{
    PackManager &s = screenWithThreeVoices();
    const std::vector<std::string> before = keys();
    select(s, {0, 1});
    ASSERT_TRUE(press(s, Qt::Key_X));
    countResets();
    QSignalSpy changes(&pack(), &Application::DataModelPack::itemChanged);
    ASSERT_TRUE(changes.isValid());
    ASSERT_TRUE(press(s, Qt::Key_V));
    GuiTest::spin(0);
    EXPECT_EQ(contentNames(), QStringList({"Normal Voice 003", "Normal Voice 001", "Normal Voice 002"}));
    EXPECT_EQ(storedNames(), contentNames());
    EXPECT_EQ(keys(), (std::vector<std::string>{before[2], before[0], before[1]})) << "the same items, not copies";
    EXPECT_GE(resets, 1);
    EXPECT_EQ(changes.count(), 0) << "no item was changed: they moved";
}

TEST_F(ClipboardKeysWindow, ACopyPastedIntoItsOwnPackTakesTheNextFreeName)
{
    PackManager &s = screenWithThreeVoices();
    select(s, {1});
    ASSERT_TRUE(press(s, Qt::Key_C));
    countResets();
    QSignalSpy changes(&pack(), &Application::DataModelPack::itemChanged);
    ASSERT_TRUE(press(s, Qt::Key_V));
    GuiTest::spin(0);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(changes.count(), 0) << "no item already there was changed";
    EXPECT_EQ(contentNames(),
              QStringList({"Normal Voice 001", "Normal Voice 002", "Normal Voice 003", "Normal Voice 004"}));
    EXPECT_EQ(storedNames(), contentNames());
}

} // namespace
