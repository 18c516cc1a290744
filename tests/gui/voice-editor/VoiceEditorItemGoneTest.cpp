// The voice editor follows the item of its voice. When the library loses
// the item while the editor is open (the item deleted, cut and pasted into
// another pack, or its pack deleted) the voice closes, its audition stops,
// and the editor says why and leaves, back to the pack manager, asking no
// save question: there is nowhere to save to. A rename of the item or of
// its pack, or another item's deletion, leaves the editor open on the voice
// with its edits.

#include "VoiceEditorSupport.h"

#include <QSignalSpy>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

namespace {

using GuiTest::MessageAnswers;
using Pack = Application::DataModelPack;
using Root = Application::DataModelRoot;

const QString goneText =
    QStringLiteral("The voice's item is no longer in its pack: it was deleted or moved. The voice editor closes.");

class VoiceEditorItemGone : public GuiTest::VoiceEditorFixture {
public:
    // Runs the command with the argument; it answers that it worked.
    template <typename Command, typename Argument>
    static void succeeds(Command &command, const Argument &argument)
    {
        command(argument);
        EXPECT_TRUE(command.result());
    }
    // The row of the pack model that shows `name`; the model's size when none.
    Pack::IndexType packRow(const QString &name) const
    {
        for (Pack::IndexType row = 0; row < pack().size(); ++row)
            if (pack().query(row).name == name)
                return row;
        return pack().size();
    }
    Root::IndexType rootRow(const QString &name) const
    {
        for (Root::IndexType row = 0; row < root().size(); ++row)
            if (root().query(row).name == name)
                return row;
        return root().size();
    }
    Pack::SelectionType selection(const QString &name) const
    {
        Pack::SelectionType chosen;
        chosen.model = &pack();
        chosen.rows = {packRow(name)};
        return chosen;
    }
    void openPack(const QString &name)
    {
        pack().command<Pack::Command::Open>()(root().toSource(rootRow(name)));
    }
    void deleteItem(const QString &name) { succeeds(pack().command<Pack::Command::DeleteItem>(), selection(name)); }
    void renameItem(const QString &name, const QString &to)
    {
        Pack::Command::EditItem::ArgumentType argument;
        argument.row = packRow(name);
        argument.item = pack().query(argument.row);
        argument.item.setName(to);
        succeeds(pack().command<Pack::Command::EditItem>(), argument);
    }
    void renamePack(const QString &name, const QString &to)
    {
        Root::Command::EditPack::ArgumentType argument;
        argument.row = rootRow(name);
        argument.item = root().query(argument.row);
        argument.item.setName(to);
        succeeds(root().command<Root::Command::EditPack>(), argument);
    }
    void deletePack(const QString &name)
    {
        succeeds(root().command<Root::Command::DeletePack>(), rootRow(name));
    }
    void cutAndPasteInto(const QString &name, const QString &into)
    {
        pack().command<Pack::Command::Cut>()(selection(name));
        openPack(into);
        pack().command<Pack::Command::Paste>()();
    }
};

const QString voiceName = QStringLiteral("Normal Voice 001");

struct Case {
    const char *what;
    std::function<void(VoiceEditorItemGone &)> change;
    bool gone;
};

const Case cases[] = {
    {"TheItemDeleted", [](VoiceEditorItemGone &t) { t.deleteItem(voiceName); }, true},
    {"TheItemCutAndPastedIntoAnotherPack",
     [](VoiceEditorItemGone &t) { t.cutAndPasteInto(voiceName, QStringLiteral("Other")); }, true},
    {"ItsPackDeleted", [](VoiceEditorItemGone &t) { t.deletePack(QStringLiteral("Mine")); }, true},
    {"TheItemRenamed", [](VoiceEditorItemGone &t) { t.renameItem(voiceName, QStringLiteral("Solo")); }, false},
    {"ItsPackRenamed", [](VoiceEditorItemGone &t) { t.renamePack(QStringLiteral("Mine"), QStringLiteral("Stage")); },
     false},
    {"AnotherItemDeleted", [](VoiceEditorItemGone &t) { t.deleteItem(QStringLiteral("Drum Voice 001")); }, false},
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.what; }

class VoiceEditorItemChange : public VoiceEditorItemGone, public ::testing::WithParamInterface<Case> {
};

TEST_P(VoiceEditorItemChange, TheEditorLeavesWhenItsVoicesItemGoesAndStaysOtherwise)
{
    const Case &c = GetParam();
    VoiceEditor &e = buildEditor();
    newPack(QStringLiteral("Other"));
    stack->show();
    openNormalVoice();
    ASSERT_TRUE(e.isOpen());
    ASSERT_TRUE(voice().isOpen());
    // A key sounds on the audition engine, and Volume was moved.
    voice().command<Voice::Command::Midi>()(Voice::Command::Midi::ArgumentType{{0x90, 60, 100}});
    const int moved = common(0).value() == 64 ? 65 : 64;
    form().common_Volume->slider()->setValue(moved);
    ASSERT_TRUE(e.isModified());
    takeMidi();
    log.calls.clear();

    QSignalSpy gone(&voice(), &Voice::itemGone);
    QSignalSpy closing(&e, &Screen::transitOpenToClose);
    MessageAnswers answers({QMessageBox::Ok});
    c.change(*this);
    settle();
    if (c.gone) {
        EXPECT_EQ(gone.count(), 1);
        EXPECT_FALSE(voice().isOpen());
        EXPECT_EQ(closing.count(), 1);
        EXPECT_FALSE(e.isOpen());
        EXPECT_EQ(answers.texts, std::vector<QString>({goneText})) << "said why, asked nothing";
        EXPECT_EQ(e.getProcessType(), ProcessType::Nothing);
        EXPECT_EQ(e.currentElement(), VoiceEditor::NoElement);
        EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "stop"), log.calls.end())
            << "the sounding key's engine was stopped";
        EXPECT_EQ(log.engines, 0) << "no audition engine outlives the voice";
        // The key's release finds no voice: nothing is sent.
        voice().command<Voice::Command::Midi>()(Voice::Command::Midi::ArgumentType{{0x80, 60, 0}});
        EXPECT_TRUE(takeMidi().empty());
    } else {
        EXPECT_EQ(gone.count(), 0);
        EXPECT_TRUE(voice().isOpen());
        EXPECT_EQ(closing.count(), 0);
        EXPECT_TRUE(e.isOpen());
        EXPECT_TRUE(answers.texts.empty());
        EXPECT_EQ(common(0).value(), moved) << "the edit stays";
        EXPECT_TRUE(e.isModified());
        EXPECT_EQ(e.getProcessType(), ProcessType::VoiceEditorIdle);
        EXPECT_TRUE(e.saveVoice()) << "saved into the renamed item";
        EXPECT_EQ(clickClose({QMessageBox::Discard}), std::vector<QString>());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, VoiceEditorItemChange, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.what); });

// The item goes while the editor still slides in: the editor leaves once it
// is in, and says why.
TEST_F(VoiceEditorItemGone, AnItemGoneWhileTheEditorSlidesInMakesItLeaveOnceIn)
{
    VoiceEditor &e = buildEditor();
    stack->show();
    MessageAnswers answers({QMessageBox::Ok});
    screen->contentsListSelector().setCurrentIndex(0);
    screen->onEditVoiceTriggered();
    ASSERT_TRUE(e.isTransiting()) << "the editor slides in";
    QSignalSpy closing(&e, &Screen::transitOpenToClose);
    deleteItem(voiceName);
    EXPECT_FALSE(voice().isOpen());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return closing.count() == 1 && !e.isTransiting(); }));
    EXPECT_FALSE(e.isOpen());
    EXPECT_EQ(answers.texts.back(), goneText);
    EXPECT_EQ(e.getProcessType(), ProcessType::Nothing);
}

// The pack manager after the open pack was deleted there: no row of the
// deleted pack stays, and the pack that stays current is the one open.
TEST_F(VoiceEditorItemGone, DeletingTheCurrentPackInThePackManagerLeavesNothingOfIt)
{
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another pack stays" : "the only pack");
        start();
        newPack(QStringLiteral("Mine"));
        if (another)
            newPack(QStringLiteral("Other"));
        build();
        screen->packListSelector().setCurrentIndex(0);
        GuiTest::spin(0);
        ASSERT_EQ(screen->packListSelector().getCurrentIndex(), 0);
        screen->onCreateNormalVoiceTriggered();
        ASSERT_EQ(contentNames(), QStringList({voiceName}));
        {
            MessageAnswers answers({QMessageBox::Ok});
            screen->onDeletePackTriggered();
        }
        EXPECT_EQ(rootRow(QStringLiteral("Mine")), root().size()) << "the pack went";
        EXPECT_TRUE(contentNames().isEmpty());
        EXPECT_EQ(pack().size(), 0u);
        EXPECT_EQ(screen->packListSelector().getCurrentIndex(), another ? 0 : -1);
        if (pack().isOpen()) {
            EXPECT_EQ(pack().toSource(0).first.second, root().query(rootRow(QStringLiteral("Other"))).key)
                << "the pack open is the one that stays";
        }
        screen.reset();
        stop();
    }
}

// The pack manager after the open pack was renamed: its rows stay, and its
// voice opens in the editor under the new name.
TEST_F(VoiceEditorItemGone, ARenamedCurrentPackKeepsItsRowsAndItsVoicesOpen)
{
    VoiceEditor &e = buildEditor();
    stack->show();
    renamePack(QStringLiteral("Mine"), QStringLiteral("Stage"));
    EXPECT_EQ(contentNames(), QStringList({voiceName, QStringLiteral("Drum Voice 001")}));
    EXPECT_TRUE(pack().isOpen());
    openNormalVoice();
    ASSERT_TRUE(e.isOpen());
    ASSERT_TRUE(voice().isOpen());
    EXPECT_EQ(form().packName->text(), "Stage");
    EXPECT_EQ(form().voiceName->text(), voiceName);
    EXPECT_TRUE(clickClose({QMessageBox::Discard}).empty());
}

} // namespace
