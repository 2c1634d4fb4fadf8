/*
 * Creates each outside service on first request and keeps it in the device's Services, so later
 * calls find the same one. A provider has to be put in before that first call to be used from the
 * start; replacing one later destroys the old object and leaves references already handed out
 * dangling.
 */
#include "platform/Services.h"

#include "platform/Paths.h"
#include "platform/adverts/DesktopAdverts.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/store/DesktopStore.h"

namespace platform {

Services& services(engine::Device& device) { return device.local<Services>(); }

PurchaseService& purchases(engine::Device& device) {
  auto& s = services(device);
  if (!s.purchases) s.purchases = std::make_unique<DesktopStore>(contentDirectory(processEnvironment()) / "products.json");
  return *s.purchases;
}

AdvertisingService& adverts(engine::Device& device) {
  auto& s = services(device);
  if (!s.adverts) s.adverts = std::make_unique<DesktopAdverts>();
  return *s.adverts;
}

AnalyticsService& analytics(engine::Device& device) {
  auto& s = services(device);
  if (!s.analytics) {
    auto dir = dataDirectory(processEnvironment());
    // Logged only when the service is created, not for each event.
    if (!dir) device.log().warn("analytics not kept: {}", dir.error().message);
    // Without a data directory the events are refused one by one and the game goes on.
    s.analytics = std::make_unique<JsonLinesAnalytics>(dir ? dir.value() / "analytics.jsonl" : std::filesystem::path());
  }
  return *s.analytics;
}

}  // namespace platform
