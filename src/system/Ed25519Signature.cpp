#include "Ed25519Signature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextDeleter>;

constexpr qsizetype keyLength = 32;
constexpr qsizetype signatureLength = 64;

} // namespace

namespace Ed25519Signature {

bool verify(const QByteArray& publicKey, const uchar* message, qsizetype length,
            const QByteArray& signature) {
    if (publicKey.size() != keyLength || signature.size() != signatureLength || length < 0) {
        return false;
    }
    const Pkey key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(publicKey.constData()), keyLength));
    const MdContext context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    static const uchar empty = 0;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const uchar*>(signature.constData()),
                            signatureLength, length ? message : &empty, size_t(length)) == 1;
}

bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature) {
    return verify(publicKey, reinterpret_cast<const uchar*>(message.constData()), message.size(), signature);
}

KeyPair generate() {
    EVP_PKEY* raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    const Pkey key(raw);
    KeyPair pair;
    if (!key) {
        return pair;
    }
    size_t length = keyLength;
    pair.privateKey.resize(keyLength);
    pair.publicKey.resize(keyLength);
    EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<uchar*>(pair.privateKey.data()), &length);
    length = keyLength;
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<uchar*>(pair.publicKey.data()), &length);
    return pair;
}

QByteArray sign(const QByteArray& privateKey, const QByteArray& message) {
    const Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const uchar*>(privateKey.constData()),
                                                size_t(privateKey.size())));
    const MdContext context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return {};
    }
    QByteArray signature(signatureLength, Qt::Uninitialized);
    size_t length = signatureLength;
    if (EVP_DigestSign(context.get(), reinterpret_cast<uchar*>(signature.data()), &length,
                       reinterpret_cast<const uchar*>(message.constData()), size_t(message.size())) != 1) {
        return {};
    }
    return signature;
}

} // namespace Ed25519Signature
