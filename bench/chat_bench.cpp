// The cost of one arriving chat line after a battle has already chatted for a while: the
// conversation keeps its newest lines, so a line costs the same after 10 or 10,000 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/match/Chat.h"

namespace {

void LineAfterManyLines(benchmark::State& state) {
  engine::Device device{{.name = "chat", .logLevel = "off"}};
  engine::Device::Scope scope(device);
  engine::GameObject& canvas = device.scene().CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  game::Chat& chat = game::buildChat(canvas);
  const std::string line = "fire at the black pearl, she is turning to port";
  for (int64_t i = 0; i < state.range(0); ++i) chat.sendChatMsg("Bram", line);
  for (auto _ : state) {
    chat.sendChatMsg("Bram", line);
    benchmark::DoNotOptimize(chat.ChatText->text().size());
  }
  state.counters["text_bytes"] = static_cast<double>(chat.ChatText->text().size());
}
BENCHMARK(LineAfterManyLines)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
