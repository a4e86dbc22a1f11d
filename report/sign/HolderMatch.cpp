#include "report/sign/HolderMatch.h"

namespace report::sign {

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace

QString comparableName(const QString &name)
{
    // Decomposed, an accented letter is its base letter and a combining
    // mark; the marks are dropped.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    }
    return bare.toCaseFolded().simplified();
}

HolderDifference holderDifference(const CertificateInfo &certificate, const QString &name,
                                  const QString &cpf)
{
    HolderDifference difference;
    const QString wanted = comparableName(name);
    difference.name = !wanted.isEmpty() && comparableName(certificate.holder) != wanted;
    const QString wantedCpf = digitsOf(cpf);
    difference.cpf =
        !wantedCpf.isEmpty() && !certificate.cpf.isEmpty() && certificate.cpf != wantedCpf;
    return difference;
}

} // namespace report::sign
