// A PKCS#11 module for tests that passes every call to softhsm2 and, when
// QUVERA_TOKEN_FAULT names a fault, answers some calls the way a real token
// does and softhsm2 never will (it neither locks a PIN nor can be pulled out):
//   pin-locked-flag     the token's information says the user PIN is locked
//   pin-locked-login    C_Login answers CKR_PIN_LOCKED
//   removed-at-login    C_Login answers CKR_DEVICE_REMOVED
//   removed-at-signing  C_SignInit and C_Sign answer CKR_DEVICE_REMOVED
//   protected-path      the token's reader has its own keypad
//                       (CKF_PROTECTED_AUTHENTICATION_PATH): C_Login without
//                       a PIN logs in with QUVERA_TOKEN_READER_PIN, the PIN
//                       "typed on the reader"
// and QUVERA_TOKEN_DELAY_MS makes C_Login and C_Sign that much slower, as a
// card is. The variables are read at every call, so a test can change them
// half-way.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <p11-kit/pkcs11.h>
#include <thread>

namespace {

CK_FUNCTION_LIST faulty;
CK_FUNCTION_LIST_PTR softhsm = nullptr;

bool fault(const char *name)
{
    const char *set = std::getenv("QUVERA_TOKEN_FAULT");
    return set && std::strcmp(set, name) == 0;
}

void slowDown()
{
    if (const char *delay = std::getenv("QUVERA_TOKEN_DELAY_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
}

CK_RV getTokenInfo(CK_SLOT_ID slot, CK_TOKEN_INFO_PTR info)
{
    const CK_RV rv = softhsm->C_GetTokenInfo(slot, info);
    if (rv == CKR_OK && fault("pin-locked-flag"))
        info->flags |= CKF_USER_PIN_LOCKED;
    if (rv == CKR_OK && fault("protected-path"))
        info->flags |= CKF_PROTECTED_AUTHENTICATION_PATH;
    return rv;
}

CK_RV login(CK_SESSION_HANDLE session, CK_USER_TYPE user, CK_UTF8CHAR_PTR pin, CK_ULONG length)
{
    slowDown();
    if (fault("pin-locked-login"))
        return CKR_PIN_LOCKED;
    if (fault("removed-at-login"))
        return CKR_DEVICE_REMOVED;
    if (fault("protected-path")) {
        // A keypad reader: a PIN sent by the program is not how it works.
        const char *typed = std::getenv("QUVERA_TOKEN_READER_PIN");
        if (pin || !typed)
            return CKR_ARGUMENTS_BAD;
        return softhsm->C_Login(session, user,
                                reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char *>(typed)),
                                CK_ULONG(std::strlen(typed)));
    }
    return softhsm->C_Login(session, user, pin, length);
}

CK_RV signInit(CK_SESSION_HANDLE session, CK_MECHANISM_PTR mechanism, CK_OBJECT_HANDLE key)
{
    if (fault("removed-at-signing"))
        return CKR_DEVICE_REMOVED;
    return softhsm->C_SignInit(session, mechanism, key);
}

CK_RV sign(CK_SESSION_HANDLE session, CK_BYTE_PTR data, CK_ULONG length, CK_BYTE_PTR signature,
           CK_ULONG_PTR signatureLength)
{
    if (fault("removed-at-signing"))
        return CKR_DEVICE_REMOVED;
    if (signature)
        slowDown();
    return softhsm->C_Sign(session, data, length, signature, signatureLength);
}

} // namespace

extern "C" __attribute__((visibility("default"))) CK_RV
C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list)
{
    if (!list)
        return CKR_ARGUMENTS_BAD;
    if (!softhsm) {
        void *library = dlopen(QUVERA_SOFTHSM_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return CKR_GENERAL_ERROR;
        auto *get = reinterpret_cast<CK_C_GetFunctionList>(dlsym(library, "C_GetFunctionList"));
        if (!get || get(&softhsm) != CKR_OK)
            return CKR_GENERAL_ERROR;
        faulty = *softhsm;
        faulty.C_GetFunctionList = C_GetFunctionList;
        faulty.C_GetTokenInfo = getTokenInfo;
        faulty.C_Login = login;
        faulty.C_SignInit = signInit;
        faulty.C_Sign = sign;
    }
    *list = &faulty;
    return CKR_OK;
}
