#pragma once

#include "helpers/Json.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace varno {

// The SPED engine's replies as the module screens read them. Every reader
// takes any JSON value without failing: text fields take the value's text
// form, counts fall back, unreadable dates are none.

// One company the engine can consolidate, by its CNPJ root.
struct SpedCompanyRoot {
    QString cnpjRoot;
    QString label;

    static SpedCompanyRoot fromJson(const Json &json);
    bool operator==(const SpedCompanyRoot &) const = default;
};

// One finding of the engine on a block.
struct SpedCritique {
    QString id;
    QString severity = QStringLiteral("info");
    QString message;
    QString howToFix;

    static SpedCritique fromJson(const Json &json);
    bool isBlocking() const;
    bool operator==(const SpedCritique &) const = default;
};

// One field of a snapshot record; the engine marks which may be edited and
// which carry an override of the consolidated value.
struct SpedRecordField {
    QString name;
    QString label;
    QString originalValue;
    QString value;
    bool editable = true;
    bool isOverridden = false;

    static SpedRecordField fromJson(const Json &json);
    bool operator==(const SpedRecordField &) const = default;
};

// One record of a block's snapshot.
struct SpedRecord {
    QString code;
    QString name;
    QString purpose;
    std::optional<QString> documentKey;
    std::optional<QString> itemCode;
    QList<SpedRecordField> fields;

    static SpedRecord fromJson(const Json &json);
    // code|documentKey|itemCode, absent parts empty.
    QString identityKey() const;
    // "Doc {key} / Item {code}" with the present parts; none without either.
    std::optional<QString> displayKey() const;
    // The first field of that name. A record read by fromJson finds it
    // through an index of its names made once (a page can carry thousands of
    // fields, and the grid looks up every cell); a record put together by
    // hand, or whose list of fields no longer has the length it was read
    // with, is searched field by field.
    std::optional<SpedRecordField> fieldByName(const QString &name) const;
    bool hasOverrides() const;
    // Alike when their values are; the index is no part of the value.
    bool operator==(const SpedRecord &other) const;

private:
    // Where in fields the first field of each name was when read, and how
    // many fields there were.
    struct FieldIndex {
        QHash<QString, qsizetype> positions;
        qsizetype length = 0;
    };
    std::shared_ptr<const FieldIndex> fieldIndex_;
};

// One page of a block's records.
struct SpedRecordPage {
    qint64 page = 1;
    qint64 totalRecords = 0;
    QList<SpedRecord> records;

    static SpedRecordPage fromJson(const Json &json);
};

// One block of a module's file in the latest snapshot.
struct SpedBlock {
    QString code;
    QString name;
    QString description;
    QString frequency;
    QList<SpedRecord> records;
    QList<SpedCritique> critiques;
    std::optional<qint64> recordCount;

    static SpedBlock fromJson(const Json &json);
    qint64 effectiveRecordCount() const;
    int blockingCritiques() const;
    bool isValid() const { return blockingCritiques() == 0; }
    bool needsIcmsApuracaoGuide() const;
    bool operator==(const SpedBlock &) const = default;
};

// The summary of one module's consolidation.
struct SpedConsolidation {
    qint64 totalBlocks = 0;
    qint64 validBlocks = 0;
    qint64 critiqueBlocks = 0;
    qint64 totalCritiques = 0;
    QString status;
    // A day, not an instant: a date alone is that day, a value with a zone
    // keeps its UTC reading (the export names take its year and month).
    std::optional<QDate> fiscalDate;
    std::optional<QDateTime> consolidatedAt; // local time

    static SpedConsolidation fromJson(const Json &json);
    bool isValidForExport() const;
    bool operator==(const SpedConsolidation &) const = default;
};

// The answer of the engine's health probe.
struct SpedHeartbeat {
    static inline const QString defaultService = QStringLiteral("voriderado-varno-sped-engine");

    bool online = false;
    QString service = defaultService;
    std::optional<QDateTime> generatedAt; // local time
    std::chrono::microseconds latency { 0 }; // measured by the caller
    std::optional<QString> message;

    static SpedHeartbeat fromJson(const Json &json, std::chrono::microseconds latency);
    static SpedHeartbeat offline(const QString &message);
    bool operator==(const SpedHeartbeat &) const = default;
};

// The ASCII digits of a text, nothing else.
QString onlyDigits(const QString &text);

// The base query plus cnpjRoot, the first 8 digits of the root, when the root
// has 8 digits or more; otherwise the engine picks the company.
QList<QPair<QString, QString>> spedRootQuery(
    const std::optional<QString> &cnpjRoot, QList<QPair<QString, QString>> base = {});

// The failure text of the SPED screens: the failure's text form without a
// leading "Exception: ", trimmed; a fixed text when nothing is left. A
// refused request therefore shows the engine's reply itself.
QString spedErrorMessage(std::exception_ptr error);
QString spedErrorMessage(const std::exception &error);

// An integer as it is; any other value's text form, trimmed, parsed as an
// optionally signed decimal or 0x hexadecimal integer; none otherwise (so a
// real 42.0 gives none).
std::optional<qint64> spedNullableInt(const Json &value);

// The text forms of a list's non-null items; none for anything else.
QStringList jsonStringList(const Json &value);

// "error" or "erro", in any letter case.
bool isBlockingCritiqueSeverity(const QString &severity);

} // namespace varno
