/*
 * Turns a purchase failure reason into its name as text; Unknown, and a value outside the enum,
 * leave the switch and give "Unknown".
 */
#include "platform/store/PurchaseService.h"

namespace platform {

std::string_view toString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::Unknown: break;
  }
  return "Unknown";
}

}  // namespace platform
