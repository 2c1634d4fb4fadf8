/*
 * Keeps the advert panel in step with the desktop advert service by polling it in Update, which
 * also moves the playing advert's time on and writes the countdown.
 */
#include "game/store/AdvertOverlay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/UiLoader.h"
#include "platform/Services.h"
#include "platform/adverts/DesktopAdverts.h"

namespace game {
namespace {

platform::DesktopAdverts* desktopAdverts(engine::Device& device) {
  return dynamic_cast<platform::DesktopAdverts*>(&platform::adverts(device));
}

}  // namespace

void AdvertOverlay::ClickCloseAdvert() {
  if (auto* ads = desktopAdverts(device())) ads->Close();
  if (auto* panel = Panel.get()) panel->SetActive(false);
}

void AdvertOverlay::Update() {
  auto* ads = desktopAdverts(device());
  const bool showing = ads && ads->IsShowing();
  if (auto* panel = Panel.get(); panel && panel->activeSelf() != showing) panel->SetActive(showing);
  if (!showing) return;
  ads->Advance(engine::Time::deltaTime());
  // Advance may have ended the advert, so its state is asked again before showing() is read, and
  // the panel closes in the same frame.
  if (!ads->IsShowing()) {
    if (auto* panel = Panel.get()) panel->SetActive(false);
    return;
  }
  // Rounded up: 4.2 seconds left reads 5, and 0 does not appear while time remains.
  if (auto* text = AdvertCountdown.get())
    text->setText("ADVERT " + std::to_string(static_cast<int>(std::ceil(ads->showing()->secondsLeft))));
}

void AdvertOverlay::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickCloseAdvert", *this, &AdvertOverlay::ClickCloseAdvert);
}

void AdvertOverlay::BindUi(engine::UiRefs& refs) {
  Panel = refs.object("VideoOverlay");
  AdvertCountdown = refs.get<engine::Text>("AdvertCountdown");
}

}  // namespace game
