// The window's imports pass the same gate as the console's: a file whose
// name would read, on the console, as a row ("#0"), an LSB ("@1") or a key
// is stored under the numbered name a taken name gets, by Import Pack, by
// Import Content and by a drop of the file on either list alike, and the
// import's message says why.

#include "ImportWindowSupport.h"
#include "gui/support/FileDrop.h"
#include "console/Wav.h"
#include "console/support/SineBank.h"

namespace {

const QString kWhy = QStringLiteral("a name of the form #N, @N or a key's would be read as a row, an LSB or a key");

class ImportedNamesWindow : public GuiTest::ImportWindowFixture {
protected:
    // The window shown over a library of the named packs, the first one
    // current.
    PackManager &shownOver(const QStringList &packs)
    {
        for (const QString &name : packs)
            newPack(name);
        PackManager &s = build();
        s.show();
        GuiTest::spin(0);
        s.on_packList_currentRowChanged(0);
        return s;
    }

    // The names that read as a row, as an LSB and as the first pack's key.
    QStringList forms() const
    {
        return {QStringLiteral("#0"), QStringLiteral("@1"), QString::fromStdString(root().query(0).key)};
    }

    QStringList packNames() const
    {
        QStringList names;
        for (std::size_t row = 0; row < root().size(); ++row)
            names << root().query(row).name;
        return names;
    }

    // A pack the import of a file named `form` made is named after it,
    // numbered, in the library and on its tile, and the message says why.
    void expectPackNumbered(const QString &form, const QString &detailed) const
    {
        const QString numbered = form + QStringLiteral(" 001");
        EXPECT_TRUE(packNames().contains(numbered)) << packNames().join(", ").toStdString();
        EXPECT_FALSE(packNames().contains(form)) << packNames().join(", ").toStdString();
        EXPECT_TRUE(tileNames().contains(numbered)) << tileNames().join(", ").toStdString();
        EXPECT_TRUE(detailed.contains(QStringLiteral("\"%1\" is stored as \"%2\": ").arg(form, numbered) + kWhy))
            << detailed.toStdString();
    }

    // Likewise an item of the current pack.
    void expectItemNumbered(const QString &form, const QString &detailed) const
    {
        const QString numbered = form + QStringLiteral(" 001");
        EXPECT_TRUE(contentNames().contains(numbered)) << contentNames().join(", ").toStdString();
        EXPECT_FALSE(contentNames().contains(form)) << contentNames().join(", ").toStdString();
        EXPECT_TRUE(detailed.contains(QStringLiteral("1 item is stored under a numbered name, as ") + kWhy +
                                      QStringLiteral(": \"%1\" as \"%2\"").arg(form, numbered)))
            << detailed.toStdString();
    }
};

} // namespace

TEST_F(ImportedNamesWindow, ImportPackNumbersANameThatReadsAsARowAnLsbOrAKey)
{
    PackManager &s = shownOver({QStringLiteral("Demo"), QStringLiteral("Other")});
    for (const QString &form : forms()) {
        SCOPED_TRACE(form.toStdString());
        const QString bank = dir.filePath(form + QStringLiteral(".sf2"));
        ConsoleTest::sineBank("Bank", 1).write(bank.toStdString());
        answerFiles({bank});
        expectPackNumbered(form, messagesOf([&] { s.onImportPackTriggered(); }).second);
    }
}

TEST_F(ImportedNamesWindow, ImportContentNumbersANameThatReadsAsARowAnLsbOrAKey)
{
    PackManager &s = shownOver({QStringLiteral("Demo")});
    std::uint32_t frames = 600;
    for (const QString &form : forms()) {
        SCOPED_TRACE(form.toStdString());
        answerFiles({writeBytes(form + QStringLiteral(".wav"), ConsoleTest::makeWav(frames += 100))});
        expectItemNumbered(form, messagesOf([&] { s.onImportContentsTriggered(); }).second);
    }
}

// Files dropped on the pack list become packs, on the contents list items of
// the current pack: the same names, the same message.
TEST_F(ImportedNamesWindow, DropsNumberANameThatReadsAsARowAnLsbOrAKey)
{
    PackManager &s = shownOver({QStringLiteral("Demo"), QStringLiteral("Other")});
    std::uint32_t frames = 600;
    for (const QString &form : forms()) {
        SCOPED_TRACE(form.toStdString());
        {
            const QString bank = dir.filePath(form + QStringLiteral(".sf2"));
            ConsoleTest::sineBank("Bank", 1).write(bank.toStdString());
            const int tiles = s.form().packList->count();
            GuiTest::MessageAnswers answers({QMessageBox::Ok});
            QString detailed;
            answers.onAsk = [&](QMessageBox &box) { detailed += box.detailedText(); };
            ASSERT_TRUE(GuiTest::dropFiles(*screen, s.form().packList, {bank}));
            // The import starts once the drop has returned, and ends with
            // the bank's message.
            ASSERT_TRUE(GuiTest::spinUntil([&] { return !answers.texts.empty(); }, 60000));
            ASSERT_TRUE(GuiTest::spinUntil([&] { return s.getProcessType() == ProcessType::Nothing; }, 60000));
            EXPECT_EQ(s.form().packList->count(), tiles + 1);
            expectPackNumbered(form, detailed);
        }
        {
            const QString wave = writeBytes(form + QStringLiteral(".wav"), ConsoleTest::makeWav(frames += 100));
            GuiTest::MessageAnswers answers({QMessageBox::Ok});
            QString detailed;
            answers.onAsk = [&](QMessageBox &box) { detailed += box.detailedText(); };
            ASSERT_TRUE(GuiTest::dropFiles(*screen, s.form().contentsList, {wave}));
            expectItemNumbered(form, detailed);
        }
    }
}
