#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Ed25519 signatures of the update file (libsodium). The template server publishes the signature
// beside the file; the program checks it against a public key fixed at build time, so that only a
// file signed with the maker's secret key is ever started, whatever the plain-http channel carries.
// Keys and signatures travel as base64 text.
namespace vorlik::net::signing {

struct KeyPair {
    QByteArray publicKey; // base64
    QByteArray secretKey; // base64; keep it away from the server
};

// A fresh key pair; nothing when the library cannot start.
std::optional<KeyPair> makeKeyPair();

// The base64 signature of `bytes`; nothing when the secret key is malformed.
std::optional<QByteArray> sign(QByteArrayView bytes, QByteArrayView secretKeyBase64);

// True only when `signatureBase64` is a well-formed signature of exactly `bytes` by the holder of
// `publicKeyBase64`. Blanks and line ends around either text are ignored.
bool verify(QByteArrayView bytes, QByteArrayView signatureBase64, QByteArrayView publicKeyBase64);

// Whether `publicKeyBase64` is a usable public key.
bool isPublicKey(QByteArrayView publicKeyBase64);

} // namespace vorlik::net::signing
