#pragma once
// The user-wave dialog of one install target: choosing one user wave for an
// element (mode 0, OK and Cancel), or managing the target's user waves
// (mode 1: import, rename, delete, Close). The dialog opens the user-wave
// model for the target while it lives; the caller reads the chosen row from
// the selector before destroying it.

#include "WaveList.h"
#include "WaveSelectionForm.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PackHost;
class QAbstractButton;
class Screen;
class QDialogButtonBox;
class QFontMetrics;
class QListWidgetItem;
class QModelIndex;
class QPushButton;

namespace Application {
class DataModelWave;
class ICommandFacadeBase;
} // namespace Application

class WaveSelection : public QDialog {
    Q_OBJECT
public:
    // 0 chooses one wave, 1 manages the list; Check and Add are the pack
    // manager's names for them.
    enum ActionType { Select = 0, Manage = 1, Check = Select, Add = Manage };

    // `host` (not owned; may be null) is the dialog's parent and runs its
    // commands under its progress dialog.
    WaveSelection(const QString &targetId, ActionType action, PackHost *host = nullptr);
    ~WaveSelection() override;

    // Refreshes the list, selecting nothing.
    virtual void update();
    // Runs the dialog modally: 1 when accepted, else 0.
    virtual int execChoice() { return exec(); }
    // Some wave of the open list is not installed on the instrument yet.
    virtual bool isPending() const;
    virtual bool isModified() const { return m_modified; }

    QString targetID() const { return m_targetID; }
    QString instrumentID() const { return m_targetID; }
    ActionType getActionType() const { return m_actionType; }
    ActionType actionType() const { return m_actionType; }
    const Ui_WaveSelection &form() const { return m_ui; }
    WaveListSelector &selector() { return *m_selector; }
    QStringList &importList() { return m_importList; }

    void setEnabledPushButtonOk(bool enabled);
    void openTarget(const QString &id);
    void closeTarget();
    void reopenTarget();
    void importWaveData();
    void unloadWaveData(const QList<QListWidgetItem *> &items);
    void editWaveData(unsigned long row, const QString &name);
    void openingEditWaveName();
    void openingInplaceEditWaveName();
    void closingInplaceEditWaveName();
    void restorePreferencesRegistry();
    void savePreferencesRegistry();
    void setPushButtonStyle(QDialogButtonBox &box);
    void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);
    void deleteWaveOnWavesList(QKeyEvent *e);
    // The list the dialog's keys act on, with the menu whose keys it takes.
    QList<QWidget *> keyLists() const { return {m_ui.wavesList}; }
    QList<MenuButton *> keyMenus() const { return {m_ui.editButton}; }

public slots:
    void accept() override;
    void reject() override;
    void clicked(QAbstractButton *button);
    void onListItemMousePressed(QMouseEvent *e);
    void onListItemNameTextClicked(int row, const ListItem *item);
    void onListItemDoubleClicked(const QModelIndex &index);
    void onListItemMousePressed(QMouseEvent *e, const ListItem *item);
    void onListItemStartDrag(QMouseEvent *e, const ListItem *item);
    void onListItemNameEditingFinished();
    void onListItemNameEditingClosed();
    void on_addButton_clicked();
    void on_editButton_pressed();
    void on_wavesList_itemSelectionChanged();
    void onRenameUserWaveTriggered();
    void onDeleteUserWaveTriggered();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void setupGUI();
    Application::DataModelWave *model() const;
    // Runs `run` (which invokes `command`) under a progress dialog labelled
    // `label` when there is a host, else plainly.
    void runCommand(Application::ICommandFacadeBase &command, const QString &label, int delay,
                    const std::function<void()> &run);
    void setSelectionModeOfAction();

    QString m_targetID;
    ActionType m_actionType;
    Ui_WaveSelection m_ui;
    std::unique_ptr<WaveListSelector> m_selector;
    QStringList m_importList;
    QPoint m_lastMousePosition;
    PackHost *m_host = nullptr;
    Screen *m_screen = nullptr;
    bool m_modified = false;
};
