#pragma once

#include <QByteArray>

// Ed25519 signatures (OpenSSL 3). Keys are the raw 32-byte forms, signatures 64 bytes.
namespace Ed25519Signature {

// Whether the signature was made over exactly these bytes with the private key of publicKey.
// A malformed key or signature verifies nothing.
bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);
bool verify(const QByteArray& publicKey, const uchar* message, qsizetype length, const QByteArray& signature);

// For tests and the release tooling: a new key pair {private, public} and a signature.
struct KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
};
KeyPair generate();
QByteArray sign(const QByteArray& privateKey, const QByteArray& message);

} // namespace Ed25519Signature
