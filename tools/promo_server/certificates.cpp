/*
 * Builds a two-level certificate chain in memory: a self-signed authority and a server certificate
 * signed with the authority's key. makeCertificate() fills in the fields both share,
 * addExtension() adds what sets them apart, and signing comes last because the signature covers
 * all of it. A refused step that goes through require() ends in an exception, and the smart
 * pointers release what was built so far.
 */
#include "certificates.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace plum::promo {

namespace {

void require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("certificate: ") + step + " failed");
}

std::unique_ptr<EVP_PKEY, KeyFree> makeKey() {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key generation");
    return key;
}

// Issuer and subject go into the context because some values are computed from them: "hash" reads
// the subject's public key, "keyid" the issuer's key identifier. There is no configuration
// database, so a value must be complete in itself.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "extension");
    // Position -1 appends. The certificate takes its own copy, so the extension is still ours to
    // free.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// The result has neither issuer nor signature yet; the caller sets the issuer, adds extensions and
// then signs. Serials must differ between certificates of the same issuer.
std::unique_ptr<X509, X509Free> makeCertificate(const char* commonName, EVP_PKEY* key, long serial,
                                                int validDays) {
    std::unique_ptr<X509, X509Free> certificate(X509_new());
    require(certificate != nullptr, "certificate allocation");
    X509* c = certificate.get();
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -60);  // a minute of slack for clock steps
    // The offset is in seconds from now: 30 days give 2592000. The leading long keeps the product
    // out of int arithmetic.
    X509_gmtime_adj(X509_getm_notAfter(c), 60L * 60 * 24 * validDays);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Plum Parade development"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return certificate;
}

}  // namespace

std::string LoopbackCertificates::authorityPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    require(bio && PEM_write_bio_X509(bio.get(), authority.get()) == 1, "PEM writing");
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied into the string before the BIO
    // is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

LoopbackCertificates makeLoopbackCertificates(int validDays) {
    LoopbackCertificates made;
    // The authority's private key lives only in this function; once it returns, no further
    // certificate can be signed under this authority.
    const auto authorityKey = makeKey();
    made.authority =
        makeCertificate("Plum Parade development authority", authorityKey.get(), 1, validDays);
    X509* ca = made.authority.get();
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    // The path length of 0 lets the authority sign end certificates but no authorities below it.
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, and 0 on failure.
    require(X509_sign(ca, authorityKey.get(), EVP_sha256()) > 0, "authority signing");

    made.serverKey = makeKey();
    made.server = makeCertificate("127.0.0.1", made.serverKey.get(), 2, validDays);
    X509* leaf = made.server.get();
    X509_set_issuer_name(leaf, X509_get_subject_name(ca));
    addExtension(leaf, ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(leaf, ca, NID_key_usage, "critical,digitalSignature");
    addExtension(leaf, ca, NID_ext_key_usage, "serverAuth");
    // Clients match the address they connect to against these names, so both ways of writing the
    // loopback host are listed.
    addExtension(leaf, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(leaf, ca, NID_subject_key_identifier, "hash");
    // Copies the authority's subject key identifier, which must therefore have been added to ca
    // before this point.
    addExtension(leaf, ca, NID_authority_key_identifier, "keyid:always");
    require(X509_sign(leaf, authorityKey.get(), EVP_sha256()) > 0, "server signing");
    return made;
}

}  // namespace plum::promo
