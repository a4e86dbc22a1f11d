/*
 * Describes an X.509 certificate for the signing dialog and decides whether it may sign.
 * describeCertificate reads the subject and issuer common names, the validity dates as UTC and the
 * key usage. It takes the CPF from the ICP-Brasil otherName first and from a ":<11 digits>" suffix
 * of the common name only when that gives none. checkUsable then judges the resulting
 * CertificateInfo against a moment, and maskedCpf hides most of the CPF for display.
 */
#include "report/sign/SigningIdentity.h"

#include <QRegularExpression>

#include <ctime>
#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace report::sign {

namespace {

// ICP-Brasil's otherName for a person: birth date (ddmmyyyy), CPF (11
// digits), then NIS, RG and its issuer.
constexpr char kIcpBrasilPersonOid[] = "2.16.76.1.3.1";
constexpr int kBirthDateLength = 8;
constexpr int kCpfLength = 11;

// Checks only the shape (exactly eleven ASCII digits), not the CPF's check digits.
bool isCpf(const QByteArray &digits)
{
    if (digits.size() != kCpfLength)
        return false;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QString utf8(const ASN1_STRING *string)
{
    unsigned char *out = nullptr;
    // OpenSSL allocates `out` and converts whatever string type the entry uses. On failure nothing
    // is allocated, and the result is an empty string.
    const int length = ASN1_STRING_to_UTF8(&out, string);
    if (length < 0)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(out), length);
    OPENSSL_free(out);
    return text;
}

// The last (most specific) common name of `name`.
QString commonName(const X509_NAME *name)
{
    if (!name)
        return {};
    int found = -1;
    // Each call searches after the previous index, so the loop ends holding the last common name,
    // not the first.
    for (int at = -1; (at = X509_NAME_get_index_by_NID(name, NID_commonName, at)) >= 0;)
        found = at;
    if (found < 0)
        return {};
    return utf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, found)));
}

QDateTime utcTime(const ASN1_TIME *time)
{
    std::tm parts{};
    // A null or unparsable time gives an invalid QDateTime, which checkUsable refuses. tm_year
    // counts from 1900 and tm_mon from 0, hence the offsets.
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// The CPF in the subject alternative name's ICP-Brasil otherName. CAs write
// its value as an OCTET STRING of ASCII digits; some as a text string.
QString cpfFromOtherName(X509 *certificate)
{
    auto *names = static_cast<GENERAL_NAMES *>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return {};
    // The 1 makes OpenSSL accept only the dotted numeric form. Should it fail, the loop never runs
    // and no CPF is found.
    ASN1_OBJECT *person = OBJ_txt2obj(kIcpBrasilPersonOid, 1);
    QString cpf;
    // Stops at the first matching otherName that yields a well-formed CPF.
    for (int i = 0; person && i < sk_GENERAL_NAME_num(names) && cpf.isEmpty(); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_OTHERNAME || OBJ_cmp(name->d.otherName->type_id, person) != 0)
            continue;
        const ASN1_TYPE *value = name->d.otherName->value;
        if (!value)
            continue;
        switch (value->type) {
        case V_ASN1_OCTET_STRING:
        case V_ASN1_UTF8STRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_IA5STRING:
        case V_ASN1_VISIBLESTRING:
        case V_ASN1_T61STRING:
            break;
        default:
            continue;
        }
        const ASN1_STRING *text = value->value.asn1_string;
        const QByteArray bytes(reinterpret_cast<const char *>(ASN1_STRING_get0_data(text)),
                               ASN1_STRING_length(text));
        // After the eight birth-date digits: "15031980" followed by "12345678901…" gives
        // "12345678901". A shorter value yields fewer digits, which isCpf rejects.
        const QByteArray digits = bytes.mid(kBirthDateLength, kCpfLength);
        if (isCpf(digits))
            cpf = QString::fromLatin1(digits);
    }
    // Both are freed on every path that got past the null check on `names`.
    ASN1_OBJECT_free(person);
    GENERAL_NAMES_free(names);
    return cpf;
}

QString dayOf(const QDateTime &when)
{
    // The day is shown in local time, so near midnight it can differ from the UTC date.
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

CertificateInfo describeCertificate(X509 *certificate)
{
    CertificateInfo info;
    if (!certificate)
        return info;

    info.holder = commonName(X509_get_subject_name(certificate));
    // The greedy (.*) splits at the last colon that is followed by exactly eleven digits at the
    // end. For example, "MARIA SILVA:12345678901" gives the holder "MARIA SILVA" and the CPF
    // "12345678901".
    static const QRegularExpression cpfSuffix(QStringLiteral("^(.*):([0-9]{11})$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch suffix = cpfSuffix.match(info.holder);
    QString cpfInName;
    if (suffix.hasMatch()) {
        info.holder = suffix.captured(1).trimmed();
        cpfInName = suffix.captured(2);
    }
    info.issuer = commonName(X509_get_issuer_name(certificate));
    info.notBefore = utcTime(X509_get0_notBefore(certificate));
    info.notAfter = utcTime(X509_get0_notAfter(certificate));
    // The otherName wins when both are present. The name suffix is only the fallback.
    info.cpf = cpfFromOtherName(certificate);
    if (info.cpf.isEmpty())
        info.cpf = cpfInName;

    // Without a keyUsage extension X509_get_key_usage gives every bit: a
    // certificate that does not restrict its key may sign.
    const uint32_t usage = X509_get_key_usage(certificate);
    info.signingUsage = (usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
    return info;
}

QString maskedCpf(const QString &cpf)
{
    // Anything but eleven digits, including an empty CPF, gives an empty mask.
    if (!isCpf(cpf.toLatin1()))
        return {};
    return QStringLiteral("***.%1.%2-**").arg(cpf.mid(3, 3), cpf.mid(6, 3));
}

core::Status checkUsable(const CertificateInfo &info, const QDateTime &when)
{
    // The checks run in a fixed order (missing dates, not yet valid, expired, key usage), so only
    // the first failure is reported.
    if (!info.notBefore.isValid() || !info.notAfter.isValid())
        return core::Error{core::Domain::Signing, kOutOfValidity,
                           QStringLiteral("O certificado não informa o seu período de validade.")};
    const QString period =
        QStringLiteral("de %1 a %2").arg(dayOf(info.notBefore), dayOf(info.notAfter));
    // Both bounds are inclusive: a `when` equal to notBefore or to notAfter passes.
    if (when < info.notBefore)
        return core::Error{
            core::Domain::Signing, kOutOfValidity,
            QStringLiteral("O certificado ainda não é válido: ele vale %1.").arg(period)};
    if (when > info.notAfter)
        return core::Error{core::Domain::Signing, kOutOfValidity,
                           QStringLiteral("O certificado expirou: ele valia %1.").arg(period)};
    if (!info.signingUsage)
        return core::Error{core::Domain::Signing, kNoSigningUsage,
                           QStringLiteral("Este certificado não é de assinatura: o uso da sua "
                                          "chave não permite assinatura digital.")};
    return {};
}

} // namespace report::sign
