/*
 * Builds a throwaway certificate authority for TLS tests with OpenSSL. The constructor makes a
 * P-256 key and a self-signed CA certificate, and writes that certificate as PEM into a fresh
 * temporary file. makeServerContext issues a server certificate signed by the CA key and loads it,
 * with its own key, into a new server SSL_CTX. makeCertificate does the certificate work for both,
 * and check turns each failed step it guards into a std::runtime_error. The destructor deletes the
 * file and frees the CA key and certificate.
 */
#include "TestCertificateAuthority.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace network_testing {

namespace {

constexpr long kOneHour = 60 * 60;
constexpr long kOneDay = 24 * kOneHour;

using Extensions = std::vector<std::pair<int, std::string>>;

// A failed step throws with its name, e.g. "test certificate: signing failed", so a test stops at
// that step rather than later in a handshake.
void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what + " failed");
    }
}

EVP_PKEY* makeKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key generation");
    return key;
}

// Self-signed when no issuer is given.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                      const Extensions& extensions) {
    // Shared by every certificate the process makes, so each gets its own serial: 1 for the first,
    // 2 for the next, and so on.
    static long serial = 1;
    X509* certificate = X509_new();
    check(certificate != nullptr, "X509_new");
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Backdated an hour, so a certificate checked right after creation is already valid even by a
    // clock slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kOneHour);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kOneDay);
    // The key must be set before the extensions are built, because a subject key identifier of
    // "hash" is computed from it.
    X509_set_pubkey(certificate, key);

    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : subject);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // An authority key identifier of "keyid" is read from the issuer set here, which is why the CA
    // carries a subject key identifier.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        check(extension != nullptr, "certificate extension");
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last, since any later change to the certificate would void the signature.
    check(X509_sign(certificate, issuerKey, EVP_sha256()) > 0, "signing");
    return certificate;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority()
    : _key(makeKey()),
      _certificate(makeCertificate(_key, "tessera test authority", nullptr, _key,
                                   {{NID_basic_constraints, "critical,CA:TRUE"},
                                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                    {NID_subject_key_identifier, "hash"}})) {
    // mkstemp rewrites the six trailing X characters in place, so _caFile ends up holding the name
    // of the file it created.
    _caFile = testing::TempDir() + "tessera-test-ca-XXXXXX";
    int fd = mkstemp(_caFile.data());
    check(fd >= 0, "creating the CA file");
    FILE* file = fdopen(fd, "w");
    check(file != nullptr && PEM_write_X509(file, _certificate) == 1, "writing the CA file");
    fclose(file);
}

TestCertificateAuthority::~TestCertificateAuthority() {
    unlink(_caFile.c_str());
    X509_free(_certificate);
    EVP_PKEY_free(_key);
}

SSL_CTX* TestCertificateAuthority::makeServerContext(const std::string& subjectAltName) {
    EVP_PKEY* key = makeKey();
    X509* certificate = makeCertificate(key, "tessera test server", _certificate, _key,
                                        {{NID_basic_constraints, "CA:FALSE"},
                                         {NID_subject_alt_name, subjectAltName},
                                         {NID_ext_key_usage, "serverAuth"},
                                         {NID_subject_key_identifier, "hash"},
                                         {NID_authority_key_identifier, "keyid"}});
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    check(context != nullptr, "SSL_CTX_new");
    // The context keeps its own references to the certificate and key, so releasing the local ones
    // below leaves it usable.
    check(SSL_CTX_use_certificate(context, certificate) == 1, "installing the server certificate");
    check(SSL_CTX_use_PrivateKey(context, key) == 1, "installing the server key");
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

}  // namespace network_testing
