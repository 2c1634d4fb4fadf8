#pragma once
// The outside services of one device (the store, adverts, analytics), held by the device
// like everything else a phone has once. Whoever sets a device up may put providers in;
// a service asked for before that is the desktop's own: the store priced from
// products.json in the content directory, the countdown adverts, and analytics appended
// to analytics.jsonl in the data directory.
#include <memory>

#include "engine/core/Device.h"
#include "platform/adverts/AdvertisingService.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/store/PurchaseService.h"

namespace platform {

struct Services {
  std::unique_ptr<PurchaseService> purchases;
  std::unique_ptr<AdvertisingService> adverts;
  std::unique_ptr<AnalyticsService> analytics;
};

Services& services(engine::Device& device);
PurchaseService& purchases(engine::Device& device);
AdvertisingService& adverts(engine::Device& device);
AnalyticsService& analytics(engine::Device& device);

}  // namespace platform
