// The names of the library's temporary files, which stored libraries and
// older programs running on them know: a writer's ".pending.XXXXXX", a
// change's mark ".change.XXXXXX" and the names it keeps beside a file
// ".kept.XXXXXX.SIZE.NAME", XXXXXX six letters (A-Z, a-z) or digits drawn
// anew each time.

#include "database/AsideWriter.h"
#include "database/RestorePoint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Database::Detail;

TEST(TemporaryNames, AWordIsSixLettersOrDigitsDrawnAnew)
{
    const QRegularExpression shape(QStringLiteral("\\A[A-Za-z0-9]{6}\\z"));
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::string word = randomNameWord();
        EXPECT_TRUE(shape.match(QString::fromStdString(word)).hasMatch()) << word;
        EXPECT_TRUE(isNameWord(word, 0)) << word;
        EXPECT_TRUE(isPendingName(".pending." + word)) << word;
        drawn.insert(word);
    }
    EXPECT_GT(drawn.size(), 190u) << "words drawn at random seldom meet again";
}

TEST(TemporaryNames, OnlyTheWritersOwnFormIsAPendingName)
{
    const struct {
        const char *name;
        bool pending;
    } cases[] = {
        {".pending.aZ09xY", true},  {".pending.ABCDEF", true},  {".pending.abcde", false},
        {".pending.abcdefg", false}, {".pending.abc-ef", false}, {".pending.abc.ef", false},
        {".pendingXabcdef", false},  {"pending.abcdef", false},  {".Pending.abcdef", false},
        {".pending.", false},        {".change.abcdef", false},  {".pending.abcdé", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPendingName(c.name), c.pending) << c.name;
}

TEST(TemporaryNames, AWordIsLookedForWhereTheNameHoldsIt)
{
    EXPECT_TRUE(isNameWord(".kept.abc123.5.Name", 6));
    EXPECT_TRUE(isNameWord("abc123", 0));
    EXPECT_FALSE(isNameWord("abc12", 0)) << "too short";
    EXPECT_FALSE(isNameWord(".kept.abc1-3.5.Name", 6));
    EXPECT_FALSE(isNameWord("abc123", 1)) << "five left";
    EXPECT_FALSE(isNameWord("abc123", 7)) << "past the end";
}

// A change's mark and the names it keeps carry one word, in the forms the
// next opening looks for.
TEST(TemporaryNames, AChangesMarkAndItsKeptNamesKeepTheirForms)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string store = QDir(folder.path()).absolutePath().toStdString();
    ChangeJournal journal;
    ASSERT_TRUE(journal.begin(store));
    const QStringList marks = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(marks.size(), 1) << marks.join(' ').toStdString();
    const QRegularExpressionMatch mark =
        QRegularExpression(QStringLiteral("\\A\\.change\\.([A-Za-z0-9]{6})\\z")).match(marks.first());
    ASSERT_TRUE(mark.hasMatch()) << marks.first().toStdString();
    EXPECT_FALSE(isPendingName(marks.first().toStdString()));

    const std::string kept = journal.keptPath(store + "/Name", 5);
    EXPECT_EQ(kept, store + "/.kept." + mark.captured(1).toStdString() + ".5.Name");
    journal.abandon();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the mark went";
}

} // namespace
