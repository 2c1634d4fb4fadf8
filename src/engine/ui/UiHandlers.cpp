/*
 * Keeps named handlers in a plain list, in order of registration, with one entry for each name.
 */
#include "engine/ui/UiHandlers.h"

namespace engine {

// The words fit before "argument" in fault messages: None reads "takes no argument".
const char* toString(UiArgKind kind) {
  switch (kind) {
    case UiArgKind::None: return "no";
    case UiArgKind::Bool: return "a bool";
    case UiArgKind::Int: return "an int";
    case UiArgKind::Float: return "a float";
    case UiArgKind::String: return "a string";
  }
  return "an unknown";
}

// The pointer leads into entries_, so a later add can invalidate it or change what it shows.
const UiHandlerTable::Entry* UiHandlerTable::find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

void UiHandlerTable::add(std::string name, Component& owner, UiArgKind kind, std::function<void(const UiArg&)> call) {
  Entry entry{std::move(name), kind, Ref<Component>(owner), std::move(call)};
  for (Entry& e : entries_)
    if (e.name == entry.name) {
      e = std::move(entry);
      return;
    }
  entries_.push_back(std::move(entry));
}

}  // namespace engine
