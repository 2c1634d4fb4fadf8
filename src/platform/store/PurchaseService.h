#pragma once
// The device's in-app purchase service, as the game's store sees it: products registered
// by id and kind, a localised price per product, purchases started by id and answered
// later through the listener, and a restore of earlier purchases where the platform has one.
// The game grants only from ProcessPurchase.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct Product {
  std::string id;
  std::string storeSpecificId;
  std::string title;
  std::string localizedPriceString;
  ProductType type = ProductType::Consumable;
  bool availableToPurchase = false;
};

enum class PurchaseFailureReason { PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, UserCancelled, Unknown };
std::string_view toString(PurchaseFailureReason reason);

// What the service tells the game. Calls arrive on the device's main loop.
class PurchaseListener {
 public:
  virtual ~PurchaseListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(const std::string& reason) = 0;
  virtual void ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;

  // Registers the products and starts the set-up; the listener hears how it went. The
  // listener can be replaced later (a new menu after a scene change) or cleared (null).
  virtual void Initialize(const std::vector<ProductDefinition>& products, PurchaseListener* listener) = 0;
  virtual void SetListener(PurchaseListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  // The registered product of that id, or null.
  virtual const Product* FindProduct(std::string_view id) const = 0;
  // Starts a purchase of an available product; the answer comes through the listener.
  virtual void InitiatePurchase(std::string_view id) = 0;
  // Whether this platform restores earlier purchases, and the restore itself (the answer
  // says whether it ran).
  virtual bool SupportsRestore() const = 0;
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
  virtual std::string PlatformName() const = 0;
};

}  // namespace platform
