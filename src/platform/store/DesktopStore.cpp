/*
 * Reads a JSON price list, matches it against the products the game registers, and takes one
 * purchase at a time from request to answer. Initialize has to succeed first, as it fills the list
 * that FindProduct and InitiatePurchase search. A purchase then sits in pending_ until answer
 * clears it, whether the call comes from Confirm, Cancel or the automatic answer, and the
 * listener, if there is one, hears the outcome from there.
 */
#include "platform/store/DesktopStore.h"

#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform {

// One bad entry rejects the whole list, so the caller gets either a complete list or an error.
// Positions count from zero: a fault in the second entry is reported at products[1].
engine::Result<std::vector<ProductEntry>> parseProducts(std::string_view json, std::string_view source) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return engine::Error{fmt::format("{}: not valid JSON", source)};
  if (!doc.is_object() || !doc.contains("products") || !doc["products"].is_array())
    return engine::Error{fmt::format("{}: expected an object with a \"products\" list", source)};
  std::vector<ProductEntry> out;
  std::set<std::string> seen;
  std::size_t index = 0;
  for (const auto& p : doc["products"]) {
    const std::string where = fmt::format("{}: products[{}]", source, index++);
    if (!p.is_object()) return engine::Error{where + ": expected an object"};
    for (const char* field : {"id", "title", "price"})
      if (!p.contains(field) || !p[field].is_string() || p[field].get<std::string>().empty())
        return engine::Error{fmt::format("{}: \"{}\" must be a text that is not empty", where, field)};
    ProductEntry e{p["id"].get<std::string>(), p["title"].get<std::string>(), p["price"].get<std::string>()};
    if (!seen.insert(e.id).second) return engine::Error{fmt::format("{}: \"{}\" is listed twice", where, e.id)};
    out.push_back(std::move(e));
  }
  return out;
}

DesktopStore::DesktopStore(std::filesystem::path productsFile) : file_(std::move(productsFile)) {}

void DesktopStore::Initialize(const std::vector<ProductDefinition>& products, PurchaseListener* listener) {
  listener_ = listener;
  // Emptied before the file is read, so when a second call fails, no products of the first remain
  // and FindProduct gives null. Pointers it gave out earlier are invalid from here on.
  products_.clear();
  initialized_ = false;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    if (listener_) listener_->OnInitializeFailed(fmt::format("{}: cannot be read", file_.string()));
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto entries = parseProducts(text.str(), file_.string());
  if (!entries) {
    if (listener_) listener_->OnInitializeFailed(entries.error().message);
    return;
  }
  // A registered product the file does not price is known but cannot be bought.
  for (const ProductDefinition& d : products) {
    Product p{.id = d.id, .storeSpecificId = "desktop." + d.id, .type = d.type};
    for (const ProductEntry& e : *entries)
      if (e.id == d.id) {
        p.title = e.title;
        p.localizedPriceString = e.price;
        p.availableToPurchase = true;
      }
    products_.push_back(std::move(p));
  }
  initialized_ = true;
  if (listener_) listener_->OnInitialized();
}

const Product* DesktopStore::FindProduct(std::string_view id) const {
  for (const Product& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

void DesktopStore::InitiatePurchase(std::string_view id) {
  const Product* product = FindProduct(id);
  if (!product) return;
  // Tested before availability, so while one purchase waits, asking for an unpriced product also
  // reports ExistingPurchasePending.
  if (pending_) {
    if (listener_) listener_->OnPurchaseFailed(*product, PurchaseFailureReason::ExistingPurchasePending);
    return;
  }
  if (!initialized_ || !product->availableToPurchase) {
    if (listener_) listener_->OnPurchaseFailed(*product, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  pending_ = Prompt{*product, fmt::format("DESKTOP STORE: NO MONEY IS CHARGED.\nGET {} FOR {}?",
                                          product->title, product->localizedPriceString)};
  // With no handler and no automatic answer set, the purchase counts as cancelled. A set answer
  // wins even when there is a handler.
  if (automaticAnswer || !promptHandler_) {
    answer(automaticAnswer.value_or(false));
    return;
  }
  promptHandler_(*pending_);
}

void DesktopStore::Confirm() { answer(true); }
void DesktopStore::Cancel() { answer(false); }

void DesktopStore::answer(bool completed) {
  if (!pending_) return;
  // Copied, then cleared before the listener is called, so the listener can start another purchase
  // from inside its callback without finding this one still pending.
  Product product = pending_->product;
  pending_.reset();
  if (!listener_) return;
  if (completed)
    listener_->ProcessPurchase(product);
  else
    listener_->OnPurchaseFailed(product, PurchaseFailureReason::UserCancelled);
}

void DesktopStore::RestoreTransactions(std::function<void(bool)> done) {
  if (done) done(false);
}

}  // namespace platform
