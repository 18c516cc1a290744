#pragma once
// Stand-in for the voice editor's user-wave dialog (see README.md here): its
// store holds no wave, so nothing is modified or pending, and it answers as
// cancelled.

#include <QDialog>
#include <QString>

class WaveSelection : public QDialog {
    Q_OBJECT
public:
    enum ActionType { Check = 0, Add = 1 };

    WaveSelection(const QString &instrumentID, ActionType action, QWidget *parent = nullptr)
        : QDialog(parent), m_instrumentID(instrumentID), m_action(action)
    {
    }

    QString instrumentID() const { return m_instrumentID; }
    ActionType actionType() const { return m_action; }
    virtual void update() {}
    // 0: cancelled.
    virtual int execChoice() { return 0; }
    virtual bool isModified() const { return false; }
    virtual bool isPending() const { return false; }

private:
    QString m_instrumentID;
    ActionType m_action;
};
