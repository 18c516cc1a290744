#pragma once
// The pack list of the pack manager: one tile per library pack with its
// picture, its elided name and a three-faced check button (all, some or none
// of the pack's contents chosen for the current install target), and the
// controller that rebuilds the tiles and chooses the current row.

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ProcessType.h"
#include "gui/screens/lists/RowToolTip.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class FlowList;
class ProgressDialog;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QPixmap;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class Ui_PackManager;

using ProcessCheck = std::function<bool(const ProcessType &)>;

class Ui_PackListItem {
public:
    void setupUi(QWidget *PackListItem);
    void retranslateUi(QWidget *PackListItem);

    QVBoxLayout *verticalLayout = nullptr;
    QFrame *background = nullptr;
    QLabel *image = nullptr;
    QLabel *text = nullptr;
    QFrame *imageShade = nullptr;
    QStackedWidget *checkButtonStack = nullptr;
    QWidget *checkButtonPage_All = nullptr;
    QPushButton *checkButton_All = nullptr;
    QWidget *checkButtonPage_Some = nullptr;
    QPushButton *checkButton_Some = nullptr;
    QWidget *checkButtonPage_None = nullptr;
    QPushButton *checkButton_None = nullptr;
};

class PackListItem : public QWidget {
    Q_OBJECT
public:
    PackListItem(QListWidgetItem &item, QListWidget &contentsList, ProcessCheck check);
    ~PackListItem() override;

    QString text() const { return m_fullText; }
    // Keeps the full name and shows it elided to one line; an elided name
    // becomes the tool tip.
    void setText(const QString &text);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text) { m_toolTip = text; }
    bool elidedText() const { return m_elided; }
    void setImage(const QPixmap &pixmap);
    void setCheckButtonStackStatus(Agent::ContentsSelectedStatus status);
    void setCheckButtonStackVisible(bool visible);
    bool isCheckButtonStackVisible() const;
    int checkButtonFace() const;
    // Runs the press of the face of `status` (the keys of the screen use it).
    void pseudoTouch(Agent::ContentsSelectedStatus status);
    // Presses the check button the tile shows, as a click does (Space on the
    // install page).
    void pressCheckButton();
    // Whether the tile is the open pack's, drawn selected.
    bool isOpenPack() const;
    void touchPack(Agent::ContentsSelectedStatus status);
    void packSynchronizationStateOfContents();
    // Whether this tile's contents are the ones the contents list shows on an
    // install-target page.
    bool isCheckMarkVisible() const;
    void openProgressDialog(const QString &label, int minimumDuration);
    void closeProgressDialog();
    QListWidgetItem &listItem() const { return m_item; }

signals:
    void beginCheckMarkOnOff();
    void itemSelectionChanged(int row);
    void endingCheckMarkOnOff();
    void itemSelectionChanged();
    void mousePressedText(const PackListItem *tile);
    void mousePressedImage(const PackListItem *tile);

public slots:
    void on_checkButton_All_clicked();
    void on_checkButton_Some_clicked();
    void on_checkButton_None_clicked();
    void onContentsSelectionChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void checkButtonPressed();

    Ui_PackListItem ui;
    QListWidgetItem &m_item;
    QListWidget &m_contentsList;
    QString m_fullText;
    std::unique_ptr<ProgressDialog> m_progress;
    bool m_syncValidity = true;
    QString m_toolTip;
    bool m_elided = false;
    ProcessCheck m_check;
};

class PackListSelector : public QObject {
    Q_OBJECT
public:
    // Which row a rebuilt list makes current.
    enum SelectionSpecification { SelectEdited = 1, SelectAppeared = 2, SelectPrevious = 3 };

    PackListSelector(Ui_PackManager &form, QObject *parent, ProcessCheck check);

    int getCurrentIndex() const;
    void setCurrentIndex(int row);
    PackListItem *getPackListItem(int row) const;
    QString getPackName(int row) const;
    void updatePackList(int specification);
    void synchroPackOfContents(bool flag);
    void allSetPackChecked(bool visible);
    int getPackListInformationBeforeImport();
    int getPackListInformationBeforeCreate() { return getPackListInformationBeforeImport(); }
    void getCurrentPackNameBeforeImport();
    void getCurrentPackNameBeforeCreate() { getCurrentPackNameBeforeImport(); }
    void setCurrentPackNameEditingName(const QString &key) { m_currentKey = key; }
    void clearPackNameListOnImport() { m_keys.clear(); }
    void clearPackNameListOnCreate() { m_keys.clear(); }
    QString getPackNameOnCreate() const;
    void setPackNameOnDelete(const QString &name) { m_nameOnDelete = name; }
    QString getPackNameOnDelete() const { return m_nameOnDelete; }
    void clearPackNameOnDelete() { m_nameOnDelete.clear(); }
    void currentScrollTo();
    // The tip of the row under the mouse.
    RowToolTip &rowTip() const { return *m_rowTip; }

    // The keys of the packs the tiles show, in row order, as the last rebuild
    // read them, and the keys the library holds now.
    QStringList shownKeys() const;
    static QStringList libraryKeys();

    // The row a rebuild makes current, from the row current before it, the
    // keys now in the library, the remembered keys and current key.
    static int chooseRow(int previous, const QStringList &keys, const QStringList &remembered,
                         const QString &rememberedCurrent, int specification);

signals:
    void packNameTextClicked(int row, const PackListItem *tile);
    void packIconImageClicked(int row, const PackListItem *tile);

public slots:
    void onMousePressedText(const PackListItem *tile);
    void onMousePressedImage(const PackListItem *tile);

private:
    int rowOf(const PackListItem *tile) const;

    Ui_PackManager &m_form;
    QStringList m_keys;
    QString m_currentKey;
    QString m_nameOnDelete;
    RowToolTip *m_rowTip = new RowToolTip(this);
    ProcessCheck m_check;
};
