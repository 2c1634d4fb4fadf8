#pragma once
// One fixture for every backend test, run once against each store: SQLite in a file and a
// PostgreSQL cluster started for the suite. PostgreSQL cases skip, saying why, when the
// server's programs are not installed.

#include <memory>
#include <string>

#include "BackendHarness.h"

namespace backend::testing {

enum class Store { Sqlite, Postgres };

inline std::string storeName(const ::testing::TestParamInfo<Store>& info) {
  return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

// The cluster lives for the whole test program and is stopped at its end.
inline PostgresCluster* sharedPostgres() {
  static std::unique_ptr<PostgresCluster> cluster = [] {
    return postgresBinaries().empty() ? nullptr : std::make_unique<PostgresCluster>();
  }();
  return cluster && cluster->ready() ? cluster.get() : nullptr;
}

class BackendTest : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    if (GetParam() == Store::Postgres) {
      PostgresCluster* pg = sharedPostgres();
      if (pg == nullptr)
        GTEST_SKIP() << "PostgreSQL cases need Debian's postgresql-15 (initdb, pg_ctl); scripts/bootstrap installs it";
      database_ = pg->newDatabase();
    } else {
      database_ = "sqlite:" + (dir_.path() / "backend.db").string();
    }
  }

  // Starts salvo-backend with the test settings and `changes` merged over them.
  BackendProcess& startBackend(const nlohmann::json& changes = nlohmann::json::object()) {
    nlohmann::json settings = testSettings(database_);
    settings.merge_patch(changes);
    backend_ = std::make_unique<BackendProcess>(dir_.path(), settings);
    return *backend_;
  }

  std::unique_ptr<BackendClient> newClient(ClientOptions options = {}) {
    options.address = backend_->address();
    options.timeoutSeconds = 5.0;
    return std::make_unique<BackendClient>(std::move(options));
  }

  // A signed-in player with a display-name document, as the game makes one.
  std::unique_ptr<BackendClient> newPlayer(const std::string& user, const std::optional<std::string>& displayName) {
    auto client = newClient();
    Reply made = await(*client, [&](auto done) { client->createUser(user, "salvoPassword", user + "@salvo.test", done); });
    EXPECT_EQ(made.status, 201) << made.error;
    if (displayName) {
      std::string doc = "{\"displayName\":" + nlohmann::json(*displayName).dump() + ",}";
      Reply inserted = await(*client, [&](auto done) { client->insertDocument("USERDETAILS", "UserName", doc, done); });
      EXPECT_EQ(inserted.status, 201) << inserted.error;
    }
    return client;
  }

  Reply save(BackendClient& c, const std::string& board, std::int64_t value) {
    return await(c, [&](auto done) { c.saveScore(board, c.user(), value, done); });
  }
  Reply top(BackendClient& c, const std::string& board, int n = 10) {
    return await(c, [&](auto done) { c.topRankers(board, n, "USERDETAILS", "UserName", done); });
  }
  Reply rank(BackendClient& c, const std::string& board, const std::string& user) {
    return await(c, [&](auto done) { c.userRanking(board, user, done); });
  }

  // "user:value" for each entry of a top-N reply, in order.
  static std::vector<std::string> standings(const Reply& r) {
    std::vector<std::string> out;
    for (const auto& s : r.body["scores"])
      out.push_back(s["userName"].get<std::string>() + ":" + std::to_string(s["value"].get<std::int64_t>()));
    return out;
  }

  TempDir dir_;
  std::string database_;
  std::unique_ptr<BackendProcess> backend_;
};

}  // namespace backend::testing
