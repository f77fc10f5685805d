#pragma once
// Certificates for a promotion server on the loopback address: a fresh authority of its own
// and a server certificate it signs for 127.0.0.1 and localhost. The game trusts the server
// by being given the authority's PEM as its "ca_file"; nothing here is ever trusted by the
// machine itself. Keys are P-256 and made anew each time.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace plum::promo {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct LoopbackCertificates {
    std::unique_ptr<X509, X509Free> authority;
    std::unique_ptr<X509, X509Free> server;
    std::unique_ptr<EVP_PKEY, KeyFree> serverKey;

    // The authority as PEM text, to write where a client reads trusted authorities.
    std::string authorityPem() const;
};

// Throws std::runtime_error when the crypto library refuses a step.
LoopbackCertificates makeLoopbackCertificates(int validDays = 30);

}  // namespace plum::promo
