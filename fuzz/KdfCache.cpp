// Linked into the fuzz targets only. The engine derives the page key from the
// password and the file's salt with 64000 rounds of PBKDF2-HMAC-SHA1, about
// 50 ms, on every opening. This definition stands in front of the crypto
// library's (the executable's symbol wins) and remembers each result: the
// key is a pure function of password, salt, rounds and length, so the engine
// gets the very bytes the rounds give, and the program's settings and code are
// untouched. An input that changes the salt still pays the full derivation.
// QUVERA_FUZZ_KDF_CACHE=0 turns the memory off, to compare.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <openssl/evp.h>
#include <string>

namespace {

using Derive = int (*)(const char *, int, const unsigned char *, int, int, int, unsigned char *);

Derive realDerive()
{
    static const Derive real =
        reinterpret_cast<Derive>(::dlsym(RTLD_NEXT, "PKCS5_PBKDF2_HMAC_SHA1"));
    if (real == nullptr)
        std::abort();
    return real;
}

bool remembering()
{
    static const bool on = [] {
        const char *setting = std::getenv("QUVERA_FUZZ_KDF_CACHE");
        return setting == nullptr || std::strcmp(setting, "0") != 0;
    }();
    return on;
}

} // namespace

extern "C" int PKCS5_PBKDF2_HMAC_SHA1(const char *pass, int passlen, const unsigned char *salt,
                                      int saltlen, int iter, int keylen, unsigned char *out)
{
    if (!remembering() || pass == nullptr || salt == nullptr || saltlen < 0 || keylen <= 0)
        return realDerive()(pass, passlen, salt, saltlen, iter, keylen, out);

    const size_t passwordLength = passlen < 0 ? std::strlen(pass) : static_cast<size_t>(passlen);
    std::string question(pass, passwordLength);
    question += '\0';
    question.append(reinterpret_cast<const char *>(salt), static_cast<size_t>(saltlen));
    question += '\0' + std::to_string(iter) + '/' + std::to_string(keylen);

    static std::map<std::string, std::string> answers;
    if (const auto found = answers.find(question); found != answers.end()) {
        std::memcpy(out, found->second.data(), found->second.size());
        return 1;
    }
    const int ok = realDerive()(pass, passlen, salt, saltlen, iter, keylen, out);
    if (ok == 1) {
        if (answers.size() >= 4096)
            answers.clear();
        answers.emplace(std::move(question), std::string(reinterpret_cast<const char *>(out),
                                                         static_cast<size_t>(keylen)));
    }
    return ok;
}
