#include "report/sign/CmsSignature.h"

#include "report/sign/Der.h"
#include "report/sign/SigningFailure.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace report::sign::cades {

namespace {

template <auto Free>
struct FreedBy {
    template <typename T>
    void operator()(T *value) const
    {
        Free(value);
    }
};
using Cms = std::unique_ptr<CMS_ContentInfo, FreedBy<CMS_ContentInfo_free>>;
using Object = std::unique_ptr<ASN1_OBJECT, FreedBy<ASN1_OBJECT_free>>;
using Algorithm = std::unique_ptr<X509_ALGOR, FreedBy<X509_ALGOR_free>>;
using OctetString = std::unique_ptr<ASN1_OCTET_STRING, FreedBy<ASN1_OCTET_STRING_free>>;
using Ia5String = std::unique_ptr<ASN1_IA5STRING, FreedBy<ASN1_IA5STRING_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, FreedBy<EVP_MD_CTX_free>>;

// ICP-Brasil's policy for PAdES signatures with basic references (AD-RB),
// version 1.3, and the SHA-256 of its file as the file states it.
constexpr char kPolicyIdentifierAttribute[] = "1.2.840.113549.1.9.16.2.15";
constexpr char kPolicy[] = "2.16.76.1.7.1.11.1.3";
constexpr char kPolicyHash[] = "23E4BE4B9B362172E4EBB0E72B86A133ECE5AAD843D8651C6E38A0BA3F08FC60";
constexpr char kUriQualifier[] = "1.2.840.113549.1.9.16.5.1"; // id-spq-ets-uri
constexpr char kPolicyUri[] = "http://politicas.icpbrasil.gov.br/PA_PAdES_AD_RB_v1_3.der";

// A constructed DER value: its tag, its definite length, its contents.
QByteArray derValue(char tag, const QByteArray &contents)
{
    const qsizetype size = contents.size();
    QByteArray length;
    if (size < 0x80) {
        length = QByteArray(1, char(size));
    } else {
        for (qsizetype rest = size; rest > 0; rest >>= 8)
            length.prepend(char(rest & 0xFF));
        length.prepend(char(0x80 | length.size()));
    }
    return tag + length + contents;
}

QByteArray sequence(const QByteArray &contents)
{
    return derValue(0x30, contents);
}

// SignaturePolicyId ::= SEQUENCE { sigPolicyId, sigPolicyHash OtherHashAlgAndValue,
// sigPolicyQualifiers SEQUENCE OF SigPolicyQualifierInfo }, with the one
// qualifier that gives the policy's address (SPuri, an IA5String).
QByteArray policyIdentifier()
{
    const Object policy(OBJ_txt2obj(kPolicy, 1));
    const Object uriQualifier(OBJ_txt2obj(kUriQualifier, 1));
    const Algorithm sha256(X509_ALGOR_new());
    const OctetString hash(ASN1_OCTET_STRING_new());
    const Ia5String uri(ASN1_IA5STRING_new());
    const QByteArray hashBytes = QByteArray::fromHex(kPolicyHash);
    if (!policy || !uriQualifier || !sha256 || !hash || !uri ||
        !ASN1_OCTET_STRING_set(hash.get(),
                               reinterpret_cast<const unsigned char *>(hashBytes.data()),
                               int(hashBytes.size())) ||
        !ASN1_STRING_set(uri.get(), kPolicyUri, -1))
        return {};
    // SHA-256's identifier goes without parameters.
    X509_ALGOR_set_md(sha256.get(), EVP_sha256());
    const QByteArray policyId = der(i2d_ASN1_OBJECT, policy.get());
    const QByteArray hashAlgorithm = der(i2d_X509_ALGOR, sha256.get());
    const QByteArray hashValue = der(i2d_ASN1_OCTET_STRING, hash.get());
    const QByteArray qualifierId = der(i2d_ASN1_OBJECT, uriQualifier.get());
    const QByteArray qualifier = der(i2d_ASN1_IA5STRING, uri.get());
    if (policyId.isEmpty() || hashAlgorithm.isEmpty() || hashValue.isEmpty() ||
        qualifierId.isEmpty() || qualifier.isEmpty())
        return {};
    return sequence(policyId + sequence(hashAlgorithm + hashValue) +
                    sequence(sequence(qualifierId + qualifier)));
}

// The signed attributes as they are signed: a DER SET OF, its members in
// the order of their encodings.
QByteArray signedAttributes(CMS_SignerInfo *signer)
{
    QList<QByteArray> attributes;
    for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i) {
        attributes.append(der(i2d_X509_ATTRIBUTE, CMS_signed_get_attr(signer, i)));
        if (attributes.last().isEmpty())
            return {};
    }
    std::sort(attributes.begin(), attributes.end());
    return derValue(0x31, attributes.join());
}

// The content's type and digest, the attributes CMS_final would add, added
// here: CMS_final also adds signing-time, which the policy forbids, and signs
// at once, which would use the key twice.
bool addContentAttributes(CMS_SignerInfo *signer, const QByteArray &content)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    return EVP_Digest(content.constData(), std::size_t(content.size()), digest, &digestLength,
                      EVP_sha256(), nullptr) == 1 &&
           CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                       OBJ_nid2obj(NID_pkcs7_data), -1) == 1 &&
           CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, digest,
                                       int(digestLength)) == 1;
}

// Signs the signed attributes, the one use of the key, through the key's own
// signing call: a token's key signs on the token.
bool signAttributes(CMS_SignerInfo *signer, EVP_PKEY *key)
{
    const QByteArray attributes = signedAttributes(signer);
    const DigestContext context(EVP_MD_CTX_new());
    const auto *data = reinterpret_cast<const unsigned char *>(attributes.constData());
    const auto dataLength = std::size_t(attributes.size());
    std::size_t length = 0;
    if (attributes.isEmpty() || !context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) <= 0 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, dataLength) <= 0)
        return false;
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       data, dataLength) <= 0)
        return false;
    return ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), signature.constData(),
                           int(length)) == 1;
}

// The identity's chain without the signer's certificate and without repeats.
bool addChain(CMS_ContentInfo *cms, X509 *certificate, stack_st_X509 *chain)
{
    QList<X509 *> added = {certificate};
    for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
        X509 *other = sk_X509_value(chain, i);
        const bool repeated = std::any_of(added.cbegin(), added.cend(),
                                          [other](X509 *c) { return X509_cmp(c, other) == 0; });
        if (repeated)
            continue;
        if (!CMS_add1_cert(cms, other))
            return false;
        added.append(other);
    }
    return true;
}

} // namespace

core::Error cannotSign(const QString &why)
{
    QString description = QStringLiteral("Não foi possível assinar o relatório: %1.").arg(why);
    if (const unsigned long code = ERR_peek_last_error(); code != 0) {
        char reason[256] = {};
        ERR_error_string_n(code, reason, sizeof reason);
        description += QStringLiteral(" (OpenSSL: %1)").arg(QString::fromLatin1(reason));
    }
    ERR_clear_error();
    return core::Error{core::Domain::Signing, kSigningFailed, description};
}

core::Result<QByteArray> detachedSignature(const QByteArray &content,
                                           const SigningIdentity &identity)
{
    ERR_clear_error();
    X509 *certificate = identity.certificate();
    EVP_PKEY *key = identity.privateKey();
    if (!certificate || !key)
        return cannotSign(QStringLiteral("o certificado ou a sua chave não está disponível"));
    constexpr unsigned int flags = CMS_PARTIAL | CMS_DETACHED | CMS_BINARY;
    const Cms cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    CMS_SignerInfo *signer =
        cms ? CMS_add1_signer(cms.get(), certificate, key, EVP_sha256(),
                              CMS_CADES | CMS_NOSMIMECAP | CMS_PARTIAL | CMS_BINARY)
            : nullptr;
    if (!signer)
        return cannotSign(QStringLiteral("a chave não corresponde ao certificado"));
    const QByteArray policy = policyIdentifier();
    if (!addChain(cms.get(), certificate, identity.chain()) || policy.isEmpty() ||
        CMS_signed_add1_attr_by_txt(signer, kPolicyIdentifierAttribute, V_ASN1_SEQUENCE,
                                    policy.constData(), int(policy.size())) != 1)
        return cannotSign(QStringLiteral("a assinatura não pôde ser montada"));
    if (!addContentAttributes(signer, content))
        return cannotSign(QStringLiteral("a assinatura não pôde ser montada"));
    // Where the key itself signs: a token that goes away half-way fails here,
    // and is told apart from other failures.
    if (!signAttributes(signer, key))
        return failureFromOpenSslQueue();
    QByteArray signature = der(i2d_CMS_ContentInfo, cms.get());
    if (signature.isEmpty())
        return cannotSign(QStringLiteral("a assinatura não pôde ser escrita"));
    ERR_clear_error(); // what OpenSSL noted on the way is no one else's failure
    return signature;
}

} // namespace report::sign::cades
