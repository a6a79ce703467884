#include "net/UpdateSignature.h"

#include <sodium.h>

namespace vorlik::net::signing {
namespace {

bool ready() {
    static const bool initialised = sodium_init() >= 0; // thread-safe, and safe to call again
    return initialised;
}

// The decoded bytes of a base64 text of exactly `size` bytes, or nothing.
std::optional<QByteArray> decodeExactly(QByteArrayView base64, qsizetype size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<KeyPair> makeKeyPair() {
    if (!ready())
        return std::nullopt;
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    KeyPair pair{publicKey.toBase64(), secretKey.toBase64()};
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    return pair;
}

std::optional<QByteArray> sign(QByteArrayView bytes, QByteArrayView secretKeyBase64) {
    if (!ready())
        return std::nullopt;
    std::optional<QByteArray> secretKey = decodeExactly(secretKeyBase64, crypto_sign_SECRETKEYBYTES);
    if (!secretKey)
        return std::nullopt;
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), size_t(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secretKey->constData()));
    sodium_memzero(secretKey->data(), size_t(secretKey->size()));
    return signature.toBase64();
}

bool verify(QByteArrayView bytes, QByteArrayView signatureBase64, QByteArrayView publicKeyBase64) {
    if (!ready())
        return false;
    const std::optional<QByteArray> publicKey = decodeExactly(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    const std::optional<QByteArray> signature = decodeExactly(signatureBase64, crypto_sign_BYTES);
    if (!publicKey || !signature)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->constData()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), size_t(bytes.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey->constData())) == 0;
}

bool isPublicKey(QByteArrayView publicKeyBase64) {
    return decodeExactly(publicKeyBase64, crypto_sign_PUBLICKEYBYTES).has_value();
}

} // namespace vorlik::net::signing
