// cpp-httplib with its TLS support, the same in every file that includes it (the Debian library is built so).
#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
