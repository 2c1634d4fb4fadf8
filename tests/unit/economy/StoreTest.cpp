// The store on a menu device with the desktop store: grants only from a purchase the player
// confirmed, the products file, restore.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Follows purchases from the buy call to the grant. BuyProductID opens the dialog; ConfirmPurchase
// leads to the ship or the gold, CancelPurchase to a logged failure without a grant. Tests that
// set automaticAnswer need no dialog call. The store must have finished its setup in the frames
// after build(), otherwise a buy call only logs. The products file is also tested directly through
// parseProducts, which returns either the entries or an error text.
TEST(Store, AConfirmedBlackPearlArrivesWithItsMaximaAndFullGunsForNoGold) {
  MenuDevice menu;
  menu.setGold(1234);
  // 27 is off the base of 20, so a grant that reset or raised the gun damage would be caught at
  // the end.
  menu.on([] { SecurePlayerPrefs::Set(keys::LongRangeDamage, 27.0f); });
  menu.build();
  menu.on([&] { menu.iap().BuyProductID("black_pearl"); });
  // The dialog asks, and says no money is charged; nothing is granted before the answer.
  ASSERT_TRUE(menu.shown("PurchaseDialog"));
  EXPECT_NE(menu.textAt("PurchaseDialog/PurchaseMessage").find("NO MONEY IS CHARGED"), std::string::npos);
  EXPECT_NE(menu.textAt("PurchaseDialog/PurchaseMessage").find("$6.99"), std::string::npos);
  menu.on([] { EXPECT_FALSE(game::ShipStats::IsUnlocked("black_pearl")); });

  menu.on([&] { menu.dialog().ConfirmPurchase(); });
  EXPECT_FALSE(menu.shown("PurchaseDialog"));
  menu.on([] {
    EXPECT_TRUE(game::ShipStats::IsUnlocked("black_pearl"));
    EXPECT_EQ(game::ShipStats::TrenutniBrod(), "black_pearl");
    // The grant writes the ship's own maxima into the player's upgrade figures, so the ship
    // arrives fully upgraded without any gold being spent.
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 54.0f);
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::RotationSpeedUpgrade), 12.0f);
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::HealthUpgrade), 280.0f);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLongRangeGuns), 4);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLeftShortRangeGuns), 5);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbRightShortRangeGuns), 5);
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::LongRangeDamage), 27.0f);  // gun upgrades unchanged
  });
  EXPECT_EQ(menu.gold(), 1234);
  EXPECT_EQ(menu.calls.back, 1);
  EXPECT_TRUE(readFile(menu.analyticsFile).empty());  // no event for a money purchase
  EXPECT_TRUE(menu.shown("ShopGuns/ShopLongRange/Max"));
}

TEST(Store, ACancelledPurchaseGrantsNothing) {
  MenuDevice menu;
  menu.build();
  menu.on([&] {
    menu.iap().BuyProductID("large_gold_bag");
    menu.dialog().CancelPurchase();
    // Starting a second purchase right after a cancelled one shows that cancelling leaves the
    // store ready for the next request.
    menu.iap().BuyProductID("nina");
    menu.dialog().CancelPurchase();
    EXPECT_FALSE(game::ShipStats::IsUnlocked("nina"));
  });
  EXPECT_EQ(menu.gold(), 0);
  EXPECT_TRUE(menu.logged("PurchaseFailureReason: UserCancelled"));
}

// A gold bag is not remembered as owned, so each purchase pays out again: 5 + 2 * 10000 = 20005.
TEST(Store, AGoldBagBoughtTwiceGrantsTwice) {
  MenuDevice menu;
  menu.setGold(5);
  menu.build();
  EXPECT_EQ(menu.textAt("BuyGold/MediumGoldBag"), "$3.99");
  menu.store->automaticAnswer = true;
  menu.on([&] {
    menu.iap().ClickBuySmallGoldBag();
    menu.iap().ClickBuySmallGoldBag();
  });
  EXPECT_EQ(menu.gold(), 5 + 2 * 10000);
  EXPECT_EQ(menu.calls.buys, 2);
  // 3647 below the largest 32-bit int. The large bag would go past it, so the sum has to stop at
  // 2147483647 instead of wrapping to a negative balance.
  menu.setGold(2147480000);
  menu.on([&] { menu.iap().ClickBuyLargeGoldBag(); });
  EXPECT_EQ(menu.gold(), 2147483647) << "a balance at the top stays there";
}

TEST(Store, BeforeTheStoreIsReadyBuyingDoesNothing) {
  MenuDevice menu;
  // With automatic answers no open dialog can be the reason that nothing is granted; the store not
  // being set up is what stops both calls.
  menu.store->automaticAnswer = true;
  menu.build(0);  // the store sets itself up on the menu's second frame
  menu.on([&] {
    menu.iap().ClickBuyMedumGoldBag();
    menu.iap().BuyProductID("empress");
    EXPECT_FALSE(game::ShipStats::IsUnlocked("empress"));
  });
  EXPECT_TRUE(menu.logged("BuyProductID FAIL. Not initialized."));
  EXPECT_EQ(menu.gold(), 0);
  // The early calls must not spoil the setup: given its frames, the store still becomes ready.
  menu.frames(3);
  EXPECT_TRUE(menu.store->IsInitialized());
}

// The price is the number 5 where a text is required. One bad entry is enough to leave the store
// uninitialized, while the rest of the menu keeps working.
TEST(Store, ADamagedProductsFileLeavesAnEmptyStoreAndAClearReason) {
  TempDir dir;
  const auto file = dir.path() / "products.json";
  { std::ofstream(file) << R"({"products": [ {"id": "small_gold_bag", "title": "BAG", "price": 5} ]})"; }
  // The stream that wrote the file was a temporary, so it is already flushed and closed when the
  // device gets the path.
  MenuDevice menu(file.string());
  menu.store->automaticAnswer = true;
  menu.setGold(7);
  menu.build();
  EXPECT_FALSE(menu.store->IsInitialized());
  EXPECT_TRUE(menu.logged("OnInitializeFailed InitializationFailureReason:"));
  EXPECT_TRUE(menu.logged("products[0]: \"price\" must be a text"));
  menu.on([&] {
    menu.iap().ClickBuySmallGoldBag();
    menu.iap().BuyProductID("nina");
    menu.stats().ShowLockedShips();
    menu.stats().ClickNextLockedShip();  // dying_gull, sold for money
  });
  EXPECT_TRUE(menu.logged("BuyProductID FAIL. Not initialized."));
  EXPECT_EQ(menu.gold(), 7);
  // With no store to supply a price, the money button shows an empty text and cannot be pressed.
  EXPECT_EQ(menu.textAt("BuyShipForMoney/Text"), "");
  EXPECT_FALSE(menu.at("BuyShipForMoney").GetComponent<engine::Button>()->interactable());
}

// Every input has one fault, and the error must name it. Entries are counted from 0, so a repeated
// id is reported at its second appearance, products[1].
TEST(Store, ProductsFilesThatCannotBeUsedAreRefusedWithTheEntryAtFault) {
  struct Case { const char* json; const char* says; };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "\"products\" list"},
      {R"({"products": {}})", "\"products\" list"},
      {R"({"products": [7]})", "products[0]: expected an object"},
      {R"({"products": [{"id": "nina", "title": "NINA"}]})", "products[0]: \"price\""},
      {R"({"products": [{"id": "", "title": "NINA", "price": "$1"}]})", "products[0]: \"id\""},
      {R"({"products": [{"id": "nina", "title": "N", "price": "$1"}, {"id": "nina", "title": "N", "price": "$2"}]})",
       "products[1]: \"nina\" is listed twice"},
  };
  for (const Case& c : cases) {
    auto parsed = platform::parseProducts(c.json, "products.json");
    // Stops on an input that was accepted, since error() has nothing to return then.
    ASSERT_FALSE(parsed) << c.json;
    EXPECT_NE(parsed.error().message.find(c.says), std::string::npos) << parsed.error().message;
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the message starts with the file name.
    EXPECT_EQ(parsed.error().message.rfind("products.json", 0), 0u) << "names the file";
  }
}

// Equal sizes plus a price for each registered id make the two lists match, as the parser refuses
// repeated ids. An entry added on one side only fails here.
TEST(Store, TheShippedProductsFilePricesEverythingTheStoreRegisters) {
  auto parsed = platform::parseProducts(readFile(dataRoot() / "products.json"), "products.json");
  ASSERT_TRUE(parsed) << parsed.error().message;
  const auto products = game::storeProducts();
  EXPECT_EQ(products.size(), 16u);
  EXPECT_EQ(parsed->size(), products.size());
  for (const auto& p : products) {
    bool priced = false;
    for (const auto& e : *parsed) priced = priced || e.id == p.id;
    EXPECT_TRUE(priced) << p.id;
    // "rotterdam" is sold for gold only and "Etruscan" is owned from the start, so neither may be
    // a store product.
    EXPECT_NE(p.id, "rotterdam");
    EXPECT_NE(p.id, "Etruscan");
  }
}

TEST(Store, RestoreIsNotSupportedOnTheDesktop) {
  MenuDevice menu;
  menu.build();
  menu.on([&] { menu.iap().RestorePurchases(); });
  EXPECT_TRUE(menu.logged("RestorePurchases FAIL. Not supported on this platform. Current = Desktop"));
}

// Calls ProcessPurchase directly, without the dialog. "rotterdam" is a real ship but not a store
// product, so naming it must not unlock it.
TEST(Store, AnUnknownProductOrARotterdamGrantNeverUnlocksAShip) {
  MenuDevice menu;
  menu.build();
  menu.on([&] {
    menu.iap().ProcessPurchase({.id = "rotterdam"});
    menu.iap().ProcessPurchase({.id = "golden_anchor"});
    EXPECT_FALSE(game::ShipStats::IsUnlocked("rotterdam"));
    EXPECT_EQ(game::ShipStats::TrenutniBrod(), "Etruscan");
  });
  EXPECT_TRUE(menu.logged("ProcessPurchase: FAIL. Unrecognized product: 'golden_anchor'"));
}

TEST(Store, TheInformationLineShowsForFiveSeconds) {
  MenuDevice menu;
  menu.build();
  menu.on([&] { menu.iap().ShowInfo("Saved!"); });
  EXPECT_EQ(menu.textAt("InfoText"), " Saved!");
  // Half a second before and after the five-second limit, so the length of a frame does not decide
  // the result.
  menu.seconds(4.5f);
  EXPECT_TRUE(menu.shown("InfoText"));
  menu.seconds(1.0f);
  EXPECT_FALSE(menu.shown("InfoText"));
}

}  // namespace
