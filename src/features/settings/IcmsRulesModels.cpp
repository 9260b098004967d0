// The table models of the two ICMS rules editors, apart from their views:
// what the shared base does for both (the number column, the enabled flag,
// the flags and headers) and what each editor's columns hold.
#include "features/settings/IcmsRulesModels.h"

#include "models/IcmsRules.h"

#include <QFont>

namespace varno {

// ---- shared base

IcmsRulesTableModel::IcmsRulesTableModel(int columns, QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , columns_(columns)
    , headers_(std::move(headers))
{
}

// Returning early skips a needless reset. A real change needs the reset, because every cell's
// editable flag depends on enabled_.
void IcmsRulesTableModel::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    reset();
}

// An empty begin/end pair tells the views that all rows and data are invalid. It is used after the
// state's rows were changed directly.
void IcmsRulesTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

int IcmsRulesTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant IcmsRulesTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past rowCount are rejected in case the state shrank before the views were reset.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Column 0 is the bold, 1-based row number: row 0 shows "1".
    if (role == Qt::FontRole && index.column() == 0) {
        QFont font;
        font.setBold(true);
        return font;
    }
    // Roles other than display and edit, such as icmsReadOnlyRole, go to the subclass; the base
    // cellRole answers nothing.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return cellRole(index.row(), index.column(), role);
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return cellText(index.row(), index.column(), role);
}

QVariant IcmsRulesTableModel::cellRole(int, int, int) const
{
    return {};
}

bool IcmsRulesTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Writes are refused while locked even though flags already drop editability, since setData
    // can be called without a view.
    if (!enabled_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    return setCellText(index, value.toString());
}

QVariant IcmsRulesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() yields an empty string for a section past the header list.
    return headers_.value(section);
}

Qt::ItemFlags IcmsRulesTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (enabled_ && index.column() != 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void IcmsRulesTableModel::changeRows(int row, const std::function<void()> &change)
{
    // A locked model or an out-of-range row does nothing. Otherwise the change runs inside a
    // reset, because it may add or remove rows.
    if (!enabled_ || row < 0 || row >= rowCount())
        return;
    beginResetModel();
    change();
    endResetModel();
}

// ---- CFOP rules model

IcmsCfopRulesModel::IcmsCfopRulesModel(IcmsCfopRulesEditorState &state, QObject *parent)
    : IcmsRulesTableModel(columnCount_,
        { QStringLiteral("#"), QStringLiteral("Operacao"), QStringLiteral("CFOP UF"), QStringLiteral("CFOP fora"),
            QStringLiteral("CST"), QStringLiteral("Lista de CSTs"), QStringLiteral("Acoes") },
        parent)
    , state_(state)
{
}

void IcmsCfopRulesModel::refreshCells()
{
    // The guard avoids building index(-1, …) on an empty table.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}

int IcmsCfopRulesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(state_.rows().size());
}

QVariant IcmsCfopRulesModel::cellRole(int row, int column, int role) const
{
    if (role != icmsReadOnlyRole)
        return {};
    // The CST list is read-only unless the profile is custom; for Normal or ST the list comes from
    // the profile.
    return column == csts && state_.rows().at(row)->cstProfile != QLatin1String(icmsProfileCustom);
}

QVariant IcmsCfopRulesModel::cellText(int row, int column, int role) const
{
    const EditableIcmsCfopRule &rule = *state_.rows().at(row);
    switch (column) {
    case operation:
        // The edit role yields the letter used as the dropdown key, while display shows its label.
        return role == Qt::EditRole ? validIcmsOperation(rule.operation) : icmsOperationLabel(rule.operation);
    case cfopEstadual:
        return rule.cfopEstadualController.text();
    case cfopInterestadual:
        return rule.cfopInterestadualController.text();
    case profile:
        return role == Qt::EditRole ? validIcmsCstProfile(rule.cstProfile) : icmsCstProfileLabel(rule.cstProfile);
    case csts: {
        if (rule.cstProfile == QLatin1String(icmsProfileCustom))
            return rule.cstsController.text();
        // A non-custom profile shows its label and derived list, e.g. "Normal: 000, 020", or
        // "Normal: -" when the list is empty.
        const QStringList list = rule.effectiveCsts();
        return icmsCstProfileLabel(rule.cstProfile) + QStringLiteral(": ")
            + (list.isEmpty() ? QStringLiteral("-") : list.join(QStringLiteral(", ")));
    }
    default:
        return {};
    }
}

bool IcmsCfopRulesModel::setCellText(const QModelIndex &index, const QString &text)
{
    EditableIcmsCfopRule &rule = *state_.rows().at(index.row());
    switch (index.column()) {
    case operation:
        // Operation and profile are not held in text controllers, so no change action fires and
        // the write-back is done explicitly. The other columns write back through their
        // controllers' change actions.
        rule.operation = validIcmsOperation(text);
        state_.syncController();
        break;
    case cfopEstadual:
        rule.cfopEstadualController.setText(text);
        break;
    case cfopInterestadual:
        rule.cfopInterestadualController.setText(text);
        break;
    case profile:
        rule.setCstProfile(text);
        state_.syncController();
        break;
    case csts:
        // Edits to the list are refused unless the profile is custom, matching the read-only role.
        if (rule.cstProfile != QLatin1String(icmsProfileCustom))
            return false;
        rule.cstsController.setText(text);
        break;
    default:
        return false;
    }
    // The whole row is signalled, since a profile change also changes the CST list column's text
    // and its read-only role.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount_ - 1));
    return true;
}

void IcmsCfopRulesModel::duplicateAt(int row)
{
    // The row pointer is taken inside the change, between the begin and end of the reset.
    changeRows(row, [this, row] { state_.duplicateRule(state_.rows().at(row).get()); });
}

void IcmsCfopRulesModel::removeAt(int row)
{
    changeRows(row, [this, row] { state_.removeRule(state_.rows().at(row).get()); });
}

// ---- CST/CSOSN model

IcmsCstCsosnMappingsModel::IcmsCstCsosnMappingsModel(IcmsCstCsosnMappingsEditorState &state, QObject *parent)
    : IcmsRulesTableModel(columnCount_,
        { QStringLiteral("#"), QStringLiteral("CST"), QStringLiteral("CSOSN"), QStringLiteral("Descricao"), QString() },
        parent)
    , state_(state)
{
}

int IcmsCstCsosnMappingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(state_.rows().size());
}

QVariant IcmsCstCsosnMappingsModel::cellText(int row, int column, int) const
{
    const EditableIcmsCstCsosnMapping &pair = *state_.rows().at(row);
    switch (column) {
    case cst:
        return pair.cstController.text();
    case csosn:
        return pair.csosnController.text();
    case descricao:
        return pair.descricaoController.text();
    default:
        return {};
    }
}

bool IcmsCstCsosnMappingsModel::setCellText(const QModelIndex &index, const QString &text)
{
    EditableIcmsCstCsosnMapping &pair = *state_.rows().at(index.row());
    switch (index.column()) {
    case cst:
        pair.cstController.setText(text);
        break;
    case csosn:
        pair.csosnController.setText(text);
        break;
    case descricao:
        pair.descricaoController.setText(text);
        break;
    default:
        return false;
    }
    // Only the edited cell changes here; no other column depends on it.
    Q_EMIT dataChanged(index, index);
    return true;
}

void IcmsCstCsosnMappingsModel::removeAt(int row)
{
    changeRows(row, [this, row] { state_.removeMapping(state_.rows().at(row).get()); });
}

} // namespace varno
