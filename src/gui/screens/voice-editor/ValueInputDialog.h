#pragma once
// The small modal dialog a right click on a voice-editor graph opens: one
// labelled spin box per parameter of the graph, chosen by the graph's class,
// each change written at once into the parameter and redrawn. The graph
// behaviour restores the old values when the dialog is cancelled.

#include <QDialog>

class GraphBehavior;
class QDialogButtonBox;
class QGridLayout;
class FilterGraph;
class TimeGraph;

class ValueInputDialog : public QDialog {
    Q_OBJECT
public:
    ValueInputDialog(GraphBehavior &behaviour, QWidget *parent);

    void restorePreferencesRegistry();

public slots:
    void slotAcceptOk();
    void setGainValue(int val);
    void setDelayTimeValue(int val);
    void setFadeTimeValue(int val);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class RowKind { Plain, Gain, Delay, Fade };

    void setupGUI();
    void addRow(QGridLayout &grid, int &row, const QString &label, int slot, RowKind kind);
    // The offset between the gain's value and the number the gain row shows.
    int gainOffset() const;

    QDialogButtonBox *m_buttonBox = nullptr;
    GraphBehavior &m_behaviour;
    FilterGraph *m_gainGraph = nullptr;
    TimeGraph *m_delayGraph = nullptr;
    TimeGraph *m_fadeGraph = nullptr;
};
