#include <CLI/CLI.hpp>

#include <iostream>

#include "PrefsCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"Salvo, a naval battle game"};
  std::optional<std::filesystem::path> configFile;
  app.add_option("--config", configFile, "Settings file (default: salvo.json in the config directory)");
  salvo::PrefsRequest prefs;
  CLI::App& prefsCommand = salvo::addPrefsCommand(app, prefs);
  CLI11_PARSE(app, argc, argv);

  if (prefsCommand.parsed()) {
    return salvo::runPrefsCommand(prefs, configFile, platform::processEnvironment(), std::cout, std::cerr);
  }
  std::cout << "The battle is not built yet. What works now: salvo prefs get|set|list (see salvo prefs --help).\n";
  return 0;
}
