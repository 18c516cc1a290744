#pragma once
// The list of the user-wave dialog: one row per user wave of the open
// install target, in the user-wave model's order. The selector fills it,
// selects again what an import or a rename leaves behind, and shows the full
// name of a row while the mouse rests on it.

#include "gui/screens/lists/FlowList.h"
#include "gui/screens/lists/RowToolTip.h"
#include "gui/screens/lists/ListItem.h"
#include "gui/screens/lists/ListItemSelector.h"


#include <cstdint>

class Ui_WaveSelection;

namespace Application {
class DataModelWave;
}

class FlowListForWave : public FlowList {
    Q_OBJECT
public:
    explicit FlowListForWave(QWidget *parent = nullptr);

    // Set in the managing mode: a plain press on a row is left to the row
    // and the selector, Ctrl toggles rows.
    bool isMultipleSelection() const { return m_multipleSelection; }
    void setMultipleSelection(bool multiple) { m_multipleSelection = multiple; }

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool m_multipleSelection = false;
};

class WaveListItem : public ListItem {
    Q_OBJECT
public:
    enum ContentsType : std::uint8_t { None = 127 };

    WaveListItem(QListWidgetItem &item, int index);

    ContentsType contentsType() const { return m_type; }
    void setContentsType(const ContentsType &type) { m_type = type; }

private:
    ContentsType m_type = None;
};

class WaveListSelector : public ListItemSelector {
    Q_OBJECT
public:
    WaveListSelector(const Ui_WaveSelection &form, QObject *parent);

    // The user waves shown; the facade's model unless one is set.
    const Application::DataModelWave *model() const;
    void setModel(const Application::DataModelWave *model) { m_model = model; }

    void updateList(SelectionSpecification specification) override;
    void updateWaveList(SelectionSpecification specification);
    // The current row is the list's own: the pack manager's current content
    // is a row of another list and stays as it is.
    WaveListItem *getWaveListItem(int row) const;

    // Keys of every row, recorded before an import.
    void getListItemInformationBeforeImport() override;
    // Keys of the selected rows only.
    void getListItemInformationBeforeProgramChange() override;
    // The current row's key, recorded before a rename.
    void getCurrentListItemNameBeforeEdit() override;

    QString toolTip(const WaveListItem *row) const;
    void setToolTip(WaveListItem *row, const QString &text);
    // The tip of the row under the mouse.
    RowToolTip &rowTip() const { return *m_rowTip; }

private:
    QString keyOf(std::uint64_t row) const;

    const Ui_WaveSelection &m_form;
    const Application::DataModelWave *m_model = nullptr;
    RowToolTip *m_rowTip = new RowToolTip(this);
};
