// A folder of sample replies served by the fake backend (the sandbox backend
// and tests that want the whole sample set). The file conventions are told in
// tests/fixtures/sandbox/README.md.

#include "support/FakeBackend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace varno::testing {

namespace {
// A JSON file whose object holds only this key is read as a reply wrapper instead of being served
// as its own body.
constexpr const char *folderWrapperKey = "$reply";
// Upper bound for a wrapper's delayMs (600000 ms); a larger value is reported as a problem and the
// file is skipped.
constexpr int folderMaxDelayMs = 600000;

// One file's reply for a method and path: the query items it answers (none
// for the plain file) and the replies it gives in turn.
struct FolderVariant {
    // Query items taken from the part of the file name after '@'; the variant answers only
    // requests that carry every one of them.
    QList<QPair<QString, QString>> query;
    QList<FakeReply> replies;
    // When set, a successful reply stores the request body under this path, and later GETs of that
    // path return it.
    QString savesTo;
    // Index of the next reply to give, starting at 0; it sits behind a shared pointer so every
    // copy of the variant advances the same counter.
    std::shared_ptr<qsizetype> next = std::make_shared<qsizetype>(0);
};

struct FolderRoute {
    QByteArray method;
    QString path;
    std::vector<FolderVariant> variants;
};

// Bodies saved by a PUT (or any method whose wrapper names savesTo), by the
// path whose GET returns them.
using FolderSaved = QHash<QString, QByteArray>;

// Reads one reply of a wrapper into reply; the problem when it is malformed.
QString readFolderStep(const Json &step, FakeReply &reply)
{
    // Any key outside this list makes the step a problem, so a misspelt key is reported rather
    // than quietly ignored.
    static const QStringList known = { "status", "delayMs", "headers", "body", "text", "latin1", "contentType" };
    for (auto it = step.begin(); it != step.end(); ++it)
        if (!known.contains(toQString(it.key())))
            return QStringLiteral("unknown key \"%1\"").arg(toQString(it.key()));
    if (step.contains("status")) {
        const Json &status = step["status"];
        // The integer check comes before get<qint64>, so a string or a fraction is rejected
        // instead of being converted.
        if (!status.is_number_integer() || status.get<qint64>() < 100 || status.get<qint64>() > 599)
            return QStringLiteral("status must be an integer from 100 to 599");
        reply.status = status.get<int>();
    }
    if (step.contains("delayMs")) {
        const Json &delay = step["delayMs"];
        if (!delay.is_number_integer() || delay.get<qint64>() < 0 || delay.get<qint64>() > folderMaxDelayMs)
            return QStringLiteral("delayMs must be an integer from 0 to %1").arg(folderMaxDelayMs);
        reply.delayMs = delay.get<int>();
    }
    if (step.contains("headers")) {
        const Json &headers = step["headers"];
        if (!headers.is_object())
            return QStringLiteral("headers must be an object of texts");
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            if (!it.value().is_string())
                return QStringLiteral("header \"%1\" must be a text").arg(toQString(it.key()));
            reply.headers.append({ QByteArray::fromStdString(it.key()), QByteArray::fromStdString(it.value()) });
        }
    }
    // A step may name at most one body source; with none, the body stays empty and the JSON
    // content type is kept.
    if (int(step.contains("body")) + int(step.contains("text")) + int(step.contains("latin1")) > 1)
        return QStringLiteral("a reply has one of body, text and latin1");
    if (step.contains("body")) {
        // Any JSON value is accepted here and written out by jsonBytes; the default JSON content
        // type is kept.
        reply.body = jsonBytes(step["body"], 2);
    } else if (step.contains("text")) {
        if (!step["text"].is_string())
            return QStringLiteral("text must be a text");
        reply.body = QByteArray::fromStdString(step["text"]);
        reply.contentType = "text/plain; charset=utf-8";
    } else if (step.contains("latin1")) {
        // A file in a legacy encoding (a SPED TXT), one byte per character.
        const QString text = step["latin1"].is_string() ? toQString(step["latin1"]) : QString();
        // Each character must fit in one byte so that toLatin1 cannot replace it: "é" (0xE9)
        // passes, "€" (0x20AC) is rejected.
        if (!step["latin1"].is_string()
            || std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; }))
            return QStringLiteral("latin1 must be a text of Latin-1 characters");
        reply.body = text.toLatin1();
        reply.contentType = "text/plain; charset=iso-8859-1";
    }
    // Read after the body, so an explicit contentType overrides the text/plain type set by text or
    // latin1.
    if (step.contains("contentType")) {
        if (!step["contentType"].is_string())
            return QStringLiteral("contentType must be a text");
        reply.contentType = QByteArray::fromStdString(step["contentType"]);
    }
    // An empty string means the step was read; on a problem the half-filled reply is dropped by
    // the caller.
    return {};
}

// Reads a wrapper object (the value under "$reply") into variant.
QString readFolderWrapper(const Json &wrapper, FolderVariant &variant)
{
    if (!wrapper.is_object())
        return QStringLiteral("\"%1\" must be an object").arg(QLatin1String(folderWrapperKey));
    // A copy, so that savesTo can be removed before the remaining keys reach readFolderStep, which
    // would reject it as unknown.
    Json step = wrapper;
    if (step.contains("savesTo")) {
        if (!step["savesTo"].is_string() || !step["savesTo"].get<std::string>().starts_with('/'))
            return QStringLiteral("savesTo must be a path starting with /");
        variant.savesTo = toQString(step["savesTo"]);
        step.erase("savesTo");
    }
    // Without a sequence, the wrapper itself is the single step.
    if (!step.contains("sequence")) {
        FakeReply reply;
        if (QString problem = readFolderStep(step, reply); !problem.isEmpty())
            return problem;
        variant.replies.append(reply);
        return {};
    }
    const Json &sequence = step["sequence"];
    // Counted after savesTo was erased, so {"sequence": [...], "status": 500} is rejected while
    // savesTo may sit beside a sequence.
    if (step.size() != 1)
        return QStringLiteral("a sequence stands alone: put status, body and the rest in its steps");
    if (!sequence.is_array() || sequence.empty())
        return QStringLiteral("sequence must be a non-empty list of replies");
    // Problems number the steps from 1.
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (!sequence[i].is_object())
            return QStringLiteral("sequence step %1 must be an object").arg(i + 1);
        FakeReply reply;
        if (QString problem = readFolderStep(sequence[i], reply); !problem.isEmpty())
            return QStringLiteral("sequence step %1: %2").arg(i + 1).arg(problem);
        variant.replies.append(reply);
    }
    return {};
}

// All of the variant's items must appear among the request's values for that name; a plain variant
// with no items matches every request, and ?page=1&page=2 matches a file named @page=2.
bool folderVariantMatches(const FolderVariant &variant, const RecordedRequest &request)
{
    return std::all_of(variant.query.begin(), variant.query.end(), [&](const QPair<QString, QString> &item) {
        return request.query.allQueryItemValues(item.first, QUrl::FullyDecoded).contains(item.second);
    });
}

// Files other than JSON are served as they are, with the content type of
// their kind: a document that the console hands to the browser.
QByteArray folderContentType(const QString &file)
{
    if (file.endsWith(QLatin1String(".xml")))
        return "application/xml";
    if (file.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    return "application/json; charset=utf-8";
}

// Answers with a 404 whose JSON body carries the reason under "message".
FakeReply folderNotFound(const QString &why)
{
    return FakeReply::json(Json { { "message", why.toStdString() } }, 404);
}
} // namespace

// Collects the files, groups them by method and path into variants, then registers one handler per
// route that picks a variant for each request.
QStringList FakeBackend::serveFolder(const QString &folder)
{
    QStringList problems;
    QDir root(folder);
    QStringList files;
    // Only .json, .xml and .pdf files are collected, from every subfolder.
    QDirIterator it(folder, { QStringLiteral("*.json"), QStringLiteral("*.xml"), QStringLiteral("*.pdf") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort(); // the same file wins a tie on every machine

    std::vector<FolderRoute> routes;
    // The returned reference is used at once, before a later push_back could move the vector's
    // elements.
    auto routeFor = [&routes](const QByteArray &method, const QString &path) -> FolderRoute & {
        for (FolderRoute &route : routes)
            if (route.method == method && route.path == path)
                return route;
        routes.push_back({ method, path, {} });
        return routes.back();
    };

    for (const QString &file : std::as_const(files)) {
        const QString relative = root.relativeFilePath(file);
        // The first folder names the method: "get/api/items.json" gives GET and "/api/items.json";
        // a file directly in the root has no method and is skipped without a problem.
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QByteArray method = relative.left(slash).toUpper().toLatin1();
        QString path = relative.mid(slash);
        const bool isJson = file.endsWith(QLatin1String(".json"));
        // Drops the extension: "/api/items.json" becomes "/api/items".
        path.truncate(path.lastIndexOf(QLatin1Char('.')));
        FolderVariant variant;
        const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
        // '@' is looked for only in the last name, so folder names may hold one:
        // "/api/items@page=2&size=10" gives path "/api/items" and two query items.
        const qsizetype at = path.indexOf(QLatin1Char('@'), nameStart);
        if (at >= 0) {
            const QUrlQuery query(path.mid(at + 1));
            variant.query = query.queryItems(QUrl::FullyDecoded);
            path.truncate(at);
            // A name such as "items@.json" names no parameter, so the file is reported and
            // skipped.
            if (variant.query.isEmpty()) {
                problems.append(relative + QStringLiteral(": nothing after @ names a query parameter"));
                continue;
            }
        }
        // "/api/items/index" becomes "/api/items", so index.json answers the folder's own path.
        if (path.endsWith(QLatin1String("/index")))
            path.chop(6);

        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            problems.append(relative + QStringLiteral(": cannot be read"));
            continue;
        }
        FakeReply plain;
        plain.body = source.readAll();
        // XML and PDF files are served byte for byte as a single reply.
        if (!isJson) {
            plain.contentType = folderContentType(file);
            variant.replies.append(plain);
            routeFor(method, path).variants.push_back(std::move(variant));
            continue;
        }
        Json document;
        // On a parse failure document stays null, so the else branch below serves the raw bytes.
        try {
            document = parseJson(plain.body);
        } catch (const std::exception &) {
            // Served as it is, so a sample of a broken reply still can be one.
            problems.append(relative + QStringLiteral(": not JSON; served as it is"));
        }
        // A wrapper key beside other keys is a problem and the whole file is skipped.
        if (document.is_object() && document.contains(folderWrapperKey)) {
            QString problem = document.size() == 1
                ? readFolderWrapper(document[folderWrapperKey], variant)
                : QStringLiteral("a wrapper holds \"%1\" alone").arg(QLatin1String(folderWrapperKey));
            if (!problem.isEmpty()) {
                problems.append(relative + QStringLiteral(": ") + problem);
                continue;
            }
        } else {
            variant.replies.append(plain);
        }
        if (!variant.savesTo.isEmpty())
            routeFor("GET", variant.savesTo); // a saved body has a GET to answer it even without a file
        routeFor(method, path).variants.push_back(std::move(variant));
    }

    // Shared by every handler made in this call, so a PUT's handler and the matching GET's handler
    // see the same saved bodies.
    auto saved = std::make_shared<FolderSaved>();
    for (FolderRoute &route : routes) {
        // The variants move into shared storage that the handler keeps, so their reply counters
        // persist across requests.
        auto variants = std::make_shared<std::vector<FolderVariant>>(std::move(route.variants));
        const bool isGet = route.method == "GET";
        const QString path = route.path;
        on(route.method, path, FakeHandler([variants, saved, isGet, path](const RecordedRequest &request) {
            // For GET, a saved body wins over any file and is sent with status 200 and the default
            // JSON content type.
            if (isGet && saved->contains(path)) {
                FakeReply reply;
                reply.body = saved->value(path);
                return reply;
            }
            // The file naming the most of the request's parameters wins;
            // the plain file names none.
            FolderVariant *best = nullptr;
            // The comparison is strict, so among equally specific matches the first in sorted file
            // order wins.
            for (FolderVariant &variant : *variants)
                if (folderVariantMatches(variant, request) && (!best || variant.query.size() > best->query.size()))
                    best = &variant;
            // An empty variant list happens for a GET route that exists only because some wrapper
            // saves to it.
            if (!best)
                return folderNotFound(variants->empty() ? QStringLiteral("nothing saved here yet")
                                                        : QStringLiteral("no sample reply for this query"));
            // With three replies, requests one to five get replies 0, 1, 2, 2, 2; the counter
            // keeps growing and is clamped here.
            const FakeReply reply = best->replies.at(std::min(*best->next, best->replies.size() - 1));
            ++*best->next;
            // Only replies below 400 save, and each save replaces the body stored before it.
            if (!best->savesTo.isEmpty() && reply.status < 400)
                saved->insert(best->savesTo, request.body);
            return reply;
        }));
    }
    return problems;
}

} // namespace varno::testing
