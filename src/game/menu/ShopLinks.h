#pragma once
// What the shop components ask of the main menu around them: its two sounds, the gold
// shop (opened when gold is short) and the way back to the main screen. The menu sets
// these when it is built; while one is unset the shop goes without it.
#include <functional>

#include "engine/core/Device.h"

namespace game {

struct ShopLinks {
  std::function<void()> clickMenuSound;  // every button
  std::function<void()> clickBuySound;   // a successful purchase
  std::function<void()> CallBuyGold;     // opens the gold shop
  std::function<void()> ClickBackButton; // back to the main screen

  static ShopLinks& of(engine::Device& device) { return device.local<ShopLinks>(); }
  static void call(const std::function<void()>& f) {
    if (f) f();
  }
};

}  // namespace game
