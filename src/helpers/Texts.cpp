/*
 * Small text helpers shared by the screens: trimming to a dash, cutting a text to a count of code
 * points, grouping a count's digits with dots, and mapping product field names to display labels.
 * Each is a pure function of its arguments. The label table is built once on the first call and
 * only read afterwards.
 */
#include "helpers/Texts.h"

#include <QHash>

namespace varno {

QString emptyAsDash(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

QString shorten(const QString &text, int n)
{
    // Trimming comes first, so n counts only the visible content and the result never carries the
    // outer blanks.
    const QString trimmed = text.trimmed();
    // A negative n counts as 0, which gives "..." alone for any non-blank text.
    const int limit = qMax(0, n);
    qsizetype end = 0;
    // Each pass moves end forward by one code point, and a high surrogate followed by a low one
    // counts as one. Example: "abcdef" with n 3 stops at end 3 and gives "abc...". A text of
    // exactly n code points runs end up to its size and comes back without "...".
    for (int taken = 0; taken < limit && end < trimmed.size(); ++taken) {
        const bool pair =
            trimmed.at(end).isHighSurrogate() && end + 1 < trimmed.size() && trimmed.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    if (end >= trimmed.size())
        return trimmed;
    return trimmed.left(end) + QStringLiteral("...");
}

QString formatOperationalCount(qint64 n)
{
    // The magnitude as unsigned, so that the smallest 64-bit value has one.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString digits = QString::number(magnitude);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before each index whose count of remaining digits is a multiple of three. For
        // "1234567" (7 digits) that is before indexes 1 and 4, which gives 1.234.567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += digits.at(i);
    }
    return n < 0 ? QStringLiteral("-") + grouped : grouped;
}

QString productFieldLabel(const QString &field)
{
    // Several keys share one label, so different backend names for the same field read alike.
    static const QHash<QString, QString> labels {
        { QStringLiteral("ncm"), QStringLiteral("NCM") },
        { QStringLiteral("cest"), QStringLiteral("CEST") },
        { QStringLiteral("ean"), QStringLiteral("EAN") },
        { QStringLiteral("barcode"), QStringLiteral("Código de barras") },
        { QStringLiteral("cod_barra"), QStringLiteral("Código de barras") },
        { QStringLiteral("cbarra"), QStringLiteral("Código de barras") },
        { QStringLiteral("cod_natureza_receita"), QStringLiteral("Natureza da receita") },
        { QStringLiteral("nat_rec"), QStringLiteral("Natureza da receita") },
        { QStringLiteral("id_calc_icms"), QStringLiteral("ICMS") },
        { QStringLiteral("calc_icms"), QStringLiteral("ICMS") },
        { QStringLiteral("id_figura"), QStringLiteral("PIS/COFINS") },
        { QStringLiteral("id_calc_pis_cofins"), QStringLiteral("PIS/COFINS") },
        { QStringLiteral("calc_pis_cofins"), QStringLiteral("PIS/COFINS") },
        { QStringLiteral("id_calc_ibs_cbs"), QStringLiteral("IBS/CBS") },
        { QStringLiteral("do_not_send"), QStringLiteral("Envio para VarnoFiscal") },
        { QStringLiteral("pis_cst_e"), QStringLiteral("PIS na entrada") },
        { QStringLiteral("pis_cst_s"), QStringLiteral("PIS na saída") },
        { QStringLiteral("cofins_cst_e"), QStringLiteral("COFINS na entrada") },
        { QStringLiteral("cofins_cst_s"), QStringLiteral("COFINS na saída") },
    };
    // The key is lowered and trimmed, but the fallback below works on the name as given, so it
    // keeps its case and outer blanks.
    const auto found = labels.constFind(field.toLower().trimmed());
    if (found != labels.cend())
        return *found;
    return QString(field).replace(u'_', u' ');
}

} // namespace varno
