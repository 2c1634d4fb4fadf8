#pragma once
// The desktop adverts on screen: while one plays, a full-screen panel counts its seconds
// down ("AdvertCountdown") and offers to close it early ("CloseAdvert"). Playing it to
// the end is watching it. Does nothing on a device whose adverts come from elsewhere.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class AdvertOverlay final : public engine::Component, public engine::UiBindable {
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Text> AdvertCountdown;

  void ClickCloseAdvert();
  void Update() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
};

}  // namespace game
