#pragma once

#include "features/settings/IcmsRulesEditorStates.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

namespace varno {

// Whether an editor cell is read-only now (a CST summary).
inline constexpr int icmsReadOnlyRole = Qt::UserRole + 1;

// The rows of an ICMS rules editor as a table: the first column the row's
// number in bold, the others the row's fields; every cell but the number is
// editable while the model is enabled, and a change of the enabled flag
// resets it. The two editors' models say only what their columns hold.
class IcmsRulesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    IcmsRulesTableModel(int columns, QStringList headers, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void reset();

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // A field's display or edit text (never the number column's).
    virtual QVariant cellText(int row, int column, int role) const = 0;
    // Any other role of a cell but the font.
    virtual QVariant cellRole(int row, int column, int role) const;
    // Writes a field of a row in range; false when the cell takes no text.
    virtual bool setCellText(const QModelIndex &index, const QString &text) = 0;
    // Changes the rows around a reset, when enabled and the row is in range.
    void changeRows(int row, const std::function<void()> &change);

private:
    int columns_;
    QStringList headers_;
    bool enabled_ = true;
};

// The CFOP rules as table rows: number, operation, the two CFOPs, profile,
// CST list (a summary for the profiles) and the duplicate/remove actions.
class IcmsCfopRulesModel final : public IcmsRulesTableModel {
    Q_OBJECT
public:
    enum Column { number, operation, cfopEstadual, cfopInterestadual, profile, csts, actions, columnCount_ };
    explicit IcmsCfopRulesModel(IcmsCfopRulesEditorState &state, QObject *parent = nullptr);

    // Refreshes the cells of every row without a reset (keeps an open editor).
    void refreshCells();

    int rowCount(const QModelIndex &parent = {}) const override;

    void duplicateAt(int row);
    void removeAt(int row);

protected:
    QVariant cellText(int row, int column, int role) const override;
    QVariant cellRole(int row, int column, int role) const override;
    bool setCellText(const QModelIndex &index, const QString &text) override;

private:
    IcmsCfopRulesEditorState &state_;
};

class IcmsCstCsosnMappingsModel final : public IcmsRulesTableModel {
    Q_OBJECT
public:
    enum Column { number, cst, csosn, descricao, remove, columnCount_ };
    explicit IcmsCstCsosnMappingsModel(IcmsCstCsosnMappingsEditorState &state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;

    void removeAt(int row);

protected:
    QVariant cellText(int row, int column, int role) const override;
    bool setCellText(const QModelIndex &index, const QString &text) override;

private:
    IcmsCstCsosnMappingsEditorState &state_;
};

} // namespace varno
