// The window's imports pass the same gate as the console's: a file whose
// name would read, on the console, as a row ("#0"), an LSB ("@1") or a key
// is stored under the numbered name a taken name gets, by Import Pack and
// by Import Content alike, and the import's message says why.

#include "ImportWindowSupport.h"
#include "console/Wav.h"
#include "console/support/SineBank.h"

namespace {

const QString kWhy = QStringLiteral("a name of the form #N, @N or a key's would be read as a row, an LSB or a key");

class ImportedNamesWindow : public GuiTest::ImportWindowFixture {
protected:
    QStringList packNames() const
    {
        QStringList names;
        for (std::size_t row = 0; row < root().size(); ++row)
            names << root().query(row).name;
        return names;
    }
};

} // namespace

TEST_F(ImportedNamesWindow, ImportPackNumbersANameThatReadsAsARowAnLsbOrAKey)
{
    newPack("Demo");
    newPack("Other");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    const QString key = QString::fromStdString(root().query(0).key);
    for (const QString &form : {QStringLiteral("#0"), QStringLiteral("@1"), key}) {
        SCOPED_TRACE(form.toStdString());
        const QString bank = dir.filePath(form + QStringLiteral(".sf2"));
        ConsoleTest::sineBank("Bank", 1).write(bank.toStdString());
        answerFiles({bank});
        const auto shown = messagesOf([&] { s.onImportPackTriggered(); });
        EXPECT_TRUE(packNames().contains(form + QStringLiteral(" 001"))) << packNames().join(", ").toStdString();
        EXPECT_FALSE(packNames().contains(form)) << packNames().join(", ").toStdString();
        EXPECT_TRUE(tileNames().contains(form + QStringLiteral(" 001"))) << tileNames().join(", ").toStdString();
        EXPECT_TRUE(shown.second.contains(QStringLiteral("\"%1\" is stored as \"%1 001\": ").arg(form) + kWhy))
            << shown.second.toStdString();
    }
}

TEST_F(ImportedNamesWindow, ImportContentNumbersANameThatReadsAsARowAnLsbOrAKey)
{
    newPack("Demo");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    const QString key = QString::fromStdString(root().query(0).key);
    std::uint32_t frames = 600;
    for (const QString &form : {QStringLiteral("#0"), QStringLiteral("@1"), key}) {
        SCOPED_TRACE(form.toStdString());
        answerFiles({writeBytes(form + QStringLiteral(".wav"), ConsoleTest::makeWav(frames += 100))});
        const auto shown = messagesOf([&] { s.onImportContentsTriggered(); });
        EXPECT_TRUE(contentNames().contains(form + QStringLiteral(" 001"))) << contentNames().join(", ").toStdString();
        EXPECT_FALSE(contentNames().contains(form)) << contentNames().join(", ").toStdString();
        EXPECT_TRUE(shown.second.contains(QStringLiteral("1 item is stored under a numbered name, as ") + kWhy +
                                          QStringLiteral(": \"%1\" as \"%1 001\"").arg(form)))
            << shown.second.toStdString();
    }
}
