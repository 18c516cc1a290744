#pragma once
// The controller between one flow list of list rows and the screen that owns
// it: which row is current and which rows are selected, clicks turned into
// selection changes and into "the selected row's name / picture was clicked
// again", and what the list held before an operation so that it can be
// rebuilt afterwards with the right rows selected. The base works on the
// rows' texts; derived selectors replace what they need.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FlowList;
class ListItem;
class QListWidgetItem;
class QMouseEvent;

class ListItemSelector : public QObject {
    Q_OBJECT
public:
    // Where a row was clicked.
    enum SelectionPart { Image = 0, Text = 1 };
    // Which rows a rebuilt list selects.
    enum SelectionSpecification { SelectRemembered = 0, SelectNew = 1, SelectNothing = 2 };

    explicit ListItemSelector(QObject *parent);

    FlowList *flowList() const { return m_flowList; }
    void setFlowList(FlowList *list) { m_flowList = list; }

    virtual int getCurrentIndex() const;
    virtual void setCurrentIndex(int index);
    // The row an action on one row names: the one selected row, made current
    // when the keyboard's focus frame stands on another (Ctrl and the arrows
    // move it without selecting); the current row when not exactly one row
    // is selected.
    int takeSelectedAsCurrent();
    virtual QStringList getListItemNameOnImport() const;
    virtual void addListItemNameOnImport(const QString &name);
    virtual void clearListItemNameOnImport();
    virtual void clearListItemNameOnCreate();
    virtual void clearListItemNameOnPaste();
    virtual QStringList getListItemNameOnDelete() const;
    virtual void addListItemNameOnDelete(const QString &name);
    virtual void clearListItemNameOnDelete();
    virtual QString getListItemNameOnEdit() const;
    virtual void setListItemNameOnEdit(const QString &name);
    virtual void clearListItemNameOnEdit();
    virtual QList<QListWidgetItem *> selectedItems() const;
    virtual QString getCurrentListItemName() const;
    virtual QString getListItemName(int index) const;
    virtual int getLastSelectedListItemIndex() const;
    virtual void setLastSelectedListItemIndex(int index);
    virtual ListItem *getListItem(int index) const;
    virtual bool isSelectedListItem() const;
    virtual void updateList(SelectionSpecification specification);
    virtual void getListItemInformationBeforeImport();
    virtual void getListItemInformationBeforeProgramChange();
    virtual void getListItemInformationBeforeCopyPaste();
    virtual void getListItemInformationBeforeCutPaste();
    virtual void getCurrentListItemNameBeforeEdit();
    virtual void getListItemInformationBeforeCreate();
    virtual void getListItemInformationBeforeDelete();
    virtual void getCurrentListItemNameBeforeCreate();
    virtual void setCurrentListItemNameEditingName(const QString &name);
    virtual void restoreListItemSelection();
    virtual void allSetListItemSelection();
    virtual void clearListItemSelection();
    virtual void currentScrollTo();
    virtual void mousePressed(SelectionPart part, QMouseEvent *e, const ListItem *row);
    virtual void mouseReleased(SelectionPart part, QMouseEvent *e, const ListItem *row);
    virtual void resetListItemScrollArea();
    // Kept as the list's window title: the list is no window, nothing shows it.
    virtual void setCurrentListItemName(const QString &name);
    virtual void clearLastSelectedListItemIndex();
    // Wires a new row to this selector and to the owner's
    // onListItemStartDrag / onListItemMousePressed slots.
    virtual void connectListItem(const ListItem *row);

signals:
    void listItemNameTextClicked(int row, const ListItem *item);
    void listItemIconImageClicked(int row, const ListItem *item);

public slots:
    void onMouseDoubleClick(QMouseEvent *e, const ListItem *row);
    void onMousePressedText(QMouseEvent *e, const ListItem *row);
    void onMousePressedImage(QMouseEvent *e, const ListItem *row);
    void onMouseReleasedText(QMouseEvent *e, const ListItem *row);
    void onMouseReleasedImage(QMouseEvent *e, const ListItem *row);

protected:
    // The index of the first row showing `row`, or -1.
    int rowOf(const ListItem *row) const;
    // Sets every row's selection with the list temporarily in extended mode.
    void setAllSelected(bool selected);

private:
    FlowList *m_flowList = nullptr;
    QStringList m_namesOnImport;
    QStringList m_namesOnDelete;
    QString m_nameOnEdit;
    int m_lastSelectedIndex = -1;
};
