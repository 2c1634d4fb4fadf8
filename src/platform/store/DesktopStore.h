#pragma once
// The desktop's own store. It never charges money: every purchase waits for the player's
// answer in a confirmation dialog that says so, and completes or is cancelled by that
// answer. Products and their display prices come from a products file (data/products.json);
// a file that cannot be used leaves the store empty and its initialisation failed, with the
// reason. Restoring purchases is not something this platform has.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/store/PurchaseService.h"

namespace platform {

// One entry of the products file.
struct ProductEntry {
  std::string id;
  std::string title;
  std::string price;  // display price, as the dialog and the buttons show it
};

// The entries of a products file; an error names the file and the entry at fault.
engine::Result<std::vector<ProductEntry>> parseProducts(std::string_view json, std::string_view source);

class DesktopStore final : public PurchaseService {
 public:
  // What the confirmation dialog shows for a purchase waiting for the player.
  struct Prompt {
    Product product;
    std::string message;
  };
  using PromptHandler = std::function<void(const Prompt&)>;

  explicit DesktopStore(std::filesystem::path productsFile);

  void Initialize(const std::vector<ProductDefinition>& products, PurchaseListener* listener) override;
  void SetListener(PurchaseListener* listener) override { listener_ = listener; }
  bool IsInitialized() const override { return initialized_; }
  const Product* FindProduct(std::string_view id) const override;
  void InitiatePurchase(std::string_view id) override;
  bool SupportsRestore() const override { return false; }
  void RestoreTransactions(std::function<void(bool)> done) override;
  std::string PlatformName() const override { return "Desktop"; }

  // The dialog that asks the player; without one (or with an automatic answer set) the
  // purchase is answered at once by `automaticAnswer`.
  void SetPromptHandler(PromptHandler handler) { promptHandler_ = std::move(handler); }
  std::optional<bool> automaticAnswer;
  // The purchase waiting for an answer, if any.
  const std::optional<Prompt>& pending() const { return pending_; }
  // The player's answer: completed, or cancelled.
  void Confirm();
  void Cancel();

 private:
  void answer(bool completed);

  std::filesystem::path file_;
  std::vector<Product> products_;
  PurchaseListener* listener_ = nullptr;
  PromptHandler promptHandler_;
  std::optional<Prompt> pending_;
  bool initialized_ = false;
};

}  // namespace platform
