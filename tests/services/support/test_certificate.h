// A self-signed certificate made at run time, for TLS tests; its PEM lands in a file for clients.
#pragma once

#include <filesystem>
#include <string>

using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;

namespace dh::test {

class TestCertificate {
public:
    // `subjectAltName` in OpenSSL's form, e.g. "IP:127.0.0.1" or "DNS:other.example".
    TestCertificate(const std::string& subjectAltName, const std::filesystem::path& pemFile);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    const std::filesystem::path& pemFile() const { return pemFile_; }

private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    std::filesystem::path pemFile_;
};

}  // namespace dh::test
