/*
 * Makes a P-256 key and a certificate signed with that same key in memory, then writes both as PEM
 * files. Steps that go through require turn a failure into an exception, and the unique_ptr owners
 * then free the key and certificate on the way out. The folder must exist beforehand, because
 * nothing here creates it.
 */
#include "server/support/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace dh::server::testing {
namespace {

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void writePem(const std::string& path, const std::function<bool(FILE*)>& write) {
    FILE* out = std::fopen(path.c_str(), "w");
    require(out != nullptr, "open PEM file");
    const bool written = write(out);
    // fclose stands first so that the file is closed even when the write failed; an error while
    // flushing counts as a failure too.
    require(std::fclose(out) == 0 && written, "write PEM file");
}

}  // namespace

TestCertificate makeTestCertificate(const std::string& folder) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    require(key != nullptr, "key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    require(cert != nullptr, "certificate");
    // X.509 numbers its versions from zero: 2 means version 3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Both offsets are seconds from now, so the whole span is 25 hours: one behind and 24 ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        require(ext != nullptr, "extension");
        // X509_add_ext stores a copy, so the extension still has to be freed here.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's size, hence the test for a positive number.
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate files{folder + "/cert.pem", folder + "/key.pem"};
    writePem(files.certFile, [&](FILE* out) { return PEM_write_X509(out, cert.get()) == 1; });
    writePem(files.keyFile, [&](FILE* out) {
        return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    return files;
}

}  // namespace dh::server::testing
