/*
 * Builds a BackendSettings from JSON text, starting from the struct's own defaults and overwriting
 * a field when its key is present. loadBackendSettings reads the file and hands its text to
 * parseBackendSettings, which wraps the root object in a Reader and lets readAll walk the keys.
 * Nested objects get a Reader of their own, whose longer prefix makes an error name the whole path
 * to the key. The first bad value ends the walk, and the caller gets that failure instead of
 * half-filled settings. Keys that readAll does not ask for are passed over without an error.
 */
#include "backend/server/BackendSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace backend {

namespace {

using nlohmann::json;

// Reads optional keys of one JSON object into settings, checking each one's type.
class Reader {
 public:
  // Keeps a reference to the object, so the parsed root must outlive this Reader and every section
  // made from it.
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

  template <class T>
  Outcome<void> number(const char* key, T& out, double low, double high) {
    // An absent key leaves `out` as it was, which is how the defaults survive. The test also has
    // to come first because operator[] on a const object may not be asked for a missing key.
    if (!object_.contains(key)) return {};
    const json& v = object_[key];
    // Both bounds are inclusive and are compared as double before the conversion to T, so a port
    // of -1 or 70000 is refused here and never reaches the narrower type.
    if (!v.is_number() || v.get<double>() < low || v.get<double>() > high)
      return bad(key, "must be a number from " + trim(low) + " to " + trim(high));
    out = v.get<T>();
    return {};
  }
  Outcome<void> text(const char* key, std::string& out) {
    if (!object_.contains(key)) return {};
    if (!object_[key].is_string()) return bad(key, "must be a string");
    out = object_[key].get<std::string>();
    return {};
  }
  // Has three results: a failure for a value that is not an object, an empty optional for an
  // absent key, and otherwise a Reader. Callers therefore test twice, first the Outcome and then
  // the optional inside it.
  Outcome<std::optional<Reader>> section(const char* key) {
    if (!object_.contains(key)) return std::optional<Reader>();
    if (!object_[key].is_object()) return bad(key, "must be an object");
    return std::optional<Reader>(Reader(object_[key], where_ + key + "."));
  }

 private:
  // Stream formatting leaves out the zeros std::to_string would add: 65535.0 reads "65535". It
  // keeps six significant digits, so a bound of 67108864 reads "6.71089e+07".
  static std::string trim(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  Failure bad(const char* key, const std::string& why) const {
    return {Failure::Kind::Invalid, where_ + key + " " + why};
  }
  const json& object_;
  std::string where_;
};

// Leaves the enclosing function with the failure when a read fails, so it fits only in functions
// that return an Outcome.
#define SALVO_READ(expr) \
  if (auto done = (expr); !done) return done.failure()

Outcome<void> readAll(Reader& in, BackendSettings& s) {
  SALVO_READ(in.text("bind", s.bind));
  SALVO_READ(in.number("port", s.port, 0, 65535));
  SALVO_READ(in.text("database", s.database));
  SALVO_READ(in.text("ranks", s.ranks));
  SALVO_READ(in.text("api_key", s.credentials.apiKey));
  SALVO_READ(in.text("secret_key", s.credentials.secretKey));
  SALVO_READ(in.number("clock_skew_seconds", s.clockSkewSeconds, 1, 86400));
  SALVO_READ(in.number("session_lifetime_seconds", s.sessionLifetimeSeconds, 1, 10.0 * 366 * 24 * 3600));
  SALVO_READ(in.number("threads", s.threads, 1, 256));
  SALVO_READ(in.text("version_file", s.versionFile));
  SALVO_READ(in.text("today", s.today));
  SALVO_READ(in.text("log_level", s.logLevel));
  auto doc = in.section("version_document");
  if (!doc) return doc.failure();
  if (doc.value()) {
    Reader& d = *doc.value();
    SALVO_READ(d.text("id", s.versionDocument.id));
    SALVO_READ(d.text("Version", s.versionDocument.version));
    SALVO_READ(d.text("androidGameUrl", s.versionDocument.gameUrl));
    SALVO_READ(d.text("imgUrl", s.versionDocument.imageUrl));
  }
  auto limits = in.section("limits");
  if (!limits) return limits.failure();
  if (limits.value()) {
    Reader& l = *limits.value();
    SALVO_READ(l.number("body_bytes", s.limits.bodyBytes, 1024, 64.0 * 1024 * 1024));
    SALVO_READ(l.number("document_bytes", s.limits.documentBytes, 64, 16.0 * 1024 * 1024));
    SALVO_READ(l.number("slot_bytes", s.limits.slotBytes, 64, 64.0 * 1024 * 1024));
    SALVO_READ(l.number("name_chars", s.limits.nameChars, 8, 1024));
    SALVO_READ(l.number("analytics_events", s.limits.analyticsEvents, 1, 100000));
    SALVO_READ(l.number("top_n", s.limits.topN, 1, 10000));
  }
  auto rate = in.section("rate_limit");
  if (!rate) return rate.failure();
  if (rate.value()) {
    SALVO_READ(rate.value()->number("requests_per_second", s.rateLimit.perSecond, 0, 1e9));
    SALVO_READ(rate.value()->number("burst", s.rateLimit.burst, 0, 1e9));
  }
  auto hash = in.section("password_hash");
  if (!hash) return hash.failure();
  if (hash.value()) {
    SALVO_READ(hash.value()->number("ops_limit", s.passwordHash.opsLimit, 1, 1e6));
    SALVO_READ(hash.value()->number("mem_limit", s.passwordHash.memLimit, 8192, 4.0 * 1024 * 1024 * 1024));
  }
  return {};
}

#undef SALVO_READ

}  // namespace

Outcome<BackendSettings> parseBackendSettings(std::string_view text, std::string_view source) {
  // The last argument turns exceptions off: a syntax error gives a discarded value, which the next
  // test reports.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object())
    return Failure{Failure::Kind::Invalid, std::string(source) + ": not a JSON object"};
  BackendSettings settings;
  Reader reader(root, std::string(source) + ": ");
  if (auto done = readAll(reader, settings); !done) return done.failure();
  return settings;
}

Outcome<BackendSettings> loadBackendSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failure{Failure::Kind::Invalid, "cannot read " + file.string()};
  std::stringstream text;
  text << in.rdbuf();
  return parseBackendSettings(text.str(), file.string());
}

}  // namespace backend
