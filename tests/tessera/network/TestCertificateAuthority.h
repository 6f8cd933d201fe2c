#pragma once

#include <openssl/ssl.h>

#include <string>

namespace network_testing {

// A certificate authority made at test time: its certificate is written to a
// PEM file for the client to trust, and it signs server certificates.
class TestCertificateAuthority {
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& caFile() const { return _caFile; }

    // A TLS server context whose certificate, signed by this authority, names
    // the given subject alternative name ("IP:127.0.0.1", "DNS:...").
    // The caller frees it with SSL_CTX_free.
    SSL_CTX* makeServerContext(const std::string& subjectAltName);

private:
    EVP_PKEY* _key;
    X509* _certificate;
    std::string _caFile;
};

}  // namespace network_testing
