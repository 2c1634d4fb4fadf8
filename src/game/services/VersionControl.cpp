/*
 * Asks the online backend for the version text at start or from the menu's handler, and acts on
 * the reply in a callback.
 */
#include "game/services/VersionControl.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "game/menu/MainMenu.h"
#include "platform/online/OnlineBackend.h"

namespace game {
namespace {
struct InternetState {
  bool ok = false;
};
}  // namespace

// The flag lives in per-device storage, so a scene change does not reset it.
bool& VersionControl::IS_INTERNET_OK() { return engine::Device::current().local<InternetState>().ok; }

void VersionControl::RegisterUiHandlers(engine::UiHandlerTable& handlers) {
  handlers.Add("CheckInternetAndVersion", *this, &VersionControl::CheckInternetAndVersion);
}

void VersionControl::Start() { CheckInternetAndVersion(); }

void VersionControl::Update() { platform::onlineBackend(device()).poll(); }

void VersionControl::CheckInternetAndVersion() {
  // The reply can arrive after this component is gone, so the callback holds a Ref and checks it.
  platform::onlineBackend(device()).versionFile([self = engine::Ref<VersionControl>(this)](const platform::OnlineReply& r) {
    VersionControl* me = self.get();
    if (!me || !r.ok || r.text.empty()) return;
    // Set before the comparison: an outdated build still counts as online.
    IS_INTERNET_OK() = true;
    // Exact: a trailing line break is a different text.
    if (r.text != currentVersion)
      if (auto* menu = me->GetComponent<MainMenu>()) menu->CallUpdateYourGame();
  });
}

}  // namespace game
