/*
 * Keeps the preferences as one JSON object in memory, loaded by open and rewritten whole by each
 * setter. Readers look values up through valueOf, which treats a JSON null like a missing key.
 * Writers build a changed copy and pass it to write, which saves it before replacing the in-memory
 * object, so a failed save leaves the store unchanged.
 */
#include "services/PreferencesStore.h"

#include "helpers/Failures.h"

namespace varno {

namespace {
const Json *valueOf(const Json &values, const QString &key)
{
    // Null counts as absent, so contains and the getters agree: a key stored as null is neither
    // contained nor read.
    const auto it = values.find(key.toStdString());
    if (it == values.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

PreferencesStore::PreferencesStore(QString path, Json values, std::shared_ptr<platform::FileSystem> files)
    : path_(std::move(path))
    , values_(std::move(values))
    , files_(std::move(files))
{
}

std::shared_ptr<PreferencesStore> PreferencesStore::open(
    const QString &folder, std::shared_ptr<platform::FileSystem> files)
{
    QString path = platform::joinPath({ folder, QString::fromLatin1(fileName) });
    Json values = Json::object();
    if (files->exists(path)) {
        values = parseJson(files->readBytes(path));
        // An existing file must hold an object; a file holding a JSON array or number throws
        // FormatError here.
        if (!values.is_object())
            throw FormatError(QStringLiteral("the preferences file does not hold a JSON object"));
    }
    // The constructor is private, so the store is built with new rather than make_shared.
    return std::shared_ptr<PreferencesStore>(
        new PreferencesStore(std::move(path), std::move(values), std::move(files)));
}

bool PreferencesStore::contains(const QString &key) const
{
    return valueOf(values_, key) != nullptr;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const Json *value = valueOf(values_, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw FormatError(QStringLiteral("%1 does not hold a text").arg(key));
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const Json *value = valueOf(values_, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw FormatError(QStringLiteral("%1 does not hold a flag").arg(key));
    return value->get<bool>();
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    // The change goes to a copy so that values_ stays as it was if writeBytes throws.
    Json next = values_;
    next[key.toStdString()] = value.toStdString();
    write(std::move(next));
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    Json next = values_;
    next[key.toStdString()] = value;
    write(std::move(next));
}

void PreferencesStore::remove(const QString &key)
{
    // Removing an absent key writes nothing; a key holding null is still erased and written.
    if (values_.find(key.toStdString()) == values_.end())
        return;
    Json next = values_;
    next.erase(key.toStdString());
    write(std::move(next));
}

void PreferencesStore::write(Json next)
{
    // The disk write comes first; values_ is replaced only after it returns.
    files_->writeBytes(path_, jsonBytes(next, 2));
    values_ = std::move(next);
}

} // namespace varno
