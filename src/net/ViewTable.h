#pragma once
// Networked objects in creation order, found by view number in constant time. Removal
// keeps the order; it costs the objects behind the removed one, which the relay's caps
// keep few.

#include "net/ViewRecord.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace net {

class ViewTable {
 public:
  const std::vector<ViewRecord>& records() const { return records_; }
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  const ViewRecord* find(ViewId view) const {
    auto it = index_.find(view);
    return it == index_.end() ? nullptr : &records_[it->second];
  }
  // False when the number is live already.
  bool add(ViewRecord record) {
    if (!index_.emplace(record.view, records_.size()).second) return false;
    records_.push_back(std::move(record));
    return true;
  }
  bool remove(ViewId view) {
    auto it = index_.find(view);
    if (it == index_.end()) return false;
    std::size_t at = it->second;
    index_.erase(it);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < records_.size(); ++i) index_[records_[i].view] = i;
    return true;
  }
  // Removes every record `pred` holds for, keeping the order of the rest, and calls
  // `removed` with each one before it goes.
  template <class Pred, class Removed>
  void removeIf(Pred pred, Removed removed) {
    std::size_t before = records_.size();
    std::erase_if(records_, [&](const ViewRecord& r) {
      if (!pred(r)) return false;
      removed(r);
      return true;
    });
    if (records_.size() == before) return;
    index_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) index_.emplace(records_[i].view, i);
  }
  void clear() {
    records_.clear();
    index_.clear();
  }

 private:
  std::vector<ViewRecord> records_;
  std::unordered_map<ViewId, std::size_t> index_;
};

}  // namespace net
