// Settings-screen actions with requests of their own: the capture of a
// branch's service key, the branch's A1 certificate, and the LC 224 preview,
// apply and list import. The certificate actions report in the window's
// message bar, the capture in toasts, LC 224 in its result line.
#include "app/IntegrationMonitorState.h"

#include "api/PathSegment.h"
#include "app/MonitorRequests.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "models/BranchLookups.h"
#include "platform/Dialogs.h"

#include <QPointer>
#include <QScopeGuard>

namespace varno {

using namespace std::chrono_literals;

namespace {

// Toast for any exception in the capture flow, including a capture that succeeded but could not be
// confirmed from the stored settings.
const QString captureUnconfirmed =
    QStringLiteral("Não foi possível confirmar a captura. Confira a conexão e recarregue "
                   "as configurações antes de tentar novamente.");

// Built outside the coroutines: a braced list inside an awaited expression
// trips the compiler.
QList<platform::FileFilter> certificateFileFilters()
{
    return { platform::FileFilter {
        QStringLiteral("Certificado A1"), { QStringLiteral("pfx"), QStringLiteral("p12") } } };
}

QList<platform::FileFilter> lc224ListFileFilters()
{
    return { platform::FileFilter {
        QStringLiteral("Lista de NCMs"), { QStringLiteral("csv"), QStringLiteral("txt") } } };
}

// The branch id goes through pathSegment, so it forms a single segment of the path. Upload and
// delete share this path.
QString certificatePath(const QString &branchId)
{
    return QStringLiteral("/api/monitor/fiscal-documents/certificates/") + pathSegment(branchId);
}

// The `message` of a reply object, when it holds one that is not blank.
std::optional<QString> replyMessage(const Json &reply)
{
    // A missing or null message and a message of only whitespace both give nullopt. Example:
    // {"message":"  "} gives nullopt.
    const Json &message = jsonAt(reply, "message");
    if (message.is_null())
        return std::nullopt;
    QString text = jsonText(message);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// The key alias the stored settings hold for the branch: exactly one object
// of their `branches` with this id, and a key that is not blank. Throws
// otherwise, so the capture counts as not confirmed.
QString confirmedTokenAlias(const HttpResponse &response, const QString &branchId)
{
    // Each failure below throws, and the caller turns every one into the unconfirmed toast.
    if (!response.isSuccess())
        throw OperationError(QStringLiteral("configuracao nao lida"));
    const Json settings = response.json();
    const Json &branches = jsonAt(settings, "branches");
    if (!settings.is_object() || !branches.is_array())
        throw FormatError(QStringLiteral("configuracao sem filiais"));
    const Json *match = nullptr;
    int matches = 0;
    // The loop scans every entry instead of stopping at the first match, so a duplicated branch id
    // is caught. Example: two objects with the same id give 2 matches and throw.
    for (const Json &branch : branches) {
        if (branch.is_object() && jsonText(jsonAt(branch, "branchId")) == branchId) {
            match = &branch;
            ++matches;
        }
    }
    if (matches != 1)
        throw FormatError(QStringLiteral("filial nao encontrada uma unica vez"));
    QString alias = jsonText(jsonAt(*match, "tokenAlias"));
    if (alias.trimmed().isEmpty())
        throw FormatError(QStringLiteral("chave vazia"));
    return alias;
}

} // namespace

// Uses the trimmed body as the message; for an empty body, falls back to the status code.
QString IntegrationMonitorState::httpBodyMessage(const HttpResponse &response)
{
    const QString body = QString::fromUtf8(response.body).trimmed();
    if (!body.isEmpty())
        return body;
    return QStringLiteral("O monitor recusou a operacao. Codigo ") + QString::number(response.statusCode)
        + QLatin1Char('.');
}

// Blank text is dropped; anything else goes to the window's message bar through
// vireveveSequenceNotice.
void IntegrationMonitorState::showInlineMessage(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    Q_EMIT snackBarRequested(vireveveSequenceNotice(trimmed));
}

// ----- Service key capture -------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::captureVarnoToken(BranchConfig branch)
{
    // One capture at a time, whichever branch asks.
    if (!tokenCaptureBranchIds_.isEmpty())
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    const QString id = branch.id;
    // Because of the check above, this set holds at most the one branch being captured.
    tokenCaptureBranchIds_.insert(id);
    notify(MonitorChange::operations);
    // The busy mark is removed on every exit, including exceptions, if the object still exists.
    auto clearBusy = qScopeGuard([self, id] {
        if (self) {
            self->tokenCaptureBranchIds_.remove(id);
            self->notify(MonitorChange::operations);
        }
    });

    try {
        const QString capturePath = QStringLiteral("/api/monitor/varnofiscal/token/capture/") + pathSegment(id);
        const HttpResponse capture = co_await monitorPostEmpty(capturePath, 40s);
        if (!self)
            co_return;
        // The message is read before the status check, so it serves both the failure toast and the
        // success toast.
        const std::optional<QString> message = replyMessage(capture.json());
        if (!capture.isSuccess()) {
            Q_EMIT toastRequested(MonitorToast::error, QStringLiteral("Aviso"),
                message.value_or(QStringLiteral("Não foi possível capturar o token.")));
            co_return;
        }

        // The capture is confirmed by reading the stored settings back, not from the capture's own
        // reply.
        const HttpResponse stored =
            co_await monitorGet(QStringLiteral("/api/monitor/settings/current"), 10s, reply_limit::operatorData);
        if (!self)
            co_return;
        // If the branch does not appear exactly once, or its key is blank, this throws and the
        // unconfirmed toast is shown.
        const QString alias = confirmedTokenAlias(stored, id);
        // The typed field, if one exists, and the branch list both take the confirmed alias, so a
        // later merge keeps it.
        if (TextController *field = branchController(form_.branchTokenAliasControllers, id))
            field->setText(alias);
        BranchConfig::Changes changes;
        changes.tokenAlias = alias;
        replaceBranch(id, changes);
        notify(MonitorChange::branches);
        Q_EMIT toastRequested(
            MonitorToast::success, QStringLiteral("Aviso"), message.value_or(QStringLiteral("Chave capturada.")));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Captura da chave nao confirmada:") << failureLogText(error);
        if (self)
            Q_EMIT toastRequested(MonitorToast::error, QStringLiteral("Aviso"), captureUnconfirmed);
    }
}

// ----- Certificates ----------------------------------------------------------------

QCoro::Task<std::optional<QString>> IntegrationMonitorState::askCertificatePassphrase(QString branchName)
{
    // The optional returned here is what the upload checks before sending.
    co_return co_await platform::dialogs().promptSecret(nullptr, QStringLiteral("Senha do certificado A1"), branchName,
        QStringLiteral("Senha do .pfx/.p12"), QStringLiteral("Salvar"), QStringLiteral("Cancelar"));
}

QCoro::Task<> IntegrationMonitorState::uploadFiscalDocumentCertificate(BranchConfig branch)
{
    const QString id = branch.id;
    // Busy is per branch: a second request for the same branch is ignored, but different branches
    // can run at once.
    if (certificateBusyBranchIds_.contains(id))
        co_return;
    QPointer<IntegrationMonitorState> self(this);

    std::optional<platform::PickedFile> file;
    std::optional<QString> passphrase;
    try {
        const QList<platform::FileFilter> filters = certificateFileFilters();
        file = co_await platform::dialogs().openFile(nullptr, QStringLiteral("Certificado A1"), filters);
        // A cancelled pick or an empty file ends quietly, before the passphrase is asked for.
        if (!self || !file || file->bytes.isEmpty())
            co_return;
        passphrase = co_await askCertificatePassphrase(branch.name);
    } catch (const std::exception &error) {
        // A file that cannot be read is as good as none.
        qWarning().noquote() << QStringLiteral("Certificado nao lido:") << failureLogText(error);
        co_return;
    }
    if (!self || !passphrase)
        co_return;

    // The busy mark is set only after both dialogs, so cancelling never shows the branch as busy.
    certificateBusyBranchIds_.insert(id);
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self, id] {
        if (self) {
            self->certificateBusyBranchIds_.remove(id);
            self->notify(MonitorChange::operations);
        }
    });
    try {
        // In the order the backend reads them: the passphrase as typed, not trimmed.
        QList<MultipartPart> parts;
        parts.append(MultipartPart::field(QByteArrayLiteral("passphrase"), passphrase->toUtf8()));
        parts.append(MultipartPart::field(QByteArrayLiteral("environment"), QByteArrayLiteral("producao")));
        parts.append(MultipartPart::field(QByteArrayLiteral("enabled"), QByteArrayLiteral("true")));
        parts.append(MultipartPart::file(
            QByteArrayLiteral("certificate"), file->name, file->bytes, QByteArrayLiteral("application/octet-stream")));
        const QString path = certificatePath(id);
        const HttpResponse response = co_await monitorPostMultipart(path, std::move(parts), 20s);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            showInlineMessage(httpBodyMessage(response));
            co_return;
        }
        const Json reply = response.json();
        // An object reply replaces only this branch's entry. Any other reply shape reloads the
        // whole certificate list.
        if (reply.is_object()) {
            const FiscalDocumentCertificateStatus status = FiscalDocumentCertificateStatus::fromJson(reply);
            certificates_.removeIf(
                [&id](const FiscalDocumentCertificateStatus &entry) { return entry.branchId == id; });
            certificates_.append(status);
            notify(MonitorChange::data);
        } else {
            co_await loadFiscalDocumentCertificates();
        }
    } catch (const std::exception &error) {
        if (self)
            showInlineMessage(formatConnectionError(error));
    }
}

QCoro::Task<> IntegrationMonitorState::deleteFiscalDocumentCertificate(BranchConfig branch)
{
    const QString id = branch.id;
    if (certificateBusyBranchIds_.contains(id))
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    certificateBusyBranchIds_.insert(id);
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self, id] {
        if (self) {
            self->certificateBusyBranchIds_.remove(id);
            self->notify(MonitorChange::operations);
        }
    });
    try {
        const QString path = certificatePath(id);
        const HttpResponse response = co_await monitorDelete(path, 10s);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            showInlineMessage(httpBodyMessage(response));
            co_return;
        }
        // The entry is removed locally without reloading the list.
        certificates_.removeIf([&id](const FiscalDocumentCertificateStatus &entry) { return entry.branchId == id; });
        notify(MonitorChange::data);
    } catch (const std::exception &error) {
        if (self)
            showInlineMessage(formatConnectionError(error));
    }
}

// ----- LC 224 ------------------------------------------------------------------------

Json IntegrationMonitorState::lc224Payload() const
{
    // The branch the card shows: a chosen branch that left the list reads as
    // "all", and "all" asks for the first branch.
    const QString choice = validBranchSelection(form_.branches, lc224BranchId_);
    // Example: a chosen id no longer in the list reads as "all" and sends the first branch's id.
    // With no branches at all, branchId is null.
    Json body = Json::object();
    if (choice != QLatin1String("all"))
        body["branchId"] = jsonString(choice);
    else if (!form_.branches.isEmpty())
        body["branchId"] = jsonString(form_.branches.constFirst().id);
    else
        body["branchId"] = nullptr;
    // Both NCM texts are sent as typed, without trimming.
    body["inclusionText"] = jsonString(form_.lc224InclusionController.text());
    body["exceptionText"] = jsonString(form_.lc224ExceptionController.text());
    return body;
}

QCoro::Task<> IntegrationMonitorState::previewLc224()
{
    // A preview requires an ERP already validated as ready.
    if (!vireveveReady_) {
        warn(QStringLiteral("Conferir o Vireveve antes de consultar a LC 224."));
        co_return;
    }
    QPointer<IntegrationMonitorState> self(this);
    previewingLc224_ = true;
    // The previous preview and fingerprint are dropped first, so applying stays refused until this
    // preview succeeds.
    applyingLc224_ = false;
    lc224Message_ = QStringLiteral("Conferindo produtos no Vireveve...");
    lc224Preview_.clear();
    lc224PreviewFingerprint_.reset();
    notify(MonitorChange::operations | MonitorChange::data);
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->previewingLc224_ = false;
            self->notify(MonitorChange::operations | MonitorChange::data);
        }
    });
    try {
        Json body = lc224Payload();
        const HttpResponse response = co_await monitorPostJson(
            QStringLiteral("/api/monitor/lc224/preview"), std::move(body), 240s, reply_limit::operatorData);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            lc224Message_ = httpBodyMessage(response);
            co_return;
        }
        const Json reply = response.json();
        if (!reply.is_object()) {
            lc224Message_ = QStringLiteral("Resposta inesperada do monitor.");
            co_return;
        }
        const Json &products = jsonAt(reply, "products");
        // A missing or null products field passes through to readObjectList. Any other non-array
        // shape throws, and the catch shows it as the result line.
        if (!products.is_null() && !products.is_array())
            throw FormatError(QStringLiteral("campo products: esperado lista"));
        const QList<Lc224ProductPreview> rows = readObjectList(products, &Lc224ProductPreview::fromJson);
        const qint64 applying = std::count_if(rows.cbegin(), rows.cend(), [](const auto &row) { return row.applies; });
        // Counts the reply leaves out are derived. Example: 5 rows, 3 of which apply, and no
        // counts: total 5, correct 3, exceptions 2.
        const qint64 total = strictNullableInt(reply, "total").value_or(rows.size());
        const qint64 correct = strictNullableInt(reply, "correct").value_or(applying);
        const qint64 exceptions = strictNullableInt(reply, "exceptions").value_or(total - correct);
        const Json &fingerprint = jsonAt(reply, "fingerprint");

        lc224Preview_ = rows;
        // Without a fingerprint the rows still show, but applyLc224 refuses them.
        if (fingerprint.is_null())
            lc224PreviewFingerprint_.reset();
        else
            lc224PreviewFingerprint_ = jsonText(fingerprint);
        lc224Message_ = total != 0 ? QStringLiteral("%1 produto(s) encontrados: %2 certo(s), %3 excecao(oes). Nada foi "
                                                    "gravado ainda.")
                                         .arg(total)
                                         .arg(correct)
                                         .arg(exceptions)
                                   : QStringLiteral("Nenhum produto encontrado com os NCMs informados.");
    } catch (const std::exception &error) {
        if (self)
            lc224Message_ = formatConnectionError(error);
    }
}

QCoro::Task<> IntegrationMonitorState::applyLc224()
{
    // Applying needs both the fingerprint and rows from the last successful preview.
    if (!lc224PreviewFingerprint_ || lc224Preview_.isEmpty()) {
        warn(QStringLiteral("Confira os produtos antes de aplicar a LC 224."));
        co_return;
    }
    QPointer<IntegrationMonitorState> self(this);
    applyingLc224_ = true;
    lc224Message_ = QStringLiteral("Aplicando LC 224 no cadastro do Vireveve...");
    notify(MonitorChange::operations | MonitorChange::data);
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->applyingLc224_ = false;
            self->notify(MonitorChange::operations | MonitorChange::data);
        }
    });
    try {
        Json body = lc224Payload();
        // The same payload the preview used, plus the preview's fingerprint.
        body["previewFingerprint"] = jsonString(*lc224PreviewFingerprint_);
        const HttpResponse response =
            co_await monitorPostJson(QStringLiteral("/api/monitor/lc224/apply"), std::move(body), 360s);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            // The rows and the fingerprint stay, so the apply can be tried again.
            lc224Message_ = httpBodyMessage(response);
            co_return;
        }
        const Json reply = response.json();
        // After a successful apply the preview is spent, so another apply needs a new preview.
        lc224Preview_.clear();
        lc224PreviewFingerprint_.reset();
        lc224Message_ = replyMessage(reply).value_or(QStringLiteral("LC 224 aplicada no Vireveve."));
        Q_EMIT toastRequested(MonitorToast::success, QStringLiteral("Aviso"), lc224Message_);
    } catch (const std::exception &error) {
        if (self)
            lc224Message_ = formatConnectionError(error);
    }
}

QCoro::Task<> IntegrationMonitorState::onImportLc224Inclusion()
{
    // Both imports share one routine and differ only in the text field they fill.
    return importLc224Csv(&form_.lc224InclusionController);
}

QCoro::Task<> IntegrationMonitorState::onImportLc224Exception()
{
    return importLc224Csv(&form_.lc224ExceptionController);
}

QCoro::Task<> IntegrationMonitorState::importLc224Csv(TextController *controller)
{
    QPointer<IntegrationMonitorState> self(this);
    std::optional<platform::PickedFile> file;
    try {
        const QList<platform::FileFilter> filters = lc224ListFileFilters();
        file = co_await platform::dialogs().openFile(nullptr, QStringLiteral("Lista de NCMs"), filters);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Lista da LC 224 nao lida:") << failureLogText(error);
        co_return;
    }
    // A cancelled pick or an empty file changes nothing.
    if (!self || !file || file->bytes.isEmpty())
        co_return;
    // Malformed sequences become replacement characters instead of failing.
    const QString text = QString::fromUtf8(file->bytes).trimmed();
    if (text.isEmpty())
        co_return;
    const QString current = controller->text().trimmed();
    // New entries are appended on a new line after any existing text, never replacing it.
    controller->setText(current.isEmpty() ? text : current + QLatin1Char('\n') + text);
    // Changing a list invalidates any preview, so applying needs a new preview.
    lc224Preview_.clear();
    lc224PreviewFingerprint_.reset();
    lc224Message_ = QStringLiteral("Arquivo ") + file->name + QStringLiteral(" importado para a lista.");
    notify(MonitorChange::form | MonitorChange::data);
}

} // namespace varno
