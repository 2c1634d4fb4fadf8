/*
 * Gives each device one online backend: the one that was set, or else an adapter over the backend
 * client library made on first use. The adapter forwards each request with its handler wrapped, so
 * that replies are converted to the interface's own type before the caller sees them. The caller
 * drives it through poll(). A separate helper makes random secrets for new accounts.
 */
#include "platform/online/OnlineBackend.h"

#include <random>

#include "backend/client/BackendClient.h"

namespace platform {
namespace {

// Filled by position, so the order must match that of OnlineReply's fields.
OnlineReply toOnline(const backend::Reply& r) { return {r.ok, r.status, r.error, r.body, r.text}; }

// The wrapper itself is never empty, so the client always gets something to call; the check for a
// caller that passed no handler is made when the reply comes.
backend::ReplyHandler wrap(OnlineHandler done) {
  return [done = std::move(done)](const backend::Reply& r) {
    if (done) done(toOnline(r));
  };
}

// salvo-backend through its client library.
class ClientBackend final : public OnlineBackend {
 public:
  explicit ClientBackend(backend::ClientOptions options) : client_(std::move(options)) {}

  void createUser(const std::string& name, const std::string& password, const std::string& email,
                  OnlineHandler done) override {
    client_.createUser(name, password, email, wrap(std::move(done)));
  }
  void authenticate(const std::string& name, const std::string& password, OnlineHandler done) override {
    client_.authenticate(name, password, wrap(std::move(done)));
  }
  void setUser(const std::string& name) override {
    // A session belongs to one user: naming another drops it.
    if (name != client_.user()) client_.setSession("");
    // Must follow the comparison above, which needs the previous name. Naming the same user again
    // keeps the session.
    client_.setUser(name);
  }
  void insertDocument(const std::string& database, const std::string& collection, const std::string& json,
                      OnlineHandler done) override {
    client_.insertDocument(database, collection, json, wrap(std::move(done)));
  }
  void updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                      const std::string& json, OnlineHandler done) override {
    client_.updateDocument(database, collection, id, json, wrap(std::move(done)));
  }
  void versionDocument(OnlineHandler done) override { client_.versionDocument(wrap(std::move(done))); }
  void versionFile(OnlineHandler done) override { client_.versionFile(wrap(std::move(done))); }
  void saveScore(const std::string& board, const std::string& userName, std::int64_t value,
                 OnlineHandler done) override {
    client_.saveScore(board, userName, value, wrap(std::move(done)));
  }
  void editScore(const std::string& scoreId, std::int64_t value, OnlineHandler done) override {
    client_.editScore(scoreId, value, wrap(std::move(done)));
  }
  void topRankers(const std::string& board, int n, const std::string& database, const std::string& collection,
                  OnlineHandler done) override {
    client_.topRankers(board, n, database, collection, wrap(std::move(done)));
  }
  void userRanking(const std::string& board, const std::string& userName, OnlineHandler done) override {
    client_.userRanking(board, userName, wrap(std::move(done)));
  }
  int poll() override { return client_.poll(); }
  int inFlight() const override { return client_.inFlight(); }

 private:
  backend::BackendClient client_;
};

struct BackendSlot {
  std::unique_ptr<OnlineBackend> backend;
};

}  // namespace

// The reference holds until setOnlineBackend replaces the backend, so ask again rather than keep
// it.
OnlineBackend& onlineBackend(engine::Device& device) {
  auto& slot = device.local<BackendSlot>();
  if (!slot.backend) slot.backend = std::make_unique<ClientBackend>(device.local<backend::ClientOptions>());
  return *slot.backend;
}

void setOnlineBackend(engine::Device& device, std::unique_ptr<OnlineBackend> backend) {
  // Destroys the earlier backend. Setting null makes the next onlineBackend() build the default.
  device.local<BackendSlot>().backend = std::move(backend);
}

std::string newAccountSecret() {
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  // Each digit takes the low four bits of a random number, so 32 digits carry 128 bits. The mask
  // keeps the index within 0 to 15: 0x2b gives 11, which is 'b'.
  for (int i = 0; i < 32; ++i) secret += kHex[source() & 15u];
  return secret;
}

}  // namespace platform
