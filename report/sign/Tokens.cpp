// A3 certificates: tokens and smart cards reached through a PKCS#11 module
// (p11-kit's proxy by default, which reaches every module the system has
// configured), with libp11 giving OpenSSL a key that signs on the token.
//
// Ownership, which libp11 leaves to its caller:
// - A Module is one libp11 context with its module loaded. It is shared by
//   every Tokens opened on the same module path and by every identity whose
//   key it gave, and unloaded when the last of them goes: an EVP_PKEY from
//   PKCS11_get_private_key calls into the context and into the slot list it
//   came from, so both outlive it.
// - Each listing and each login reads the slots afresh (a slot list of its
//   own). Releasing a slot list closes every session of the program on those
//   slots, which logs the token out, so released lists are only put aside
//   while an identity lives, and released together once none does.
// - A login checks the PIN only while no identity from the same module is
//   alive: PKCS#11 keeps one login for the whole program, and a token already
//   logged in accepts any PIN. A second login while an identity lives is
//   refused; release the identity after signing.
// - A key marked CKA_ALWAYS_AUTHENTICATE wants a context-specific login
//   before each use, which libp11 asks its UI method for: the module keeps
//   the PIN typed at the login for it while that key's identity lives, and
//   only for such a key.
// Use from one thread.
#include "report/sign/Tokens.h"

#include "report/sign/CertificateChain.h"
#include "report/sign/Der.h"
#include "report/sign/SigningFailure.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QScopeGuard>

#include <cstring>
#include <dlfcn.h>
#include <libp11.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ui.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <p11-kit/pkcs11.h>
#include <utility>
#include <vector>

#ifndef QUVERA_PKCS11_PROXY
#define QUVERA_PKCS11_PROXY "/usr/lib/x86_64-linux-gnu/p11-kit-proxy.so"
#endif

namespace report::sign {

namespace {

// PKCS#11 return values, fixed by the standard.
constexpr unsigned long kSlotIdInvalid = 0x03;
constexpr unsigned long kDeviceError = 0x30;
constexpr unsigned long kDeviceRemoved = 0x32;
constexpr unsigned long kKeyHandleInvalid = 0x60;
constexpr unsigned long kObjectHandleInvalid = 0x82;
constexpr unsigned long kPinIncorrect = 0xA0;
constexpr unsigned long kPinInvalid = 0xA1;
constexpr unsigned long kPinLenRange = 0xA2;
constexpr unsigned long kPinExpired = 0xA3;
constexpr unsigned long kPinLocked = 0xA4;
constexpr unsigned long kSessionClosed = 0xB0;
constexpr unsigned long kSessionHandleInvalid = 0xB3;
constexpr unsigned long kTokenNotPresent = 0xE0;
constexpr unsigned long kTokenNotRecognized = 0xE1;

// The PKCS#11 value libp11 left on OpenSSL's error queue for the call that
// just failed (0 when it left none). Empties the queue.
unsigned long takePkcs11Code()
{
    const int library = ERR_get_CKR_code();
    unsigned long code = 0;
    for (unsigned long error = ERR_get_error(); error != 0; error = ERR_get_error()) {
        if (ERR_GET_LIB(error) == library)
            code = static_cast<unsigned long>(ERR_GET_REASON(error));
    }
    return code;
}

// The token was pulled out, or its reader, its sessions or its objects
// vanished with it. A software token whose files are deleted answers with
// invalid handles.
bool meansGone(unsigned long code)
{
    switch (code) {
    case kSlotIdInvalid:
    case kDeviceError:
    case kDeviceRemoved:
    case kKeyHandleInvalid:
    case kObjectHandleInvalid:
    case kSessionClosed:
    case kSessionHandleInvalid:
    case kTokenNotPresent:
    case kTokenNotRecognized:
        return true;
    default:
        return false;
    }
}

core::Error tokenGone()
{
    return core::Error{core::Domain::Signing, kTokenGone,
                       QStringLiteral("O token foi removido ou parou de responder. Conecte-o "
                                      "de novo e tente outra vez.")};
}

core::Error pkcs11Failure(unsigned long code, const QString &what)
{
    if (meansGone(code))
        return tokenGone();
    return core::Error{core::Domain::Signing, kSigningFailed,
                       code ? QStringLiteral("%1 (erro PKCS#11 0x%2).")
                                  .arg(what, QString::number(code, 16).toUpper())
                            : QStringLiteral("%1.").arg(what)};
}

QString text(const char *label)
{
    return label ? QString::fromUtf8(label).trimmed() : QString();
}

QByteArray bytes(const unsigned char *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

bool sameCertificate(const CertificateInfo &a, const CertificateInfo &b)
{
    return a.holder == b.holder && a.issuer == b.issuer && a.notBefore == b.notBefore &&
           a.notAfter == b.notAfter && a.cpf == b.cpf;
}

// Where a listed certificate was: its token's label and its id.
QByteArray place(const QString &token, const QByteArray &id)
{
    return token.toUtf8() + '\0' + id;
}

bool usableToken(const PKCS11_SLOT &slot)
{
    return slot.token && slot.token->initialized;
}

// One reading of the module's slots, with the tokens, certificates and keys
// libp11 found in them.
struct SlotList {
    PKCS11_SLOT *slots = nullptr;
    unsigned count = 0;
};

class Module {
public:
    static core::Result<std::shared_ptr<Module>> load(const QString &path);

    Module(PKCS11_CTX *context, QString path);
    ~Module()
    {
        releaseRetired();
        forgetContextPin();
        PKCS11_CTX_unload(context_);
        PKCS11_CTX_free(context_);
        if (pinReader_)
            UI_destroy_method(pinReader_);
        if (library_)
            dlclose(library_);
    }
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // A fresh reading of the slots; false with the PKCS#11 value on failure.
    bool enumerate(SlotList &list, unsigned long &code)
    {
        list = {};
        if (PKCS11_enumerate_slots(context_, &list.slots, &list.count) != 0) {
            code = takePkcs11Code();
            list = {};
            return false;
        }
        return true;
    }

    // Done with `list`: released now, or once no identity lives.
    void retire(SlotList list)
    {
        if (list.slots)
            retired_.push_back(list);
        if (identities_ == 0)
            releaseRetired();
    }

    bool identityAlive() const { return identities_ > 0; }
    void identityMade() { ++identities_; }
    void identityGone(SlotList list)
    {
        --identities_;
        forgetContextPin();
        retire(list);
    }

    // Kept for the context-specific login of the one live identity's key.
    void keepContextPin(const char *pin)
    {
        forgetContextPin();
        contextPin_.assign(pin, pin + std::strlen(pin));
    }
    const std::vector<char> &contextPin() const { return contextPin_; }

    // Whether the private key with `id` in the token of `slot` is marked
    // CKA_ALWAYS_AUTHENTICATE, read with the module's own functions (libp11
    // keeps it to itself). Unknown counts as marked: the PIN is then kept
    // rather than a signature failing.
    bool alwaysAuthenticates(PKCS11_SLOT *slot, const QByteArray &id) const;

private:
    void forgetContextPin()
    {
        if (!contextPin_.empty())
            OPENSSL_cleanse(contextPin_.data(), contextPin_.size());
        contextPin_.clear();
    }

    void releaseRetired()
    {
        for (const SlotList &list : retired_)
            PKCS11_release_all_slots(context_, list.slots, list.count);
        retired_.clear();
        ERR_clear_error();
    }

    PKCS11_CTX *context_;
    void *library_ = nullptr;
    CK_FUNCTION_LIST_PTR functions_ = nullptr;
    UI_METHOD *pinReader_ = nullptr;
    std::vector<char> contextPin_;
    std::vector<SlotList> retired_;
    int identities_ = 0;
};

// libp11's question for a context-specific login, answered with the PIN the
// module keeps; refused when it keeps none.
int readContextPin(UI *ui, UI_STRING *question)
{
    const enum UI_string_types type = UI_get_string_type(question);
    if (type != UIT_PROMPT && type != UIT_VERIFY)
        return 1;
    const auto *module = static_cast<const Module *>(UI_get0_user_data(ui));
    if (!module || module->contextPin().empty())
        return 0;
    const std::vector<char> &pin = module->contextPin();
    return UI_set_result_ex(ui, question, pin.data(), int(pin.size())) >= 0 ? 1 : 0;
}

Module::Module(PKCS11_CTX *context, QString path) : context_(context)
{
    pinReader_ = UI_create_method("Quvera token PIN");
    if (pinReader_ && UI_method_set_reader(pinReader_, readContextPin) == 0)
        PKCS11_set_ui_method(context_, pinReader_, this);
    // The module libp11 has loaded, taken again for its function list.
    library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    auto *getList =
        library_ ? reinterpret_cast<CK_C_GetFunctionList>(dlsym(library_, "C_GetFunctionList"))
                 : nullptr;
    if (!getList || getList(&functions_) != CKR_OK)
        functions_ = nullptr;
}

bool Module::alwaysAuthenticates(PKCS11_SLOT *slot, const QByteArray &id) const
{
    CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
    if (!functions_ ||
        functions_->C_OpenSession(PKCS11_get_slotid_from_slot(slot), CKF_SERIAL_SESSION, nullptr,
                                  nullptr, &session) != CKR_OK)
        return true;
    CK_OBJECT_CLASS privateKey = CKO_PRIVATE_KEY;
    QByteArray keyId = id;
    CK_ATTRIBUTE wanted[] = {{CKA_CLASS, &privateKey, sizeof privateKey},
                             {CKA_ID, keyId.data(), CK_ULONG(keyId.size())}};
    CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
    CK_ULONG found = 0;
    CK_BBOOL always = CK_TRUE;
    CK_ATTRIBUTE flag = {CKA_ALWAYS_AUTHENTICATE, &always, sizeof always};
    if (functions_->C_FindObjectsInit(session, wanted, 2) == CKR_OK) {
        if (functions_->C_FindObjects(session, &key, 1, &found) != CKR_OK)
            found = 0;
        functions_->C_FindObjectsFinal(session);
    }
    if (found == 1 && functions_->C_GetAttributeValue(session, key, &flag, 1) != CKR_OK)
        always = CK_TRUE;
    functions_->C_CloseSession(session);
    return found != 1 || always == CK_TRUE;
}

core::Result<std::shared_ptr<Module>> Module::load(const QString &path)
{
    // A module is initialised once per program: a second context on the same
    // module would finalise it under the first.
    static QMap<QString, std::weak_ptr<Module>> loaded;
    if (std::shared_ptr<Module> module = loaded.value(path).lock())
        return module;

    PKCS11_CTX *context = PKCS11_CTX_new();
    if (!context || PKCS11_CTX_load(context, QFile::encodeName(path).constData()) != 0) {
        if (context)
            PKCS11_CTX_free(context);
        ERR_clear_error();
        return core::Error{core::Domain::Signing, kNoCertificate,
                           QStringLiteral("O módulo de tokens %1 não foi encontrado ou não pôde "
                                          "ser carregado. Instale o p11-kit e o driver do token "
                                          "e tente de novo.")
                               .arg(path)};
    }
    auto module = std::make_shared<Module>(context, path);
    loaded.insert(path, module);
    return module;
}

class TokenIdentity final : public SigningIdentity {
public:
    TokenIdentity(std::shared_ptr<Module> module, SlotList slots, EVP_PKEY *key, X509 *certificate,
                  STACK_OF(X509) * chain, bool pinOnReader)
        : module_(std::move(module)), slots_(slots), key_(key), certificate_(certificate),
          chain_(chain), pinOnReader_(pinOnReader)
    {
        module_->identityMade();
    }
    ~TokenIdentity() override
    {
        // The key first: it refers to the slot list and the context.
        EVP_PKEY_free(key_);
        X509_free(certificate_);
        sk_X509_pop_free(chain_, X509_free);
        module_->identityGone(slots_);
    }
    TokenIdentity(const TokenIdentity &) = delete;
    TokenIdentity &operator=(const TokenIdentity &) = delete;

    X509 *certificate() const override { return certificate_; }
    stack_st_X509 *chain() const override { return chain_; }
    EVP_PKEY *privateKey() const override { return key_; }
    bool asksPinOnReader() const override { return pinOnReader_; }

private:
    std::shared_ptr<Module> module_;
    SlotList slots_;
    EVP_PKEY *key_;
    X509 *certificate_;
    STACK_OF(X509) * chain_;
    bool pinOnReader_;
};

class ModuleTokens final : public Tokens {
public:
    explicit ModuleTokens(std::shared_ptr<Module> module) : module_(std::move(module)) {}
    ~ModuleTokens() override { module_->retire(std::exchange(listing_, {})); }
    ModuleTokens(const ModuleTokens &) = delete;
    ModuleTokens &operator=(const ModuleTokens &) = delete;

    QList<TokenCertificate> certificates() override;
    core::Result<std::unique_ptr<SigningIdentity>> login(const TokenCertificate &certificate,
                                                         QByteArray &pin) override;

    // Tokens present in the last listing.
    int tokensSeen() const
    {
        int seen = 0;
        for (unsigned i = 0; i < listing_.count; ++i)
            seen += usableToken(listing_.slots[i]) ? 1 : 0;
        return seen;
    }

private:
    core::Result<std::unique_ptr<SigningIdentity>> loginTo(const TokenCertificate &certificate,
                                                           const char *pin, SlotList &list);

    std::shared_ptr<Module> module_;
    SlotList listing_;
    // The certificates listed, by place: a login checks that the token
    // still holds the very certificate the user chose, not another one
    // under the same id on another card with the same label.
    QHash<QByteArray, QByteArray> listed_;
};

QList<TokenCertificate> ModuleTokens::certificates()
{
    SlotList fresh;
    unsigned long code = 0;
    if (!module_->enumerate(fresh, code))
        return {};
    module_->retire(std::exchange(listing_, fresh));

    QList<TokenCertificate> found;
    for (unsigned i = 0; i < listing_.count; ++i) {
        const PKCS11_SLOT &slot = listing_.slots[i];
        if (!usableToken(slot))
            continue;
        PKCS11_CERT *certificates = nullptr;
        unsigned certificateCount = 0;
        if (PKCS11_enumerate_certs(slot.token, &certificates, &certificateCount) != 0) {
            ERR_clear_error();
            continue;
        }
        // Without a login most tokens hide their private keys; a token that
        // shows some shows which certificates have one.
        PKCS11_KEY *keys = nullptr;
        unsigned keyCount = 0;
        if (PKCS11_enumerate_keys(slot.token, &keys, &keyCount) != 0) {
            ERR_clear_error();
            keyCount = 0;
        }
        for (unsigned c = 0; c < certificateCount; ++c) {
            const PKCS11_CERT &certificate = certificates[c];
            if (!certificate.x509 || X509_check_ca(certificate.x509) != 0)
                continue;
            const CertificateInfo info = describeCertificate(certificate.x509);
            if (!info.signingUsage)
                continue;
            const QByteArray id = bytes(certificate.id, certificate.id_len);
            bool keyShown = keyCount == 0;
            for (unsigned k = 0; k < keyCount && !keyShown; ++k)
                keyShown = bytes(keys[k].id, keys[k].id_len) == id;
            if (!keyShown)
                continue;
            found.append(TokenCertificate{text(slot.token->label), text(certificate.label), id,
                                          info, slot.token->secureLogin != 0});
            listed_.insert(place(found.last().token, id), der(i2d_X509, certificate.x509));
        }
    }
    ERR_clear_error();
    return found;
}

core::Result<std::unique_ptr<SigningIdentity>>
ModuleTokens::login(const TokenCertificate &certificate, QByteArray &pin)
{
    // Taken once: data() detaches a shared array, and the bytes wiped must be
    // the ones given to the token. QByteArray keeps a NUL after its bytes.
    char *const typed = pin.data();
    const auto typedSize = static_cast<size_t>(pin.size());
    const auto wiped = qScopeGuard([typed, typedSize] {
        if (typedSize > 0)
            OPENSSL_cleanse(typed, typedSize);
    });

    if (module_->identityAlive())
        return core::Error{core::Domain::Signing, kSigningFailed,
                           QStringLiteral("Uma assinatura anterior com o token ainda está aberta. "
                                          "Conclua-a antes de digitar o PIN de novo.")};
    SlotList list;
    auto identity = loginTo(certificate, typedSize > 0 ? typed : nullptr, list);
    if (!identity)
        module_->retire(list);
    ERR_clear_error();
    return identity;
}

core::Result<std::unique_ptr<SigningIdentity>>
ModuleTokens::loginTo(const TokenCertificate &certificate, const char *pin, SlotList &list)
{
    unsigned long code = 0;
    if (!module_->enumerate(list, code))
        return tokenGone();

    // The token with that label holding that certificate: two cards of one
    // kind may share a label.
    const QByteArray listed = listed_.value(place(certificate.token, certificate.id));
    const auto isChosen = [&](X509 *held) {
        return listed.isEmpty() ? sameCertificate(describeCertificate(held), certificate.info)
                                : der(i2d_X509, held) == listed;
    };
    PKCS11_SLOT *slot = nullptr;
    PKCS11_CERT *chosen = nullptr;
    PKCS11_CERT *certificates = nullptr;
    unsigned certificateCount = 0;
    for (unsigned i = 0; i < list.count && !chosen; ++i) {
        PKCS11_SLOT &candidate = list.slots[i];
        if (!usableToken(candidate) || text(candidate.token->label) != certificate.token)
            continue;
        if (PKCS11_enumerate_certs(candidate.token, &certificates, &certificateCount) != 0)
            return pkcs11Failure(takePkcs11Code(), QStringLiteral("O token não pôde ser lido"));
        for (unsigned c = 0; c < certificateCount && !chosen; ++c) {
            PKCS11_CERT &held = certificates[c];
            if (held.x509 && bytes(held.id, held.id_len) == certificate.id && isChosen(held.x509)) {
                slot = &candidate;
                chosen = &held;
            }
        }
    }
    if (!chosen)
        return core::Error{core::Domain::Signing, kTokenGone,
                           QStringLiteral("O token foi removido ou trocado: o certificado "
                                          "escolhido não está mais nele.")};
    PKCS11_TOKEN *token = slot->token;

    const QString lockedPin = QStringLiteral(
        "O PIN do token está bloqueado. Desbloqueie-o com o PUK no programa do fabricante do "
        "token.");
    if (token->userPinLocked)
        return core::Error{core::Domain::Signing, kWrongPin, lockedPin};
    // A reader with its own keypad asks for the PIN itself.
    if (!pin && !token->secureLogin)
        return core::Error{core::Domain::Signing, kWrongPin,
                           QStringLiteral("Digite o PIN do token.")};
    if (PKCS11_login(slot, 0, pin) != 0) {
        code = takePkcs11Code();
        switch (code) {
        case kPinIncorrect:
        case kPinInvalid:
        case kPinLenRange:
            return core::Error{core::Domain::Signing, kWrongPin,
                               QStringLiteral("O PIN do token está errado.")};
        case kPinLocked:
            return core::Error{core::Domain::Signing, kWrongPin, lockedPin};
        case kPinExpired:
            return core::Error{core::Domain::Signing, kWrongPin,
                               QStringLiteral("O PIN do token expirou. Troque-o no programa do "
                                              "fabricante do token.")};
        default:
            return pkcs11Failure(code, QStringLiteral("O token recusou a entrada"));
        }
    }

    PKCS11_KEY *keys = nullptr;
    unsigned keyCount = 0;
    if (PKCS11_enumerate_keys(token, &keys, &keyCount) != 0)
        return pkcs11Failure(takePkcs11Code(),
                             QStringLiteral("As chaves do token não puderam ser lidas"));
    PKCS11_KEY *key = nullptr;
    for (unsigned k = 0; k < keyCount && !key; ++k) {
        if (keys[k].isPrivate && bytes(keys[k].id, keys[k].id_len) == certificate.id)
            key = &keys[k];
    }
    if (!key)
        return core::Error{core::Domain::Signing, kNoCertificate,
                           QStringLiteral("O token não tem a chave privada do certificado "
                                          "escolhido.")};
    EVP_PKEY *privateKey = PKCS11_get_private_key(key);
    if (!privateKey)
        return pkcs11Failure(takePkcs11Code(),
                             QStringLiteral("A chave do token não pôde ser usada"));

    // The certificate as a copy that does not depend on the slot list, and
    // its authorities on the token (references of their own): never another
    // identity's certificate.
    X509 *own = X509_dup(chosen->x509);
    QList<X509 *> held;
    for (unsigned c = 0; c < certificateCount; ++c)
        held.append(certificates[c].x509);
    STACK_OF(X509) *chain = own ? issuerChain(own, held) : nullptr;
    if (!own || !chain) {
        EVP_PKEY_free(privateKey);
        X509_free(own);
        sk_X509_pop_free(chain, X509_free);
        return core::Error{core::Domain::Signing, kSigningFailed,
                           QStringLiteral("O certificado do token não pôde ser copiado.")};
    }
    const bool contextLogin = module_->alwaysAuthenticates(slot, certificate.id);
    auto identity = std::make_unique<TokenIdentity>(module_, list, privateKey, own, chain,
                                                    contextLogin && token->secureLogin);
    if (contextLogin && pin)
        module_->keepContextPin(pin);
    return std::unique_ptr<SigningIdentity>(std::move(identity));
}

} // namespace

core::Result<std::unique_ptr<Tokens>> Tokens::open(const QString &module)
{
    const QString path = module.isEmpty() ? QStringLiteral(QUVERA_PKCS11_PROXY) : module;
    auto loaded = Module::load(path);
    if (!loaded)
        return loaded.error();
    auto tokens = std::make_unique<ModuleTokens>(std::move(loaded.value()));
    if (tokens->certificates().isEmpty()) {
        if (tokens->tokensSeen() == 0)
            return core::Error{core::Domain::Signing, kNoCertificate,
                               QStringLiteral("Nenhum token ou cartão foi encontrado. Conecte o "
                                              "token (ou a leitora com o cartão) e tente de "
                                              "novo.")};
        return core::Error{core::Domain::Signing, kNoCertificate,
                           QStringLiteral("O token conectado não tem um certificado de "
                                          "assinatura.")};
    }
    return std::unique_ptr<Tokens>(std::move(tokens));
}

core::Error failureFromOpenSslQueue()
{
    const unsigned long code = takePkcs11Code();
    if (meansGone(code))
        return core::Error{core::Domain::Signing, kTokenGone,
                           QStringLiteral("O token foi removido ou parou de responder antes de "
                                          "a assinatura terminar. Conecte-o de novo e assine "
                                          "outra vez.")};
    return pkcs11Failure(code, QStringLiteral("A assinatura não pôde ser feita"));
}

} // namespace report::sign
