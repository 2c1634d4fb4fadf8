#include "game/battle/ship/GuiFollow.h"

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/UI_Battle.h"

namespace game {

void GuiFollow::Awake() {
  engine::GameObject* scripts = findScripts(scene());
  UI_Battle* ui = scripts ? scripts->GetComponent<UI_Battle>() : nullptr;
  engine::Transform* canvas = ui && ui->maincanvas ? &ui->maincanvas->transform() : nullptr;

  engine::GameObject& p = scene().CreateGameObject("UI_HealthBar");
  if (canvas) p.transform().SetParent(canvas, false);
  engine::RectTransform::Of(p).setSizeDelta({120, 24});
  engine::GameObject& bar = p.CreateChild("HealthBar");
  auto& image = bar.AddComponent<engine::Image>();
  image.type = engine::ImageType::Filled;
  image.setColor({0.2f, 0.85f, 0.2f, 1});
  image.setRaycastTarget(false);
  engine::RectTransform::Of(bar).setSizeDelta({100, 8});
  engine::GameObject& name = p.CreateChild("ShipName");
  auto& text = name.AddComponent<engine::Text>();
  text.alignment = engine::TextAnchor::MiddleCenter;
  engine::RectTransform::Of(name).setSizeDelta({160, 18});
  engine::RectTransform::Of(name).setAnchoredPosition({0, 14});
  HealthBar = image;
  PlayerNameTxt = text;
  plate = p;
  p.SetActive(false);
}

void GuiFollow::OnDisable() {
  if (plate) plate->SetActive(false);
}

void GuiFollow::OnDestroy() {
  if (plate) scene().Destroy(*plate);
}

}  // namespace game
