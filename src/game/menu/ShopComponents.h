#pragma once
// The shop in the main menu: the ship catalogue, the upgrade controls, the gun shop, the
// store, the video bonus, and the desktop's purchase dialog and advert overlay.
//
//   addShopComponents(root);            // before the loader collects the handlers
//   loader.CollectHandlers(root);
//   loader.Load("main_menu.json", root);
//   loadShopScreens(loader, canvas);    // the shop's screens, on top of the menu's
//   loader.Bind(root);
//
//   linkShopToMenu(menu);               // sounds, gold shop, way back; ship shop, store, video
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/UiLoader.h"

namespace game {

class MainMenu;

// The shop's screen files under data/ui/, in drawing order (the dialog and the advert
// overlay last, over everything).
inline constexpr std::array<std::string_view, 10> kShopScreens = {
    "shop/ship_shop.json",       "shop/locked_ship_stats.json", "shop/ship_upgrades.json",
    "shop/long_range_upgrades.json", "shop/short_range_upgrades.json", "shop/gun_shop.json",
    "shop/bonus_button.json",    "shop/gold_shop.json",         "shop/purchase_dialog.json",
    "shop/video_overlay.json",
};

void addShopComponents(engine::GameObject& menuRoot);
void loadShopScreens(engine::UiLoader& loader, engine::GameObject& canvas);
// Each side gets what it asks of the other: the shop the menu's sounds, gold shop and way
// back (ShopLinks); the menu the ship shop, the store's and the video's readiness and the
// rewarded video (MenuServices). The shop's components are on the menu's object.
void linkShopToMenu(MainMenu& menu);

}  // namespace game
