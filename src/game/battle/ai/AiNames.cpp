#include "game/battle/ai/AiNames.h"

#include <fstream>
#include <sstream>

#include "engine/core/Device.h"
#include "platform/Paths.h"

namespace game {

void AiNames::Awake() {
  if (!aiNames.empty()) return;  // the scene gave its own names
  const auto file = platform::contentDirectory(platform::processEnvironment()) / "captain_names.txt";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    device().log().error("captain names: cannot read {}", file.string());
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  aiNames = text.str();
  // The file ends its one line with a line break; the names do not.
  while (!aiNames.empty() && (aiNames.back() == '\n' || aiNames.back() == '\r')) aiNames.pop_back();
}

void AiNames::Start() { split(); }

void AiNames::split() {
  AiNamesList.clear();
  if (aiNames.empty()) return;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = aiNames.find(',', from);
    AiNamesList.push_back(aiNames.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

std::string AiNames::GetRandomAiName() {
  // A ship made before the first frame still gets a name.
  if (AiNamesList.empty()) split();
  if (AiNamesList.empty()) return {};
  return AiNamesList[static_cast<std::size_t>(device().random().range(0, static_cast<int>(AiNamesList.size())))];
}

}  // namespace game
