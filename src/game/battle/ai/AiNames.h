#pragma once
// The names given to AI captains: one text of comma-separated names (data/captain_names.txt,
// read when the component wakes), split into a list on the first frame. The match
// controller draws one for every AI ship it creates; two ships may draw the same name.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class AiNames final : public engine::Component {
 public:
  std::string aiNames;                   // the names, separated by commas
  std::vector<std::string> AiNamesList;  // the split list, in the text's order

  // One name drawn uniformly from the list; empty when there are no names.
  std::string GetRandomAiName();

  void Awake() override;
  void Start() override;

 private:
  void split();
};

}  // namespace game
