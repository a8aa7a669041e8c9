/*
 * Makes a certificate authority and a server certificate signed by it, and writes both
 * certificates and the server's key to a folder as PEM. Both certificates go through the same
 * steps: fill in the common fields, set the issuer, add the extensions, sign. The authority comes
 * first, because the server certificate takes its issuer name and key identifier from it. Failures
 * are thrown as exceptions, and owning pointers then release the keys and certificates made so
 * far.
 */
#include <gallerion_standin/test_authority.h>

#include "file_writes.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace gallerion_standin {

namespace {

// The free function is a template argument, so the pointers carry no extra state. It must return
// void, which BIO_free_all does and BIO_free does not.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

[[noreturn]] void fail(const std::string& what) {
    std::string text = "test authority: " + what;
    // Reports the oldest queued OpenSSL error, if there is one; the queue is emptied afterwards so
    // that a later failure does not report a stale one.
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += " (";
        text += buffer;
        text += ")";
    }
    ERR_clear_error();
    throw std::runtime_error(text);
}

void check(int ok, const char* what) {
    // OpenSSL signals failure with 0 or a negative number. Success is not always 1: X509_sign()
    // returns the signature's size.
    if (ok <= 0) {
        fail(what);
    }
}

// A P-256 key: quick to make and to use.
Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key) {
        fail("cannot make a key");
    }
    return key;
}

void setRandomSerial(X509* certificate) {
    unsigned char bytes[16];
    check(RAND_bytes(bytes, sizeof bytes), "no random serial");
    // With the top bit clear, the number needs no leading zero byte in DER and stays within 16
    // bytes: a first byte of 0xff becomes 0x7f.
    bytes[0] &= 0x7f;  // positive
    std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>> number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    if (!number || !BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate))) {
        fail("cannot set a serial");
    }
}

// Reads from both certificates: "hash" needs the public key of `certificate`, and "keyid" the
// subject key identifier of `issuer`, so those must be set first.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) {
        fail(std::string("bad extension ") + value);
    }
    // The certificate gets its own copy, so this one is freed before check() can throw.
    const int ok = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    check(ok, "cannot add an extension");
}

// A certificate for `key` with the common name, valid from an hour ago for
// `days`, not yet signed.
Certificate newCertificate(EVP_PKEY* key, const char* commonName, long days) {
    Certificate certificate(X509_new());
    if (!certificate) {
        fail("out of memory");
    }
    // Versions count from 0, so 2 means X.509 v3, the one that allows extensions.
    check(X509_set_version(certificate.get(), 2), "cannot set the version");
    setRandomSerial(certificate.get());
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), days * 24 * 3600);
    check(X509_set_pubkey(certificate.get(), key), "cannot set the key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Suite test authority"),
                                     -1, -1, 0),
          "cannot name the certificate");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0),
          "cannot name the certificate");
    return certificate;
}

std::string pem(X509* certificate) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(bio ? PEM_write_bio_X509(bio.get(), certificate) : 0, "cannot write a certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // Copied out, as `data` belongs to the BIO and goes with it.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string pem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(bio ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) : 0,
          "cannot write a key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

AuthorityFiles authorityFilesIn(const std::string& folder) {
    return {folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
}

AuthorityFiles makeTestAuthority(const std::string& folder) {
    // The authority's own key never leaves this function.
    const Key caKey = newKey();
    const Certificate ca = newCertificate(caKey.get(), "Suite test authority", 3650);
    check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())), "cannot set the issuer");
    // With pathlen:0 the authority can sign server certificates but no further authorities below
    // it.
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the fields and extensions; a later change
    // would make it invalid.
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()), "cannot sign the authority");

    const Key serverKey = newKey();
    const Certificate server = newCertificate(serverKey.get(), "localhost", 825);
    check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())),
          "cannot set the issuer");
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Clients compare the address they connect to with these names, and an IP address needs an IP
    // entry of its own.
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()), "cannot sign the server certificate");

    // Nothing is written until both certificates are signed, so a failure before this point leaves
    // the folder as it was.
    makeFolders(folder);
    const AuthorityFiles files = authorityFilesIn(folder);
    writeFileWithMode(files.serverKey, pem(serverKey.get()), 0600);
    writeFileWithMode(files.serverCertificate, pem(server.get()), 0644);
    writeFileWithMode(files.caCertificate, pem(ca.get()), 0644);
    return files;
}

}  // namespace gallerion_standin
