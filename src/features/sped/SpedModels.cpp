/*
 * Turns the SPED engine's JSON replies into plain value structs, each through a static fromJson
 * that reads every key with a fallback rather than failing. SpedRecord::fromJson also builds a
 * shared, immutable index from field name to position, which fieldByName trusts only while the
 * field list keeps the length it was read with. Free helpers derive the company query from a CNPJ
 * root, turn failures into display text, read integers from numbers or text, and classify critique
 * severities. SpedCritique::isBlocking and SpedBlock's counts build on that last helper.
 */
#include "features/sped/SpedModels.h"

#include "helpers/Dates.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "models/FiscalDocumentCertificateStatus.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace varno {

namespace {

// The text form under a key, the fallback for a missing key or null.
QString spedText(const Json &json, const char *key, const QString &fallback = {})
{
    return textOf(json, key, fallback);
}

// A strict parse: an optional sign, an optional 0x prefix, then only digits valid for the base,
// with the whole text consumed. For example, " -0x1F " gives -31, while "12a", "+", "0x" and "1.5"
// give none.
std::optional<qint64> parseSpedIntegerText(const QString &text)
{
    QString rest = text.trimmed();
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    int base = 10;
    // The size > 2 test requires a digit after the prefix. "0x" alone stays base 10 and then fails
    // on the x.
    if (rest.size() > 2 && rest.front() == u'0' && (rest.at(1) == u'x' || rest.at(1) == u'X')) {
        base = 16;
        rest = rest.mid(2);
    }
    if (rest.isEmpty())
        return std::nullopt;
    // Characters are checked before the Latin-1 conversion, because toLatin1 would turn characters
    // outside Latin-1 into '?' rather than reject them.
    for (const QChar c : std::as_const(rest)) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool hex = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!digit && !(base == 16 && hex))
            return std::nullopt;
    }
    // The magnitude as unsigned, so that the most negative value still fits.
    const QByteArray digits = rest.toLatin1();
    quint64 magnitude = 0;
    const auto result = std::from_chars(digits.constData(), digits.constData() + digits.size(), magnitude, base);
    // from_chars reports values past quint64 as out of range. The end-pointer test rejects any
    // unparsed tail.
    if (result.ec != std::errc() || result.ptr != digits.constData() + digits.size())
        return std::nullopt;
    constexpr quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    if (negative) {
        // A negative magnitude may reach 2^63, so "-9223372036854775808" yields the minimum
        // qint64. Negating qint64(2^63) would overflow, hence the separate branch.
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return qint64(magnitude);
}

} // namespace

SpedCompanyRoot SpedCompanyRoot::fromJson(const Json &json)
{
    SpedCompanyRoot root;
    root.cnpjRoot = spedText(json, "cnpjRoot");
    // A missing label falls back to the root, so the dropdown always has some text to show.
    root.label = spedText(json, "label", root.cnpjRoot);
    return root;
}

SpedCritique SpedCritique::fromJson(const Json &json)
{
    SpedCritique critique;
    critique.id = spedText(json, "id");
    critique.severity = spedText(json, "severity", QStringLiteral("info"));
    critique.message = spedText(json, "message");
    critique.howToFix = spedText(json, "howToFix");
    return critique;
}

bool SpedCritique::isBlocking() const
{
    return isBlockingCritiqueSeverity(severity);
}

SpedRecordField SpedRecordField::fromJson(const Json &json)
{
    SpedRecordField field;
    field.name = spedText(json, "name");
    field.label = spedText(json, "label", field.name);
    field.originalValue = spedText(json, "originalValue");
    field.value = spedText(json, "value");
    const Json &editable = jsonAt(json, "editable");
    // The field stays editable unless the key holds the JSON boolean false. A missing key, a null
    // or the string "false" all leave it editable.
    field.editable = !(editable.is_boolean() && !editable.get<bool>());
    field.isOverridden = isTrue(json, "isOverridden");
    return field;
}

SpedRecord SpedRecord::fromJson(const Json &json)
{
    SpedRecord record;
    record.code = spedText(json, "code");
    record.name = spedText(json, "name");
    record.purpose = spedText(json, "purpose");
    record.documentKey = FiscalDocumentCertificateStatus::nullableText(jsonAt(json, "documentKey"));
    record.itemCode = FiscalDocumentCertificateStatus::nullableText(jsonAt(json, "itemCode"));
    record.fields = readObjectList(jsonAt(json, "fields"), SpedRecordField::fromJson);
    // Only each name's first position is kept, matching the first hit of the linear scan. length
    // records the list size so later edits can be detected. The index is const and shared, so
    // copies of a record share it.
    auto index = std::make_shared<FieldIndex>();
    index->length = record.fields.size();
    index->positions.reserve(record.fields.size());
    for (qsizetype at = 0; at < record.fields.size(); ++at)
        if (!index->positions.contains(record.fields.at(at).name))
            index->positions.insert(record.fields.at(at).name, at);
    record.fieldIndex_ = std::move(index);
    return record;
}

QString SpedRecord::identityKey() const
{
    // An absent part and an empty one give the same key. For example, code C170 with no document
    // and item 5 gives "C170||5".
    return code + u'|' + documentKey.value_or(QString()) + u'|' + itemCode.value_or(QString());
}

std::optional<QString> SpedRecord::displayKey() const
{
    QStringList parts;
    if (documentKey)
        parts.append(QStringLiteral("Doc ") + *documentKey);
    if (itemCode)
        parts.append(QStringLiteral("Item ") + *itemCode);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" / "));
}

std::optional<SpedRecordField> SpedRecord::fieldByName(const QString &fieldName) const
{
    // The index is used only while the length is unchanged. A name missing from it returns none
    // without a scan. A hit is confirmed by name, and on a mismatch the lookup falls through to
    // the linear scan.
    if (fieldIndex_ && fieldIndex_->length == fields.size()) {
        const auto found = fieldIndex_->positions.constFind(fieldName);
        if (found == fieldIndex_->positions.cend())
            return std::nullopt;
        if (fields.at(*found).name == fieldName)
            return fields.at(*found);
    }
    for (const SpedRecordField &field : fields)
        if (field.name == fieldName)
            return field;
    return std::nullopt;
}

bool SpedRecord::operator==(const SpedRecord &other) const
{
    return code == other.code && name == other.name && purpose == other.purpose && documentKey == other.documentKey
        && itemCode == other.itemCode && fields == other.fields;
}

bool SpedRecord::hasOverrides() const
{
    return std::any_of(fields.begin(), fields.end(), [](const SpedRecordField &field) { return field.isOverridden; });
}

SpedRecordPage SpedRecordPage::fromJson(const Json &json)
{
    SpedRecordPage page;
    // A missing or unreadable page reads as 1, and a missing or unreadable total as 0.
    page.page = spedNullableInt(jsonAt(json, "page")).value_or(1);
    page.totalRecords = spedNullableInt(jsonAt(json, "totalRecords")).value_or(0);
    page.records = readObjectList(jsonAt(json, "records"), SpedRecord::fromJson);
    return page;
}

SpedBlock SpedBlock::fromJson(const Json &json)
{
    SpedBlock block;
    block.code = spedText(json, "code");
    block.name = spedText(json, "name");
    block.description = spedText(json, "description");
    block.frequency = spedText(json, "frequency");
    block.records = readObjectList(jsonAt(json, "records"), SpedRecord::fromJson);
    block.critiques = readObjectList(jsonAt(json, "critiques"), SpedCritique::fromJson);
    block.recordCount = spedNullableInt(jsonAt(json, "recordCount"));
    return block;
}

qint64 SpedBlock::effectiveRecordCount() const
{
    // Uses the engine's count when it could be read, otherwise the number of records parsed for
    // the block.
    return recordCount.value_or(records.size());
}

int SpedBlock::blockingCritiques() const
{
    return int(std::count_if(
        critiques.begin(), critiques.end(), [](const SpedCritique &critique) { return critique.isBlocking(); }));
}

bool SpedBlock::needsIcmsApuracaoGuide() const
{
    // Only block E qualifies, and then only when some critique's id contains "-E110-" or its
    // lowercased message contains "apuracao icms" (unaccented).
    if (code != QLatin1String("E"))
        return false;
    return std::any_of(critiques.begin(), critiques.end(), [](const SpedCritique &critique) {
        return critique.id.contains(QLatin1String("-E110-"))
            || critique.message.toLower().contains(QLatin1String("apuracao icms"));
    });
}

SpedConsolidation SpedConsolidation::fromJson(const Json &json)
{
    SpedConsolidation consolidation;
    consolidation.totalBlocks = jsonInt(json, { "totalBlocks" });
    consolidation.validBlocks = jsonInt(json, { "validBlocks" });
    consolidation.critiqueBlocks = jsonInt(json, { "critiqueBlocks" });
    consolidation.totalCritiques = jsonInt(json, { "totalCritiques" });
    consolidation.status = spedText(json, "status");
    consolidation.fiscalDate = readDay(jsonAt(json, "fiscalDate"));
    consolidation.consolidatedAt = readDate(jsonAt(json, "consolidatedAt"));
    return consolidation;
}

bool SpedConsolidation::isValidForExport() const
{
    // The status is compared in any letter case. Any critique at all, blocking or not, makes the
    // consolidation unfit for export.
    return status.toLower() == QLatin1String("valid") && totalCritiques == 0;
}

SpedHeartbeat SpedHeartbeat::fromJson(const Json &json, std::chrono::microseconds latency)
{
    SpedHeartbeat heartbeat;
    const Json &status = jsonAt(json, "status");
    const QString statusText = jsonText(status).toLower();
    // Online only when the status text is "ok" in any case. Otherwise the message carries the
    // lowercased status, e.g. "DOWN" gives "Status down", and a null status gives "Status
    // desconhecido".
    heartbeat.online = statusText == QLatin1String("ok");
    heartbeat.service = spedText(json, "service", defaultService);
    heartbeat.generatedAt = readDate(jsonAt(json, "generatedAt"));
    heartbeat.latency = latency;
    if (!heartbeat.online)
        heartbeat.message =
            QStringLiteral("Status ") + (status.is_null() ? QStringLiteral("desconhecido") : statusText);
    return heartbeat;
}

SpedHeartbeat SpedHeartbeat::offline(const QString &message)
{
    // Everything else keeps its default: offline, the default service name and zero latency.
    SpedHeartbeat heartbeat;
    heartbeat.message = message;
    return heartbeat;
}

QString onlyDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    // Only ASCII 0 to 9 are kept; digits from other scripts are dropped.
    for (const QChar c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digits.append(c);
    return digits;
}

QList<QPair<QString, QString>> spedRootQuery(
    const std::optional<QString> &cnpjRoot, QList<QPair<QString, QString>> base)
{
    const QString digits = onlyDigits(cnpjRoot.value_or(QString()));
    // For example, "12.345.678/0001-90" gives the digits "12345678000190" and adds
    // cnpjRoot=12345678, while "1234" adds nothing.
    if (digits.size() >= 8)
        base.append({ QStringLiteral("cnpjRoot"), digits.left(8) });
    return base;
}

QString spedErrorMessage(std::exception_ptr error)
{
    // Rethrowing recovers the exception's type. A std::exception goes to the other overload, while
    // a null pointer or a non-standard exception ends in the fixed text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return spedErrorMessage(caught);
    } catch (...) {
    }
    return QStringLiteral("Nao foi possivel consultar o motor SPED.");
}

QString spedErrorMessage(const std::exception &error)
{
    QString text = failureText(error);
    static const QString prefix = QStringLiteral("Exception: ");
    if (text.startsWith(prefix))
        text = text.mid(prefix.size());
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("Nao foi possivel consultar o motor SPED.") : text;
}

std::optional<qint64> spedNullableInt(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    // Only JSON integers skip the text path. Strings, floats and booleans go through their text
    // form and the strict parser above.
    if (value.is_number_integer())
        return exactInteger(value);
    return parseSpedIntegerText(jsonText(value));
}

QStringList jsonStringList(const Json &value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    // Null items are skipped, so the list can be shorter than the array.
    for (const auto &item : value)
        if (!item.is_null())
            texts.append(jsonText(item));
    return texts;
}

bool isBlockingCritiqueSeverity(const QString &severity)
{
    const QString key = severity.toLower();
    // Only these two spellings count: "ERROR" matches, while "fatal" or "warning" do not.
    return key == QLatin1String("error") || key == QLatin1String("erro");
}

} // namespace varno
