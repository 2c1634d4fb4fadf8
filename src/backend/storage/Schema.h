/*
 * Builds one SQL script that creates the tables and their indexes, for a store to run when it
 * opens. Since the statements say IF NOT EXISTS, running it on a filled database leaves the rows
 * alone, but a column added here does not reach a table that already exists.
 */
#pragma once
// The tables, the same in SQLite and PostgreSQL. Slot bytes are kept as the Base64 text the
// game sent, so both stores hold them the same way.
#include <string>

namespace backend {

inline std::string schemaSql() {
  // The column order of `scores_by_user` matches the search for a user's best entry: within one
  // board and user the highest value comes first, then the lowest seq, so the first index row is
  // the answer.
  return "CREATE TABLE IF NOT EXISTS users (name TEXT PRIMARY KEY, email TEXT NOT NULL, password_hash TEXT NOT NULL,"
         " created_at BIGINT NOT NULL);"
         "CREATE TABLE IF NOT EXISTS sessions (id_hash TEXT PRIMARY KEY, user_name TEXT NOT NULL, created_at BIGINT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS sessions_by_age ON sessions (created_at);"
         "CREATE TABLE IF NOT EXISTS documents (id TEXT PRIMARY KEY, db TEXT NOT NULL, collection TEXT NOT NULL,"
         " owner TEXT NOT NULL, json TEXT NOT NULL, created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS documents_by_owner ON documents (db, collection, owner, created_at);"
         "CREATE TABLE IF NOT EXISTS scores (id TEXT PRIMARY KEY, board TEXT NOT NULL, user_name TEXT NOT NULL,"
         " value BIGINT NOT NULL, seq BIGINT NOT NULL, created_at BIGINT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS scores_by_user ON scores (board, user_name, value DESC, seq);"
         "CREATE TABLE IF NOT EXISTS slots (account TEXT NOT NULL, slot TEXT NOT NULL, description TEXT NOT NULL,"
         " played_ms BIGINT NOT NULL, modified_at BIGINT NOT NULL, version BIGINT NOT NULL, data TEXT NOT NULL"
         ", PRIMARY KEY (account, slot));"
         "CREATE TABLE IF NOT EXISTS analytics (account TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL,"
         " time BIGINT NOT NULL);";
}

}  // namespace backend
