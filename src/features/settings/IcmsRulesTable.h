#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <utility>

class QAbstractTableModel;

namespace varno {

// A table sized to its rows (the settings page scrolls, not the table) whose
// header shows only from `wideFrom` px of its own width.
class IcmsRulesTableView final : public QTableView {
    Q_OBJECT
public:
    IcmsRulesTableView(int wideFrom, QWidget *parent = nullptr);
    bool wide() const { return wide_; }
    // Column widths of the two layouts; -1 stretches a column.
    void setColumnWidths(QList<int> wideWidths, QList<int> compactWidths);
    void fitHeight();
    // The columns whose cells are open editors, in the rows the window shows
    // (after the model is set).
    void setEditorColumns(QList<int> columns);
    void syncEditors();
    int openEditorRows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLayout();

    QList<int> editorColumns_;
    QSet<int> openRows_;
    bool syncQueued_ = false;
    int wideFrom_;
    bool wide_ = true;
    QList<int> wideWidths_;
    QList<int> compactWidths_;
};

// What a column's editor is: a dense field, a choice or action buttons.
struct IcmsCellEditor {
    enum Kind { field, choice, buttons } kind = field;
    QString hint;
    int maxLength = 0;
    bool digitsOnly = false;
    QStringList keys;
    QStringList labels;
    QList<std::pair<QString, QString>> actions; // icon, tooltip
    std::function<void(int row, int action)> onAction;
};

IcmsCellEditor icmsFieldCell(const QString &hint, int maxLength, bool digitsOnly);
IcmsCellEditor icmsKindCell(IcmsCellEditor::Kind kind);

// Shows the model in the table with an open editor in each of the cells'
// columns, enabled while `enabled` says so.
void icmsBindTable(IcmsRulesTableView *table, QAbstractTableModel *model, QHash<int, IcmsCellEditor> cells,
    std::function<bool()> enabled);

} // namespace varno
