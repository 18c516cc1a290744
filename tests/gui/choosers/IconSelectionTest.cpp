// The icon selection dialog: the grid of a model's icons in its icon order,
// the picture of each cell looked up through the model's icon table, OK
// enabled only with a row, and the id handed back.

#include "gui/screens/choosers/IconSelection.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/lists/FlowList.h"
#include "model-specs/ContentFileName.h"
#include "gui/support/FacadeFixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTimer>

namespace {

class IconSelectionTest : public GuiTest::FacadeFixture {
protected:
    void SetUp() override { start(); }

    // Writes a picture where the model's icon table places the id's picture.
    QString writePicture(const QString &model, const QString &id, const QString &extension)
    {
        const QString path = Agent::getIconImagePathFrom(model, "." + id + "." + extension);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(39, 36, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "BMP")) << path.toStdString();
        return path;
    }

    QStringList ids(IconSelection &dialog) const
    {
        QStringList result;
        for (int row = 0; dialog.getListItem(row); ++row)
            result << dialog.getListItem(row)->getIconID();
        return result;
    }
};

TEST_F(IconSelectionTest, ListsTheModelsIconsInOrderWithPicturesFromTheTable)
{
    const QString model = Agent::modelName_CORVIK5();
    writePicture(model, "S001", "VCE");
    IconSelection dialog;
    dialog.setModelName(model);
    dialog.setExtension("VCE");
    dialog.clearList();
    ASSERT_TRUE(dialog.readIconList());
    ASSERT_TRUE(dialog.listupIconImage());

    QStringList order;
    for (const auto &pair : Instrument::ModelSpec::getIconOrder(Agent::fromQ(model)))
        order << Agent::toQ(pair.first);
    EXPECT_EQ(ids(dialog), order);
    ASSERT_GE(order.size(), 2);
    EXPECT_FALSE(dialog.getListItem(0)->getImage().isNull()) << "the picture the table names";
    EXPECT_TRUE(dialog.getListItem(1)->getImage().isNull()) << "a missing picture leaves the cell empty";
    EXPECT_EQ(dialog.searchIconID(order.at(1)), 1);
    EXPECT_EQ(dialog.searchIconID(order.at(1).toLower()), -1) << "ids compare case-sensitively";
    EXPECT_EQ(dialog.searchIconID(QString()), -1);
}

TEST_F(IconSelectionTest, OkIsEnabledOnlyOnceARowIsSelectedAndHandsBackItsId)
{
    IconSelection dialog;
    dialog.setModelName(Agent::modelName_CORVIK5());
    dialog.setExtension("VCE");
    ASSERT_TRUE(dialog.readIconList());
    ASSERT_TRUE(dialog.listupIconImage());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.getCurrentID(), QString());
    EXPECT_EQ(dialog.currentIconID(), QString());

    dialog.setCurrentIndex(1);
    EXPECT_TRUE(dialog.okButton()->isEnabled()) << "a row made current is selected";
    EXPECT_EQ(dialog.getCurrentID(), ids(dialog).at(1));
    EXPECT_EQ(dialog.currentIconID(), ids(dialog).at(1));

    QTimer::singleShot(0, &dialog, [&dialog] { dialog.okButton()->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.closeButtonBox->buttons().first()->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << "Close rejects";
}

TEST_F(IconSelectionTest, ADoubleClickOnACellAccepts)
{
    IconSelection dialog;
    dialog.setModelName(Agent::modelName_CORVIK5());
    dialog.setExtension("VCE");
    ASSERT_TRUE(dialog.readIconList() && dialog.listupIconImage());
    QTimer::singleShot(0, &dialog, [&dialog] {
        emit dialog.iconList->doubleClicked(dialog.iconList->model()->index(2, 0));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST_F(IconSelectionTest, NoModelOrAnEmptyOrderGivesNoRows)
{
    for (const QString &model : {QString(), QString("NoSuchModel")}) {
        IconSelection dialog;
        dialog.setModelName(model);
        EXPECT_FALSE(dialog.readIconList()) << model.toStdString();
        EXPECT_FALSE(dialog.listupIconImage()) << model.toStdString();
        EXPECT_EQ(dialog.iconList->count(), 0);
    }
}

TEST_F(IconSelectionTest, PairsWithoutAnIdGetNoRowAndRowsStillAnswerTheirOwnPair)
{
    IconSelection dialog;
    dialog.setModelName(Agent::modelName_CORVIK5());
    dialog.setExtension("VCE");
    dialog.selector().setIconOrder({{"", "skipped.bmp"}, {"S001", "a.bmp"}, {"", "other.bmp"}, {"T162", "b.bmp"}});
    ASSERT_TRUE(dialog.listupIconImage());
    EXPECT_EQ(ids(dialog), QStringList({"S001", "T162"}));
    dialog.setCurrentIndex(1);
    EXPECT_EQ(dialog.getCurrentID(), "T162");
    EXPECT_EQ(dialog.currentIconID(), "T162");
    EXPECT_EQ(dialog.getCurrentImage(), "b.bmp");
}

TEST_F(IconSelectionTest, AnIdWithoutATableEntryShowsTheExtensionsPicture)
{
    const QString model = Agent::modelName_CORVIK5();
    IconSelection dialog;
    dialog.setModelName(model);
    dialog.setExtension("AIF");
    const QString extensionPicture = Agent::getIconImagePathFrom(model, "..AIF");
    EXPECT_EQ(dialog.getIconImagePathFrom("X999"), extensionPicture);
    QDir().mkpath(QFileInfo(extensionPicture).absolutePath());
    ASSERT_TRUE(QImage(39, 36, QImage::Format_RGB32).save(extensionPicture, "BMP"));
    dialog.selector().setIconOrder({{"X999", ""}});
    ASSERT_TRUE(dialog.listupIconImage());
    EXPECT_FALSE(dialog.getListItem(0)->getImage().isNull());
}

TEST_F(IconSelectionTest, AStandInPictureLeavesItsCellEmptyButChoosable)
{
    const QString model = Agent::modelName_CORVIK5();
    const QString standIn = Agent::getIconImagePathFrom(model, ".S000.VCE");
    ASSERT_TRUE(Instrument::ModelSpec::isStandInIconPath(Agent::fromQ(standIn))) << standIn.toStdString();
    QDir().mkpath(QFileInfo(standIn).absolutePath());
    ASSERT_TRUE(QImage(39, 36, QImage::Format_RGB32).save(standIn, "BMP")) << "even a file at that path";
    IconSelection dialog;
    dialog.setModelName(model);
    dialog.setExtension("VCE");
    dialog.selector().setIconOrder({{"S000", ""}});
    ASSERT_TRUE(dialog.listupIconImage());
    EXPECT_TRUE(dialog.getListItem(0)->getImage().isNull());
    dialog.setCurrentIndex(0);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.currentIconID(), "S000");
}

} // namespace
