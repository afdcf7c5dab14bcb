// Opening a pipelined libpq connection for the store: the schema's search path set, pipeline mode
// entered. A failure closes the connection and throws a StoreError naming `role` and the reason.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "server/store/sql_session.h"

namespace dh::server {

struct PostgresConnectOptions {
    std::string applicationName;  // empty: the URL's, else libpq's default
    std::string connectTimeout;   // seconds; empty: the URL's, else none
    bool nonblocking = false;
};

inline PGconn* openPipelinedConnection(const std::string& url, const std::string& schema, const std::string& role,
                                       const PostgresConnectOptions& options = {}) {
    // Ours before the URL, whose own settings win.
    std::vector<const char*> keywords, values;
    if (!options.applicationName.empty()) {
        keywords.push_back("application_name");
        values.push_back(options.applicationName.c_str());
    }
    if (!options.connectTimeout.empty()) {
        keywords.push_back("connect_timeout");
        values.push_back(options.connectTimeout.c_str());
    }
    keywords.push_back("dbname");
    values.push_back(url.c_str());
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    const auto failed = [conn, &role](const std::string& what) {
        const std::string message = what + ": " + PQerrorMessage(conn);
        PQfinish(conn);
        return StoreError("postgresql " + role + " " + message);
    };
    if (PQstatus(conn) != CONNECTION_OK) throw failed("connect");
    if (!schema.empty()) {
        // The name is checked by the store; identifiers cannot be statement parameters.
        PGresult* set = PQexec(conn, ("SET search_path TO \"" + schema + "\"").c_str());
        const bool ok = PQresultStatus(set) == PGRES_COMMAND_OK;
        PQclear(set);
        if (!ok) throw failed("search path");
    }
    if ((options.nonblocking && PQsetnonblocking(conn, 1) != 0) || PQenterPipelineMode(conn) != 1)
        throw failed("pipeline mode");
    return conn;
}

}  // namespace dh::server
