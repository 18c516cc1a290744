#pragma once
// The "Select icon" dialog: every icon an instrument model offers, as a grid
// of small pictures in the model's own icon order; hands back the id of the
// icon the user picks. IconListItemSelector reads the order, fills the grid
// and answers questions about the current cell; IconListItem is one cell.

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class FlowList;
class MenuButton;
class QAbstractButton;
class QDialogButtonBox;
class QFontMetrics;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

class Ui_IconListItem {
public:
    void setupUi(QWidget *IconListItem);

    QVBoxLayout *verticalLayout = nullptr;
    QFrame *background = nullptr;
    QLabel *image = nullptr;
};

// One cell: a 79 x 76 frame with a 39 x 36 picture. Turns mouse input into
// presses, single clicks on the picture (resolved after the double-click
// interval), double clicks and drag starts.
class IconListItem : public QWidget, protected Ui_IconListItem {
    Q_OBJECT
public:
    static constexpr int _width_ = 79;
    static constexpr int _height_ = 76;

    IconListItem(QListWidgetItem &item, int row);
    ~IconListItem() override;

    QListWidgetItem &getItem() const { return m_item; }
    bool isSelected() const;
    int index() const { return m_row; }
    QPixmap getImage() const;
    // A null pixmap clears the picture.
    void setImage(const QPixmap &pixmap);
    bool isEnabled() const;
    // Enables the picture; the list item gets every flag or none.
    void setEnabled(bool enabled);
    const QString &getIconID() const { return m_iconId; }
    void setIconID(const QString &id) { m_iconId = id; }

    void setDefaultStyleSheet();
    void setBorderTopColor();
    void setBorderBottomColor();
    void setSelectionStyleSheet();

    QMouseEvent *getMouseEvent() const { return m_storedPress.get(); }
    bool doubleClickedValidity() const { return m_doubleClicked; }
    void setDoubleClickedValidity(bool value) { m_doubleClicked = value; }
    bool mousePressedValidity() const { return m_pressed; }
    void setMousePressedValidity(bool value) { m_pressed = value; }
    bool mouseMovedValidity() const { return m_moved; }
    void setMouseMovedValidity(bool value) { m_moved = value; }

    void mouseStartDragProc(QMouseEvent *event);
    // Emits mousePressedImage when the event lies inside the cell's frame.
    void mouseSingleClickProc(QMouseEvent *event);

signals:
    void mouseStartDrag(QMouseEvent *event, const IconListItem *item);
    void mouseDoubleClick(QMouseEvent *event, const IconListItem *item);
    void mousePressed(QMouseEvent *event, const IconListItem *item);
    void mousePressedImage(QMouseEvent *event, const IconListItem *item);

public slots:
    void timeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QTimer m_timer;
    QString m_iconId;
    QListWidgetItem &m_item;
    int m_row;
    std::unique_ptr<QMouseEvent> m_storedPress;
    bool m_doubleClicked = false;
    bool m_pressed = false;
    bool m_moved = false;
};

// Reads a model's icon order and fills a flow list with one cell per icon.
class IconListItemSelector : public QObject {
    Q_OBJECT
public:
    using IconOrder = QList<QPair<QString, QString>>;

    explicit IconListItemSelector(QObject *parent = nullptr);

    void setFlowList(FlowList *list) { m_list = list; }
    FlowList *flowList() const { return m_list; }
    void setModelName(const QString &model) { m_modelName = model; }
    const QString &modelName() const { return m_modelName; }
    void setExtension(const QString &extension) { m_extension = extension; }
    const QString &extension() const { return m_extension; }
    const IconOrder &iconOrder() const { return m_order; }
    // Replaces the order read last (what readIconList would read).
    void setIconOrder(const IconOrder &order) { m_order = order; }

    virtual void clearList();
    // The model's icon order; true when it has at least one pair.
    virtual bool readIconList();
    // One cell per pair with a model name and an id; true when the list has rows.
    virtual bool listupIconImage();
    // The id and picture path of the current cell's pair; empty without one.
    virtual QString getCurrentID() const;
    virtual QString getCurrentImage() const;
    virtual int getCurrentIndex() const;
    virtual void setCurrentIndex(int row);
    virtual QList<QListWidgetItem *> selectedItems() const;
    virtual IconListItem *getListItem(int row) const;
    virtual bool isSelectedListItem() const;
    virtual void currentScrollTo();
    virtual void connectListItem(IconListItem *item);

    // The id of the current cell's pair; empty when no cell is current.
    QString currentIconID() const;
    // The row whose cell carries `id` (case-sensitive), or -1.
    int searchIconID(const QString &id) const;
    QString getIconImagePathFrom(const QString &id) const;
    QPixmap getPixmapFrom(const QString &id);

private:
    // The position in the order of the pair shown at `row`, or -1.
    int orderPosition(int row) const;

    FlowList *m_list = nullptr;
    IconOrder m_order;
    // The order position of each row: pairs without an id get no row.
    QList<int> m_rowToOrder;
    QPixmap m_buffer;
    QString m_modelName;
    QString m_extension;
};

class Ui_IconSelection {
public:
    void setupUi(QDialog *IconSelection);

    QVBoxLayout *verticalLayout_3 = nullptr;
    QWidget *iconsArea = nullptr;
    QVBoxLayout *verticalLayoutWaveArea = nullptr;
    QWidget *iconToolBarArea = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QWidget *iconsToolBar = nullptr;
    QHBoxLayout *horizontalLayoutIconToolBar = nullptr;
    QWidget *iconsButtonArea = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *titleLabel = nullptr;
    QFrame *buttonFrame = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *addButton = nullptr;
    MenuButton *editButton = nullptr;
    QFrame *iconsAreaTopBar_Line = nullptr;
    QWidget *iconListArea = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QScrollArea *iconListScrollArea = nullptr;
    QWidget *iconListLayout = nullptr;
    QVBoxLayout *iconListVerticalLayout = nullptr;
    FlowList *iconList = nullptr;
    QFrame *iconsAreaBottomBar_Line = nullptr;
    QWidget *horizontalLayoutButtonFrame = nullptr;
    QVBoxLayout *verticalLayoutButtonFrame = nullptr;
    QHBoxLayout *horizontalLayoutButton = nullptr;
    QWidget *widgetSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QWidget *horizontalLayoutCloseButtonFrame = nullptr;
    QVBoxLayout *verticalLayoutButtonFrame_2 = nullptr;
    QHBoxLayout *horizontalLayoutCloseButton = nullptr;
    QWidget *widgetSpacerCloser = nullptr;
    QDialogButtonBox *closeButtonBox = nullptr;
};

class IconSelection : public QDialog, public Ui_IconSelection {
    Q_OBJECT
public:
    explicit IconSelection(QWidget *parent = nullptr);
    ~IconSelection() override;

    void setModelName(const QString &model) { m_selector->setModelName(model); }
    void setExtension(const QString &extension) { m_selector->setExtension(extension); }
    void clearList() { m_selector->clearList(); }
    bool readIconList() { return m_selector->readIconList(); }
    bool listupIconImage() { return m_selector->listupIconImage(); }
    int searchIconID(const QString &id) const { return m_selector->searchIconID(id); }
    int getCurrentIndex() const { return m_selector->getCurrentIndex(); }
    void setCurrentIndex(int row) { m_selector->setCurrentIndex(row); }
    void currentScrollTo() { m_selector->currentScrollTo(); }
    QString getCurrentID() const { return m_selector->getCurrentID(); }
    QString currentIconID() const { return m_selector->currentIconID(); }
    QString getCurrentImage() const { return m_selector->getCurrentImage(); }
    QPixmap getPixmapFrom(const QString &id) { return m_selector->getPixmapFrom(id); }
    QString getIconImagePathFrom(const QString &id) const { return m_selector->getIconImagePathFrom(id); }
    QList<QListWidgetItem *> selectedItems() const { return m_selector->selectedItems(); }
    IconListItem *getListItem(int row) const { return m_selector->getListItem(row); }
    bool isSelectedListItem() const { return m_selector->isSelectedListItem(); }
    IconListItemSelector &selector() const { return *m_selector; }

    void setEnabledPushButtonOk(bool enabled);
    QPushButton *okButton() const;
    void setPushButtonStyle(QDialogButtonBox &box);
    void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);
    void restorePreferencesRegistry();
    void savePreferencesRegistry();

public slots:
    void accept() override;
    void reject() override;
    void clicked(QAbstractButton *button);
    void onListItemMousePressed(QMouseEvent *event);
    void onListItemDoubleClicked(QModelIndex index);
    void on_addButton_clicked();
    void on_editButton_pressed();
    void on_iconList_itemSelectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupGUI();

    IconListItemSelector *m_selector;
};
