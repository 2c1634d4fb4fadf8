/*
 * Turns the settings file into a Settings value that starts with the defaults and is overwritten
 * key by key. loadSettings chooses and reads the file, then parseSettings parses it and passes
 * each known section to its reader through the kSections table. The readers share SectionReader,
 * which leaves the target alone when a key is absent. The first error ends the load, so a caller
 * gets complete settings or a message, never a half-filled result.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// The build's cipher pair, in this one place.
constexpr std::string_view kDefaultSecureStoreKey = "80043401b539c35c816f16246aece94bc0a3e643a81793f37c25b7ca7e5437b0";
constexpr std::string_view kDefaultSecureStoreIv = "a4c2a9c732554c83c534a992793b8f26";

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> hexArray(std::string_view hex) {
  // The size must match exactly: for N = 32, a string of 62 digits decodes to 31 bytes and is
  // refused, not padded.
  const auto bytes = engine::crypto::hexDecode(hex);
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

// Reads the keys of one section of the file, naming each by its dotted path in errors.
class SectionReader {
 public:
  // Keeps a reference and a view, not copies, so the parsed document and the name must outlive the
  // reader. parseSettings meets this by building one per section while its document is alive.
  SectionReader(const json& section, std::string_view name) : section_(section), name_(name) {}

  template <std::size_t N>
  engine::Result<void> hex(std::string_view key, std::array<std::uint8_t, N>& target) const {
    const auto found = section_.find(key);
    if (found == section_.end()) return {};
    // The type is tested first because get_ref throws on a value that is not a string, and
    // parseSettings catches only parse errors.
    const auto parsed = found->is_string() ? hexArray<N>(found->get_ref<const std::string&>()) : std::nullopt;
    if (!parsed) return error(key, "must be " + std::to_string(2 * N) + " hex digits");
    target = *parsed;
    return {};
  }

  bool has(std::string_view key) const { return section_.contains(key); }

  engine::Result<void> text(std::string_view key, std::string& target) const {
    const auto found = section_.find(key);
    if (found == section_.end()) return {};
    if (!found->is_string()) return error(key, "must be a string");
    target = found->get<std::string>();
    return {};
  }

  engine::Result<void> integer(std::string_view key, int& target, int min, int max) const {
    const auto found = section_.find(key);
    if (found == section_.end()) return {};
    // Compared as long long before narrowing to int: 4294967296 would become 0 as a 32-bit int and
    // pass as a port. A number written as 1280.0 is a float to the JSON library and is refused.
    if (!found->is_number_integer() || found->get<long long>() < min || found->get<long long>() > max)
      return error(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    target = found->get<int>();
    return {};
  }

  engine::Result<void> flag(std::string_view key, bool& target) const {
    const auto found = section_.find(key);
    if (found == section_.end()) return {};
    if (!found->is_boolean()) return error(key, "must be true or false");
    target = found->get<bool>();
    return {};
  }

 private:
  engine::Error error(std::string_view key, const std::string& why) const {
    // Gives, for example, "window.width must be a whole number from 320 to 16384"; parseSettings
    // puts the file's name in front.
    return {std::string(name_) + "." + std::string(key) + " " + why};
  }

  const json& section_;
  std::string_view name_;
};

engine::Result<void> readSecureStore(const SectionReader& in, Settings& settings) {
  if (auto done = in.hex("key", settings.secureStore.key); !done) return done;
  return in.hex("iv", settings.secureStore.iv);
}

engine::Result<void> readNetwork(const SectionReader& in, Settings& settings) {
  if (auto done = in.text("relay", settings.network.relay); !done) return done;
  if (auto done = in.integer("embedded_relay_port", settings.network.embeddedRelayPort, 0, 65535); !done) return done;
  if (auto done = in.text("backend", settings.network.backend); !done) return done;
  if (auto done = in.text("backend_api_key", settings.network.backendApiKey); !done) return done;
  if (auto done = in.text("backend_secret_key", settings.network.backendSecretKey); !done) return done;
  if (auto done = in.integer("embedded_backend_port", settings.network.embeddedBackendPort, 0, 65535); !done) return done;
  if (auto done = in.flag("lan_play", settings.network.lanPlay); !done) return done;
  // relayKey must stay unset when the file has no relay_key, so the optional is filled only once
  // the key is known to be there. hex() then either stores the parsed value or fails the whole
  // load.
  if (!in.has("relay_key")) return {};
  settings.network.relayKey.emplace();
  return in.hex("relay_key", *settings.network.relayKey);
}

engine::Result<void> readWindow(const SectionReader& in, Settings& settings) {
  if (auto done = in.integer("width", settings.window.width, 320, 16384); !done) return done;
  if (auto done = in.integer("height", settings.window.height, 240, 16384); !done) return done;
  return in.flag("fullscreen", settings.window.fullscreen);
}

engine::Result<void> readTeamBattle(const SectionReader& in, Settings& settings) {
  if (auto done = in.integer("players", settings.teamBattle.players, 2, 16); !done) return done;
  return in.integer("fill_step_seconds", settings.teamBattle.fillStepSeconds, 0, 60);
}

// Ties a section's name to its reader. A new section needs a row in the table below, or
// parseSettings never looks at it. Sections are read in table order, so with several mistakes the
// first by that order is reported, whatever the order in the file.
struct Section {
  std::string_view name;
  engine::Result<void> (*read)(const SectionReader&, Settings&);
};
// Keys this build does not know are left alone, so a newer file still loads.
constexpr Section kSections[] = {
    {"secure_store", readSecureStore},
    {"network", readNetwork},
    {"window", readWindow},
    {"team_battle", readTeamBattle},
};

engine::Result<std::string> readFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    // Tells a wrong path from one that names, say, a directory.
    return engine::Error{"cannot read the settings file " + file.string() + ": " +
                         (std::filesystem::exists(file, error) ? "not a regular file" : "no such file")};
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests `in`, not `text`: inserting an empty file sets the fail bit on `text` only. An empty
  // file therefore comes back as an empty string, and the JSON parser refuses it.
  if (!in) return engine::Error{"cannot read the settings file " + file.string()};
  return text.str();
}

}  // namespace

// The optional is dereferenced unchecked, so the constant must stay exactly 64 hex digits, and the
// one for the vector 32.
engine::crypto::AesKey defaultSecureStoreKey() { return *hexArray<32>(kDefaultSecureStoreKey); }
engine::crypto::AesIv defaultSecureStoreIv() { return *hexArray<16>(kDefaultSecureStoreIv); }

std::optional<std::filesystem::path> settingsFile(const std::optional<std::filesystem::path>& configFlag,
                                                  const Environment& env) {
  if (configFlag) return configFlag;
  if (const auto named = env("SALVO_CONFIG"); named && !named->empty()) return std::filesystem::path(*named);
  // A failure to find the config directory is dropped here and becomes an empty result, which
  // loadSettings answers with the defaults.
  if (const auto directory = configDirectory(env)) return *directory / "salvo.json";
  return std::nullopt;
}

engine::Result<Settings> loadSettings(const std::optional<std::filesystem::path>& configFlag, const Environment& env) {
  const auto file = settingsFile(configFlag, env);
  if (!file) return Settings{};
  // Must agree with settingsFile on what counts as named: an empty SALVO_CONFIG does not. A named
  // file skips the existence test below, so when it is missing readFile reports it.
  const bool named = configFlag || env("SALVO_CONFIG").value_or("") != "";
  std::error_code error;
  if (!named && !std::filesystem::exists(*file, error)) return Settings{};

  const auto text = readFile(*file);
  if (!text) return text.error();
  return parseSettings(text.value(), file->string());
}

engine::Result<Settings> parseSettings(std::string_view text, std::string_view source) {
  const auto failure = [&source](const std::string& why) {
    return engine::Error{"settings file " + std::string(source) + ": " + why};
  };
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    return failure(std::string("not valid JSON (") + e.what() + ")");
  }
  if (!document.is_object()) return failure("must hold a JSON object");

  Settings settings;
  for (const auto& section : kSections) {
    const auto found = document.find(section.name);
    if (found == document.end()) continue;
    if (!found->is_object()) return failure(std::string(section.name) + " must be a JSON object");
    // The reader is a temporary that lives until this call is over. Sections read earlier have
    // already changed `settings`, but the return on failure discards them.
    if (auto done = section.read(SectionReader(*found, section.name), settings); !done) {
      return failure(done.error().message);
    }
  }
  return settings;
}

}  // namespace platform
