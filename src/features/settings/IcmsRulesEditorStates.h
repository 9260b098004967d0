#pragma once

#include "helpers/Json.h"
#include "helpers/TextController.h"
#include "models/CfopPendingRule.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace varno {

// The operation letters of a CFOP rule, in the order the dropdown offers them.
const QStringList &icmsOperationLetters();
// The trimmed upper-case letter when it is an operation letter, else "V".
QString validIcmsOperation(const QString &text);
// "Compra", "Venda", ... for a letter (after validIcmsOperation).
QString icmsOperationLabel(const QString &letter);
// A CST value as editor text: a list joined by ", ", any other value its text.
QString icmsCstsEditorText(const Json &value);

using IcmsRowChanged = std::function<void()>;

// One rule row of the CFOP editor. Its three text controllers are its own;
// the change action runs on every change of their text. A loaded `direcao`
// is carried through unchanged (the editor does not show it) so a save after
// an edit does not strip it from the stored rules.
class EditableIcmsCfopRule final {
public:
    EditableIcmsCfopRule(const QString &cfopEstadual, const QString &cfopInterestadual,
        const std::optional<QString> &profile, const QString &csts, IcmsRowChanged onChanged, const QString &operation,
        const QString &direction = {});
    ~EditableIcmsCfopRule();
    EditableIcmsCfopRule(const EditableIcmsCfopRule &) = delete;
    EditableIcmsCfopRule &operator=(const EditableIcmsCfopRule &) = delete;

    static std::unique_ptr<EditableIcmsCfopRule> fromMap(const Json &map, IcmsRowChanged onChanged);
    static std::unique_ptr<EditableIcmsCfopRule> blank(IcmsRowChanged onChanged);
    static std::unique_ptr<EditableIcmsCfopRule> fromPending(const CfopPendingRule &rule, IcmsRowChanged onChanged);

    Json toMap() const;
    QStringList effectiveCsts() const;
    void setCstProfile(const QString &profile);

    QString operation;
    QString cstProfile;
    QString direction;
    TextController cfopEstadualController;
    TextController cfopInterestadualController;
    TextController cstsController;

private:
    IcmsRowChanged onChanged_;
};

// The rows of the CFOP rules editor bound to the controller's rules text:
// loaded from it, written back after every edit, reloaded only when the text
// changed behind the editor's back.
class IcmsCfopRulesEditorState final {
public:
    explicit IcmsCfopRulesEditorState(TextController *controller);

    // The controller as the card sees it now; reloads when it is another
    // object or its text is not the one last read or written. True on reload.
    bool follow(TextController *controller);

    const std::vector<std::unique_ptr<EditableIcmsCfopRule>> &rows() const { return rows_; }
    const std::optional<QString> &parseError() const { return parseError_; }
    const QString &lastControllerText() const { return lastControllerText_; }

    void loadFromController();
    void syncController();
    void addRule();
    void duplicateRule(const EditableIcmsCfopRule *row);
    void removeRule(const EditableIcmsCfopRule *row);
    void addRuleFromPending(const CfopPendingRule &rule);
    bool isPendingCoveredByVisibleRules(const CfopPendingRule &rule) const;
    // The pending rules with at least one CST that no row covers, in order.
    QList<CfopPendingRule> visiblePendingRules(const QList<CfopPendingRule> &rules) const;

    // Runs after every write-back (typing included), for the views.
    IcmsRowChanged afterSync;

private:
    // A row with both CFOPs: its operation and its CSTs normalised.
    struct CoveringRow {
        QString operation;
        QSet<QString> csts;
    };
    std::vector<CoveringRow> coveringRows() const;
    static bool coveredBy(const std::vector<CoveringRow> &covering, const CfopPendingRule &rule);
    IcmsRowChanged changeAction();

    TextController *controller_ = nullptr;
    std::vector<std::unique_ptr<EditableIcmsCfopRule>> rows_;
    QString lastControllerText_;
    std::optional<QString> parseError_;
};

// One CST/CSOSN pair of the mappings editor.
class EditableIcmsCstCsosnMapping final {
public:
    EditableIcmsCstCsosnMapping(
        const QString &cst, const QString &csosn, const QString &descricao, IcmsRowChanged onChanged);
    EditableIcmsCstCsosnMapping(const EditableIcmsCstCsosnMapping &) = delete;
    EditableIcmsCstCsosnMapping &operator=(const EditableIcmsCstCsosnMapping &) = delete;

    static std::unique_ptr<EditableIcmsCstCsosnMapping> fromMap(const Json &map, IcmsRowChanged onChanged);
    static std::unique_ptr<EditableIcmsCstCsosnMapping> blank(IcmsRowChanged onChanged);
    Json toMap() const;

    TextController cstController;
    TextController csosnController;
    TextController descricaoController;
};

class IcmsCstCsosnMappingsEditorState final {
public:
    explicit IcmsCstCsosnMappingsEditorState(TextController *controller);

    bool follow(TextController *controller);

    const std::vector<std::unique_ptr<EditableIcmsCstCsosnMapping>> &rows() const { return rows_; }
    const std::optional<QString> &parseError() const { return parseError_; }

    void loadFromController();
    void syncController();
    void addMapping();
    void removeMapping(const EditableIcmsCstCsosnMapping *row);
    void restoreDefaults();

private:
    TextController *controller_ = nullptr;
    std::vector<std::unique_ptr<EditableIcmsCstCsosnMapping>> rows_;
    QString lastControllerText_;
    std::optional<QString> parseError_;
};

} // namespace varno
