// A self-signed certificate and its key, made when the test runs, as PEM files for a TLS server and its client.
#pragma once

#include <string>

namespace dh::server::testing {

struct TestCertificate {
    std::string certFile;  // also the client's CA file: the certificate signs itself
    std::string keyFile;
};

// For 127.0.0.1, valid from an hour ago for a day. Throws std::runtime_error when OpenSSL refuses a step.
TestCertificate makeTestCertificate(const std::string& folder);

}  // namespace dh::server::testing
