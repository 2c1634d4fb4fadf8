#pragma once
// The completion panel: when shown it opens the next level (when this was the highest open
// one), shows the level's rank flags and pays the level's prize, once per level played.
// Next goes on to the next level (home after the last); Home goes back to the menu.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class LevelComplete final : public engine::Component, public engine::UiBindable {
 public:
  engine::Ref<engine::GameObject> flags;
  engine::Ref<engine::Text> winPrize;
  engine::Ref<engine::AudioSource> ClickButtonSound;

  void Next();
  void Home();
  // The prize was paid for this level.
  bool paid() const { return paid_; }

  void OnEnable() override;
  void RegisterUiHandlers(engine::UiHandlerTable& h) override;
  void BindUi(engine::UiRefs& refs) override;

 private:
  bool paid_ = false;
};

}  // namespace game
