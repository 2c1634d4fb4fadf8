/*
 * Carries out the prefs subcommands: it declares them to CLI11, whose callbacks fill a
 * PrefsRequest during parsing, and later runs that request against the preference store file. A
 * run loads the settings, finds the data directory, opens the store and, for secure requests,
 * wraps it in a SecureStore before it branches to get, set or a listing. Values go to the output
 * stream, notes and failures to the error stream, and the outcome comes back as an exit code.
 * Secure entries sit in the same file as plain ones, under a digest of their name, so listings
 * rebuild the likely names to show which entry is which.
 */
#include "PrefsCommand.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <variant>

#include "engine/prefs/PreferenceStore.h"
#include "game/services/SecureStore.h"
#include "game/services/StoredKeys.h"
#include "platform/DeviceId.h"
#include "platform/Settings.h"

namespace salvo {

namespace {

using Type = PrefsRequest::Type;
using game::SecureStore;
using game::keys::Store;

// Only get returns kNotSet, which lets a script tell an absent key from a command that failed.
constexpr int kDone = 0;
constexpr int kNotSet = 1;
constexpr int kFailed = 2;

std::string typeName(Type type) {
  switch (type) {
    case Type::Int: return "integer";
    case Type::Float: return "float";
    case Type::String: break;
  }
  return "string";
}

// A stored double is narrowed to float before it is printed, so the text shows the precision the
// game works with. The last line relies on text being the one alternative left; std::get would
// throw on another.
std::string valueText(const engine::PreferenceStore::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (const auto* number = std::get_if<double>(&value)) return SecureStore::FloatText(static_cast<float>(*number));
  return std::get<std::string>(value);
}

Type typeOf(const engine::PreferenceStore::Value& value) {
  if (std::holds_alternative<std::int64_t>(value)) return Type::Int;
  if (std::holds_alternative<double>(value)) return Type::Float;
  return Type::String;
}

// Picks the formatter from the type the catalogue entry holds: int and float use the secure
// store's own formatting, and what remains is converted to a string.
std::string defaultText(const game::keys::CatalogueEntry& entry) {
  return std::visit(
      [](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) return SecureStore::IntText(value);
        else if constexpr (std::is_same_v<T, float>) return SecureStore::FloatText(value);
        else return std::string(value);
      },
      entry.defaultValue);
}

// Names the game may have hidden behind a digest, so that a listing can say which is which.
std::map<std::string, std::string> knownSecureNames() {
  // Digests cannot be turned back into names, so the candidates are gathered here and hashed
  // forwards: the catalogue's secure entries, the button positions, and the period keys by year
  // and month.
  std::vector<std::string> names;
  for (const auto& entry : game::keys::kCatalogue) {
    if (entry.store == Store::Secure) names.emplace_back(entry.name);
  }
  for (const auto button : game::keys::kMovableButtons) {
    const auto keys = game::keys::buttonKeys(button);
    names.push_back(keys.x);
    names.push_back(keys.y);
  }
  // The system clock counts in UTC, so this is the UTC date. The loop below runs one year past it,
  // which covers a clock or time zone slightly ahead at the turn of the year. If today is in 2024,
  // it covers 2015 to 2025, giving 11 year keys and 132 month keys.
  const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  for (int year = 2015; year <= static_cast<int>(today.year()) + 1; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      const auto keys = game::keys::periodKeys(std::chrono::year(year) / std::chrono::month(month) / 1);
      // The year key is the same for all twelve months, so it is taken once, in January.
      if (month == 1) names.push_back(keys.year);
      names.push_back(keys.month);
    }
  }
  std::map<std::string, std::string> byDigest;
  for (auto& name : names) {
    // A name whose digest cannot be made is left out, and its entry is then listed under the raw
    // key. For two names with one digest, emplace keeps the first.
    if (auto digest = SecureStore::PlainKey(name)) byDigest.emplace(std::move(*digest), std::move(name));
  }
  return byDigest;
}

// Tests only the shape of an MD5 digest written as 32 upper-case hex digits. A plain key that
// happens to look like that passes too, and a lower-case digest does not.
bool looksSecure(const std::string& key) {
  return key.size() == 32 && key.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Carries one request through to its exit code. It keeps references to the request and both
// streams, so they must outlive it; runPrefsCommand uses it as a temporary within a single
// expression.
class Prefs {
 public:
  Prefs(const PrefsRequest& request, std::ostream& out, std::ostream& err) : request_(request), out_(out), err_(err) {}

  int run(const std::optional<std::filesystem::path>& configFile, const platform::Environment& env) {
    auto settings = platform::loadSettings(configFile, env);
    if (!settings) return fail(settings.error().message);
    auto directory = platform::dataDirectory(env);
    if (!directory) return fail(directory.error().message);
    // Only set writes: a read leaves the file exactly as it was, and works on a read-only one.
    const auto file = directory.value() / "prefs.db";
    auto store = request_.action == PrefsRequest::Action::Set ? engine::PreferenceStore::open(file, quiet_)
                                                              : engine::PreferenceStore::openReadOnly(file, quiet_);
    if (!store) return fail(store.error().message);

    // The device identifier is looked up only for secure requests, so a plain get, set or list
    // still works where no identifier can be had.
    std::optional<SecureStore> secure;
    if (request_.secure) {
      auto device = platform::deviceId(env);
      if (!device) return fail(device.error().message);
      secure.emplace(store.value(), std::move(device).value(), settings.value().secureStore, quiet_);
    }

    switch (request_.action) {
      case PrefsRequest::Action::Get: return get(store.value(), secure);
      case PrefsRequest::Action::Set: return set(store.value(), secure);
      case PrefsRequest::Action::List: return secure ? listSecure(store.value(), *secure) : list(store.value());
      // The command line requires a subcommand, so None arrives only from a request filled in some
      // other way.
      case PrefsRequest::Action::None: break;
    }
    return fail("say what to do: get, set or list");
  }

 private:
  // Returns the exit code so that callers can report and leave in one statement.
  int fail(const std::string& why) {
    err_ << "salvo prefs: " << why << "\n";
    return kFailed;
  }

  Store store() const { return request_.secure ? Store::Secure : Store::Plain; }

  // Looks the key up once, then handles three outcomes: absent, present in the secure store, or
  // present in the plain store. Only the last checks the type here; a secure entry is left to the
  // typed readers in getSecure.
  int get(const engine::PreferenceStore& store, const std::optional<SecureStore>& secure) {
    const std::string& key = request_.key;
    // Secure entries are filed under the digest of their name, plain ones under the name itself.
    // Messages and catalogue lookups go on using the readable name.
    const auto storedKey = secure ? SecureStore::PlainKey(key) : std::optional<std::string>(key);
    if (!storedKey) return fail("cannot find the secure entry: OpenSSL refused MD5");
    const auto found = store.find(*storedKey);
    if (!found) return fail(found.error().message);

    // The result has two layers: a failed read was handled above, while an empty value here means
    // the read worked and the key is absent.
    if (!found.value()) {
      // The default is printed in the catalogue's own type, whatever type flag was given, and
      // counts as success.
      if (const auto* entry = game::keys::findEntry(key, this->store())) {
        // Absent: the game reads the default its readers pass.
        out_ << defaultText(*entry) << "\n";
        return kDone;
      }
      err_ << "salvo prefs: \"" << key << "\" is not set";
      // Looks in the catalogue for the same name under the other store, to catch a forgotten or
      // needless --secure. It does not check whether that store holds a value.
      if (game::keys::findEntry(key, secure ? Store::Plain : Store::Secure)) {
        err_ << " (the game keeps it in the " << (secure ? "plain store: drop --secure" : "secure store: add --secure")
             << ")";
      }
      err_ << "\n";
      return kNotSet;
    }

    if (secure) return getSecure(*secure);
    const auto& value = *found.value();
    // The type must match exactly, with no conversion. As the request defaults to String, reading
    // a stored integer without --int ends here.
    if (typeOf(value) != request_.type) {
      return fail("\"" + key + "\" holds a " + typeName(typeOf(value)) + ", not a " + typeName(request_.type) +
                  " (the game reads its default)");
    }
    // The store holds 64-bit integers but the game reads 32-bit ones. A stored 3000000000 exceeds
    // 2147483647, so it is not printed as the value: a catalogued key yields its default with a
    // note, another key fails.
    if (const auto* wide = std::get_if<std::int64_t>(&value); wide && (*wide < INT32_MIN || *wide > INT32_MAX)) {
      // The game never writes it and reads its default instead: say that.
      const auto* entry = game::keys::findEntry(key, this->store());
      if (!entry) return fail("\"" + key + "\" holds " + std::to_string(*wide) + ", wider than an integer (the game reads its default)");
      err_ << "salvo prefs: note: \"" << key << "\" holds " << *wide << ", wider than an integer; the game reads its default\n";
      out_ << defaultText(*entry) << "\n";
      return kDone;
    }
    out_ << valueText(value) << "\n";
    return kDone;
  }

  int getSecure(const SecureStore& secure) {
    const std::string& key = request_.key;
    // The entry is present, so the default is never used.
    switch (request_.type) {
      case Type::Int: return print(secure.TryGetInt(key, 0), &SecureStore::IntText);
      case Type::Float: return print(secure.TryGetFloat(key, 0.0f), &SecureStore::FloatText);
      case Type::String: break;
    }
    return print(secure.TryGetString(key, ""), [](const std::string& s) { return s; });
  }

  // Shared end of the secure reads: a value goes to the output through the given formatter, while
  // a failed read prints nothing there and becomes an exit code of 2.
  template <class T, class Text>
  int print(const engine::Result<T>& read, Text text) {
    if (!read) return fail(read.error().message + "; it was left as it is");
    out_ << text(read.value()) << "\n";
    return kDone;
  }

  // The text is parsed before the store is touched, so a malformed number returns without writing.
  // Each branch leaves its outcome in written, which is checked once after the switch.
  int set(engine::PreferenceStore& store, std::optional<SecureStore>& secure) {
    const std::string& key = request_.key;
    const std::string& value = request_.value;
    engine::Result<void> written;
    switch (request_.type) {
      case Type::Int: {
        const auto number = SecureStore::ParseInt(value);
        if (!number) return fail("\"" + value + "\" is not an integer");
        written = secure ? secure->SetInt(key, *number) : store.setInt(key, *number);
        break;
      }
      case Type::Float: {
        const auto number = SecureStore::ParseFloat(value);
        if (!number) return fail("\"" + value + "\" is not a number (NaN and infinities are refused)");
        written = secure ? secure->SetFloat(key, *number) : store.setFloat(key, *number);
        break;
      }
      case Type::String:
        // This is only a warning: the value is still written and the command can still succeed.
        if (secure && value.find(' ') != std::string::npos) {
          err_ << "salvo prefs: note: a secure value holding a space reads back as \"0\"\n";
        }
        written = secure ? secure->SetString(key, value) : store.setString(key, value);
        break;
    }
    if (!written) return fail(written.error().message);
    return kDone;
  }

  // Shows values as they are stored, so a secure entry appears in its enciphered form, with its
  // readable name added when the digest is a known one.
  int list(const engine::PreferenceStore& store) {
    const auto entries = store.entries();
    if (!entries) return fail(entries.error().message);
    const auto names = knownSecureNames();
    for (const auto& entry : entries.value()) {
      out_ << entry.key << "\t" << typeName(typeOf(entry.value)) << "\t" << valueText(entry.value);
      if (const auto name = names.find(entry.key); name != names.end()) out_ << "\t(secure " << name->second << ")";
      out_ << "\n";
    }
    return kDone;
  }

  // Goes through the whole store and picks out keys shaped like a digest. An entry that cannot be
  // read is marked on its own row, and the listing carries on and still returns success.
  int listSecure(const engine::PreferenceStore& store, const SecureStore& secure) {
    const auto entries = store.entries();
    if (!entries) return fail(entries.error().message);
    const auto names = knownSecureNames();
    for (const auto& entry : entries.value()) {
      if (!looksSecure(entry.key)) continue;
      const auto name = names.find(entry.key);
      // An unknown digest is printed as it stands, so the entry is not lost from the listing.
      out_ << (name != names.end() ? name->second : entry.key) << "\t";
      const auto* stored = std::get_if<std::string>(&entry.value);
      // Secure values are stored as text. An integer under a digest-like key therefore takes the
      // error path and prints as (altered: not text).
      const auto text = stored ? secure.odmuljaj(*stored) : engine::Result<std::string>(engine::Error{"not text"});
      if (text) {
        out_ << text.value();
      } else {
        out_ << "(altered: " << text.error().message << ")";
      }
      out_ << "\n";
    }
    return kDone;
  }

  const PrefsRequest& request_;
  std::ostream& out_;
  std::ostream& err_;
  // The command says what went wrong itself; the stores' own log lines would repeat it.
  spdlog::logger quiet_{"salvo prefs"};
};

// The flags act through callbacks, so when none is given the request keeps its default type,
// String. Excluding them pairwise makes the parser refuse a line with two types, which would
// otherwise depend on the order of the callbacks.
void addTypeFlags(CLI::App& command, PrefsRequest& request) {
  auto* asInt = command.add_flag_callback("--int", [&request] { request.type = Type::Int; }, "The value is an integer");
  auto* asFloat =
      command.add_flag_callback("--float", [&request] { request.type = Type::Float; }, "The value is a float");
  auto* asString = command.add_flag_callback("--string", [&request] { request.type = Type::String; },
                                             "The value is a string (the default)");
  asInt->excludes(asFloat)->excludes(asString);
  asFloat->excludes(asString);
}

}  // namespace

// The callbacks hold a reference to the request and run while the command line is parsed, so the
// request is complete only after parsing. Nothing is read or written in the store at that point;
// runPrefsCommand does that.
CLI::App& addPrefsCommand(CLI::App& app, PrefsRequest& request) {
  CLI::App* prefs = app.add_subcommand("prefs", "Read and write this device's preference store as the game does");
  prefs->require_subcommand(1);

  CLI::App* get = prefs->add_subcommand("get", "Print the value of a key (its default when not set)");
  get->add_flag("--secure", request.secure, "A secure key (hidden name, enciphered value)");
  addTypeFlags(*get, request);
  get->add_option("KEY", request.key, "The key's name")->required();
  get->callback([&request] { request.action = PrefsRequest::Action::Get; });

  CLI::App* set = prefs->add_subcommand("set", "Write the value of a key");
  set->add_flag("--secure", request.secure, "A secure key (hidden name, enciphered value)");
  addTypeFlags(*set, request);
  set->add_option("KEY", request.key, "The key's name")->required();
  set->add_option("VALUE", request.value, "The value")->required();
  set->callback([&request] { request.action = PrefsRequest::Action::Set; });

  // A listing takes no key and no type flag, since it prints whatever type an entry has.
  CLI::App* list = prefs->add_subcommand("list", "Print every entry as stored (--secure: the secure ones, read)");
  list->add_flag("--secure", request.secure, "Read the secure entries");
  list->callback([&request] { request.action = PrefsRequest::Action::List; });
  return *prefs;
}

int runPrefsCommand(const PrefsRequest& request, const std::optional<std::filesystem::path>& configFile,
                    const platform::Environment& env, std::ostream& out, std::ostream& err) {
  return Prefs(request, out, err).run(configFile, env);
}

}  // namespace salvo
