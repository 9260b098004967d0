/*
 * Serves SPED record pages from memory for tests. setRecords stores a block's records with every
 * field reset to its original value, and moves each field marked isOverridden into a shared
 * override map. serve registers GET, PUT and POST routes whose handlers hold the same State. A GET
 * handler finds its block again on every request and lays the current overrides over a copy of
 * each record on the page. PUT adds an override and POST rollback removes one, both keyed by the
 * joined field name rather than by position.
 */
#include "support/FakeSpedRecords.h"

#include "support/FakeBackend.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

namespace varno::testing {

namespace {

QString moduleRoot(const QString &moduleKey)
{
    return QStringLiteral("/api/sped/modules/") + moduleKey;
}

QString textAt(const Json &object, const char *key)
{
    const Json &value = jsonAt(object, key);
    // A missing or null member yields an empty string, which is how records without documentKey or
    // itemCode get empty parts in their override key.
    return value.is_null() ? QString() : jsonText(value);
}

// How the engine names one field of one record.
QString overrideKey(const QString &moduleKey, const QString &blockCode, const QString &recordCode,
    const QString &documentKey, const QString &itemCode, const QString &fieldName)
{
    // The parts are joined with the unit separator character, so an empty part still keeps its
    // place. A 0150 record without keys gives module, block, code, two empty parts and the field
    // name, which is the same key for every 0150 record in the block.
    return QStringList { moduleKey, blockCode, recordCode, documentKey, itemCode, fieldName }.join(u'\x1f');
}

FakeReply notFound(const char *message)
{
    // Replies with status 404 and a JSON body that holds only the message.
    return FakeReply::json(Json { { "message", message } }, 404);
}

} // namespace

// Shared by the object and every route handler it registers, so the handlers keep it alive and see
// later setRecords calls.
struct FakeSpedRecords::State {
    struct Block {
        QString moduleKey;
        QString code;
        std::vector<Json> records;
    };
    // One entry per module and block pair; setRecords replaces an existing pair rather than adding
    // a second.
    std::vector<Block> blocks;
    // Override values by field key for all modules and blocks together. Only setRecords and the
    // PUT and rollback handlers change it, and setRecords never clears it.
    QMap<QString, QString> overrides;

    QString keyOf(const Block &block, const Json &record, const QString &fieldName) const
    {
        // Reads the record's own code, documentKey and itemCode, so a field's key depends on the
        // record it sits in and not on its index in the block.
        return overrideKey(block.moduleKey, block.code, textAt(record, "code"), textAt(record, "documentKey"),
            textAt(record, "itemCode"), fieldName);
    }

    FakeReply page(const Block &block, const RecordedRequest &request) const
    {
        // A missing or unparsable page reads as 0, and any value below 1 becomes page 1.
        const qint64 page = std::max<qint64>(1, request.queryValue(QStringLiteral("page")).toLongLong());
        qint64 size = request.queryValue(QStringLiteral("pageSize")).toLongLong();
        // A missing, zero or negative pageSize falls back to 10.
        if (size <= 0)
            size = 10;
        const qint64 total = qint64(block.records.size());
        Json records = Json::array();
        // Pages are 1-based slices. With 25 records and size 10, page 2 copies indices 10 to 19
        // and page 3 copies 20 to 24. Page 4 copies none, while totalRecords still reports 25.
        for (qint64 at = (page - 1) * size; at < std::min(total, page * size); ++at) {
            // A copy, so an override changes only the reply and the stored record keeps its
            // original values.
            Json record = block.records.at(size_t(at));
            for (Json &field : record["fields"]) {
                // A field with no override keeps the original value and the isOverridden false
                // that setRecords stored.
                const auto found = overrides.constFind(keyOf(block, record, textAt(field, "name")));
                if (found != overrides.constEnd()) {
                    field["value"] = jsonString(*found);
                    field["isOverridden"] = true;
                }
            }
            records.push_back(std::move(record));
        }
        // The reply echoes the clamped page and size, not the raw query values.
        return FakeReply::json(
            Json { { "page", page }, { "pageSize", size }, { "totalRecords", total }, { "records", records } });
    }

    QString keyOfRequest(const QString &moduleKey, const Json &body) const
    {
        // Built from the body's own blockCode and recordCode together with the route's module. An
        // edit therefore lands on whichever records share those parts, whether or not such a block
        // is held.
        return overrideKey(moduleKey, textAt(body, "blockCode"), textAt(body, "recordCode"),
            textAt(body, "documentKey"), textAt(body, "itemCode"), textAt(body, "fieldName"));
    }
};

FakeSpedRecords::FakeSpedRecords()
    : state_(std::make_shared<State>())
{
}

void FakeSpedRecords::setRecords(const QString &moduleKey, const QString &blockCode, const std::vector<Json> &records)
{
    // Drops an earlier block with the same module and code so that GET handlers find only this
    // one; overrides already stored for it stay.
    std::erase_if(state_->blocks,
        [&](const State::Block &block) { return block.moduleKey == moduleKey && block.code == blockCode; });
    State::Block block { moduleKey, blockCode, {} };
    // Taken by value, so the caller's records are left as given.
    for (Json record : records) {
        for (Json &field : record["fields"]) {
            // A field marked overridden has its value stored as an override, and the record then
            // keeps originalValue as its value. page() puts the override back on each read, so a
            // rollback reveals the original.
            if (jsonAt(field, "isOverridden") == Json(true))
                state_->overrides.insert(state_->keyOf(block, record, textAt(field, "name")), textAt(field, "value"));
            field["value"] = jsonAt(field, "originalValue");
            field["isOverridden"] = false;
        }
        block.records.push_back(std::move(record));
    }
    state_->blocks.push_back(std::move(block));
}

void FakeSpedRecords::serve(FakeBackend &backend) const
{
    // Each handler copies this pointer, so the state lives as long as the backend keeps the
    // routes, even after this object is gone.
    const std::shared_ptr<State> state = state_;
    QSet<QString> modules;
    // Only blocks present now get a GET route. A block added by a later setRecords needs another
    // serve call, while a replaced block is still found by its handler's lookup.
    for (size_t at = 0; at < state->blocks.size(); ++at) {
        const State::Block &block = state->blocks.at(at);
        modules.insert(block.moduleKey);
        const QString path =
            moduleRoot(block.moduleKey) + QStringLiteral("/blocks/") + block.code + QStringLiteral("/records");
        backend.on("GET", path,
            FakeHandler([state, moduleKey = block.moduleKey, code = block.code](const RecordedRequest &request) {
                // The lookup runs per request instead of capturing the block, since setRecords may
                // have replaced or moved the vector entry.
                for (const State::Block &held : state->blocks)
                    if (held.moduleKey == moduleKey && held.code == code)
                        return state->page(held, request);
                return notFound("bloco sem registros");
            }));
    }
    // The set keeps each module once, so a module with several blocks gets one PUT route and one
    // rollback route.
    for (const QString &moduleKey : std::as_const(modules)) {
        backend.on("PUT", moduleRoot(moduleKey) + QStringLiteral("/fields"),
            FakeHandler([state, moduleKey](const RecordedRequest &request) {
                const Json body = request.json();
                // Saving the same field again replaces its value, so overrideCount does not grow.
                state->overrides.insert(state->keyOfRequest(moduleKey, body), textAt(body, "value"));
                return FakeReply::json(Json { { "saved", true } });
            }));
        backend.on("POST", moduleRoot(moduleKey) + QStringLiteral("/fields/rollback"),
            FakeHandler([state, moduleKey](const RecordedRequest &request) {
                // Rolling back a field that has no override, or rolling it back a second time,
                // answers 404.
                if (state->overrides.remove(state->keyOfRequest(moduleKey, request.json())) == 0)
                    return notFound("campo sem alteracao");
                return FakeReply::json(Json { { "restored", true } });
            }));
    }
}

int FakeSpedRecords::overrideCount() const
{
    // Counts distinct field keys, so an override shared by keyless records counts once.
    return int(state_->overrides.size());
}

Json FakeSpedRecords::record(const QString &code, const QList<std::pair<QString, QString>> &fields,
    const QString &documentKey, const QString &itemCode)
{
    // The name is derived from the code: record("C100", …) is named "Registro C100".
    Json record { { "code", jsonString(code) }, { "name", jsonString(QStringLiteral("Registro ") + code) } };
    // An empty documentKey or itemCode leaves the member out, which gives the same key part as an
    // empty string would.
    if (!documentKey.isEmpty())
        record["documentKey"] = jsonString(documentKey);
    if (!itemCode.isEmpty())
        record["itemCode"] = jsonString(itemCode);
    Json list = Json::array();
    for (const auto &[name, value] : fields)
        list.push_back(Json { { "name", jsonString(name) }, { "label", jsonString(name) },
            { "originalValue", jsonString(value) }, { "value", jsonString(value) }, { "editable", true } });
    record["fields"] = std::move(list);
    return record;
}

namespace {

Json sampleField(const char *name, const char *label, const QString &value, bool editable = true)
{
    return Json { { "name", name }, { "label", label }, { "originalValue", jsonString(value) },
        { "value", jsonString(value) }, { "editable", editable } };
}

QString sampleMoney(qint64 cents)
{
    // Splits cents into whole units and a two-digit remainder joined by a comma: 12345 gives
    // "123,45" and 5 gives "0,05".
    return QString::number(cents / 100) + u',' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Documents of block C: each a C100, two C170 items and a C190 summary,
// every seventh with one field already corrected.
std::vector<Json> sampleDocumentRecords(qint64 count)
{
    std::vector<Json> records;
    // Counts records, not documents, so the last document may be cut short. A count of 6 gives
    // C100, C170, C170 and C190 for the first document, then C100 and one C170 for the second.
    for (qint64 at = 0; records.size() < size_t(count); ++at) {
        const qint64 number = 12345 + at;
        // The key is a fixed prefix, then the number padded to nine digits, its last digit and a
        // trailing 0. The first document uses number 12345, so it ends in 000012345, then 5, then
        // 0.
        const QString key = QStringLiteral("352505275865430001995500100%1").arg(number, 9, 10, QLatin1Char('0'))
            + QString::number(number % 10) + QStringLiteral("0");
        // Totals are in cents and stay between 10000 and 509999: document 0 has 10000 (100,00) and
        // document 1 has 17919 (179,19).
        const qint64 total = 10000 + (at * 7919) % 500000;
        Json c100 { { "code", "C100" }, { "name", "Nota fiscal (codigo 01, 1B, 04, 55 e 65)" },
            { "purpose", "Documento fiscal de entrada ou saida de mercadorias, com os totais da nota." },
            { "documentKey", jsonString(key) },
            { "fields",
                Json::array({ sampleField("IND_OPER", "Indicador da operacao", at % 3 == 0 ? "0" : "1"),
                    sampleField("IND_EMIT", "Emitente", "0"),
                    sampleField("COD_PART", "Participante", QStringLiteral("F%1").arg(100 + at % 40)),
                    sampleField("COD_MOD", "Modelo", "55"), sampleField("COD_SIT", "Situacao", "00"),
                    sampleField("SER", "Serie", "1"), sampleField("NUM_DOC", "Numero", QString::number(number)),
                    sampleField("CHV_NFE", "Chave da NF-e", key, false),
                    sampleField(
                        "DT_DOC", "Emissao", QStringLiteral("%1052025").arg(1 + at % 28, 2, 10, QLatin1Char('0'))),
                    sampleField("DT_E_S", "Entrada/saida",
                        QStringLiteral("%1052025").arg(1 + at % 28, 2, 10, QLatin1Char('0'))),
                    sampleField("VL_DOC", "Valor do documento", sampleMoney(total)),
                    sampleField("IND_PGTO", "Pagamento", "0"), sampleField("VL_DESC", "Desconto", "0,00"),
                    sampleField("VL_MERC", "Valor das mercadorias", sampleMoney(total)),
                    sampleField("VL_BC_ICMS", "Base do ICMS", sampleMoney(total)),
                    sampleField("VL_ICMS", "ICMS", sampleMoney(total * 18 / 100)) }) } };
        // Index 10 is VL_DOC in the list above. Documents 0, 7, 14 and so on get VL_DOC raised by
        // 150 cents, which setRecords turns into a stored override; document 0 shows 101,50.
        if (at % 7 == 0) {
            Json &field = c100["fields"][10];
            field["value"] = jsonString(sampleMoney(total + 150));
            field["isOverridden"] = true;
        }
        records.push_back(std::move(c100));
        // Each C170 gets half the document total and item code 1 or 2, which keeps the two items'
        // override keys apart.
        for (int item = 1; item <= 2 && records.size() < size_t(count); ++item) {
            const qint64 value = total / 2;
            Json c170 { { "code", "C170" }, { "name", "Itens do documento" },
                { "purpose", "Itens da nota fiscal com quantidades, valores e tributos." },
                { "documentKey", jsonString(key) }, { "itemCode", jsonString(QString::number(item)) },
                { "fields",
                    Json::array({ sampleField("NUM_ITEM", "Item", QString::number(item), false),
                        sampleField("COD_ITEM", "Produto", QStringLiteral("P%1").arg(2000 + (at + item) % 90)),
                        sampleField("DESCR_COMPL", "Descricao complementar",
                            item == 1 ? QStringLiteral("Arroz tipo 1 5 kg") : QStringLiteral("Feijao carioca 1 kg")),
                        sampleField("QTD", "Quantidade", QString::number(1 + at % 12)),
                        sampleField("UNID", "Unidade", "UN"),
                        sampleField("VL_ITEM", "Valor do item", sampleMoney(value)),
                        sampleField("CST_ICMS", "CST ICMS", "000"),
                        sampleField("CFOP", "CFOP", at % 5 == 0 ? "" : "5102"),
                        sampleField("VL_BC_ICMS", "Base do ICMS", sampleMoney(value)),
                        sampleField("ALIQ_ICMS", "Aliquota", "18,00"),
                        sampleField("VL_ICMS", "ICMS", sampleMoney(value * 18 / 100)) }) } };
            // Index 7 is CFOP. On every fifth document the first item's empty CFOP starts
            // overridden as 5405.
            if (at % 5 == 0 && item == 1) {
                Json &field = c170["fields"][7];
                field["value"] = "5405";
                field["isOverridden"] = true;
            }
            records.push_back(std::move(c170));
        }
        // The C190 summary is added only if the count still allows it; it shares the document key
        // but has no item code.
        if (records.size() < size_t(count))
            records.push_back(Json { { "code", "C190" }, { "name", "Registro analitico do documento" },
                { "purpose", "Totais da nota por CST, CFOP e aliquota." }, { "documentKey", jsonString(key) },
                { "fields",
                    Json::array({ sampleField("CST_ICMS", "CST ICMS", "000"), sampleField("CFOP", "CFOP", "5102"),
                        sampleField("ALIQ_ICMS", "Aliquota", "18,00"),
                        sampleField("VL_OPR", "Valor da operacao", sampleMoney(total)),
                        sampleField("VL_BC_ICMS", "Base do ICMS", sampleMoney(total)),
                        sampleField("VL_ICMS", "ICMS", sampleMoney(total * 18 / 100)),
                        sampleField("VL_RED_BC", "Reducao da base", "0,00"),
                        sampleField("COD_OBS", "Observacao", "") }) } });
    }
    return records;
}

// Participants of block 0: 0150 records carry no document or item key, so
// the engine names them all alike and none starts corrected.
std::vector<Json> sampleParticipantRecords(qint64 count)
{
    // Six names used in turn, so record at takes names[at % 6].
    static const char *const names[] = { "Atacadao Serra Azul Ltda", "Distribuidora Rio Claro", "Mercantil Paineiras",
        "Comercial Boa Vista", "Laticinios Vale Verde", "Transportes Ipe Amarelo" };
    std::vector<Json> records;
    // Codes run F100, F101 and so on, overlapping the COD_PART values F100 to F139 that the
    // generated documents cite.
    for (qint64 at = 0; at < count; ++at) {
        Json record { { "code", "0150" }, { "name", "Tabela de cadastro do participante" },
            { "purpose", "Fornecedores e clientes citados nos documentos do periodo." },
            { "fields",
                Json::array({ sampleField("COD_PART", "Codigo", QStringLiteral("F%1").arg(100 + at)),
                    sampleField("NOME", "Nome", QString::fromLatin1(names[at % 6])),
                    sampleField("COD_PAIS", "Pais", "1058"),
                    sampleField(
                        "CNPJ", "CNPJ", QStringLiteral("27586543%1").arg(100019 + at * 37, 6, 10, QLatin1Char('0'))),
                    sampleField("IE", "Inscricao estadual",
                        QStringLiteral("1104%1").arg(at * 911 % 100000, 5, 10, QLatin1Char('0'))),
                    sampleField("COD_MUN", "Municipio", "3550308"),
                    sampleField("END", "Endereco", QStringLiteral("Rua das Palmeiras, %1").arg(10 + at)),
                    sampleField("NUM", "Numero", QString::number(10 + at)),
                    sampleField("BAIRRO", "Bairro", "Centro") }) } };
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

void FakeSpedRecords::serveSandbox(FakeBackend &backend, const QString &sandboxFolder)
{
    // Kept alive by the routes' handlers for as long as the backend serves.
    FakeSpedRecords sample;
    for (const QString moduleKey : { QStringLiteral("icms-ipi"), QStringLiteral("contribuicoes") }) {
        // Reads the block list kept in the folder at GET/api/sped/modules/<module>/blocks.json.
        QFile file(QDir(sandboxFolder).filePath(QStringLiteral("GET/api/sped/modules/%1/blocks.json").arg(moduleKey)));
        Json blocks = Json::array();
        // A missing or unparsable file leaves an empty array, so that module gets no routes.
        if (file.open(QIODevice::ReadOnly)) {
            try {
                blocks = parseJson(file.readAll());
            } catch (...) {
            }
        }
        for (const Json &block : objectItems(blocks)) {
            const QString code = textAt(block, "code");
            // A recordCount that is absent or not an integer counts as 0, which yields an empty
            // page.
            const qint64 count =
                jsonAt(block, "recordCount").is_number_integer() ? jsonAt(block, "recordCount").get<qint64>() : 0;
            // Only codes C and 0 get generated records. Any other non-empty code gets an empty
            // block so that its GET still answers, and blocks with no code are skipped.
            if (code == QLatin1String("C"))
                sample.setRecords(moduleKey, code, sampleDocumentRecords(count));
            else if (code == QLatin1String("0"))
                sample.setRecords(moduleKey, code, sampleParticipantRecords(count));
            else if (!code.isEmpty())
                sample.setRecords(moduleKey, code, {});
        }
    }
    // Registers routes for every block set above; a module whose list named no block gets no edit
    // routes.
    sample.serve(backend);
}

} // namespace varno::testing
