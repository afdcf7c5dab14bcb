/*
 * Builds a P-256 key and a certificate signed with that same key, then writes the certificate, but
 * not the key, to a PEM file. A server takes both through the accessors, while a client can trust
 * the file. The object owns the key and the certificate and frees them in its destructor.
 */
#include "services/support/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace dh::test {
namespace {

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

}  // namespace

TestCertificate::TestCertificate(const std::string& subjectAltName, const std::filesystem::path& pemFile)
    : pemFile_(pemFile) {
    key_ = EVP_EC_gen("P-256");
    require(key_, "key");
    cert_ = X509_new();
    require(cert_, "certificate");
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from an hour ago until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("deadheat test"), -1,
                               -1, 0);
    // Issuer equals subject, as self-signing requires.
    X509_set_issuer_name(cert_, name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        require(ext, "extension");
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes after the fields and extensions are set, because the signature covers them.
    require(X509_sign(cert_, key_, EVP_sha256()) > 0, "signature");

    FILE* out = std::fopen(pemFile.c_str(), "w");
    require(out, "PEM file");
    bool written = PEM_write_X509(out, cert_) == 1;
    // fclose comes first so that the file is closed even after a failed write; it also reports
    // errors from flushing.
    require(std::fclose(out) == 0 && written, "PEM write");
}

TestCertificate::~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

}  // namespace dh::test
