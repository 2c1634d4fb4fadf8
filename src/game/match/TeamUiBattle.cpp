/*
 * Paints the controller's lists onto a fixed set of rows. UpdateList shows the waiting list and
 * ShowTeamColor the formed teams; both read PhotonTeam afresh on each call and write through
 * rowText and setRowColor, which tolerate missing rows and children. Names pass through shownName
 * in both cases.
 */
#include "game/match/TeamUiBattle.h"

#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/match/PhotonTeam.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/SceneInstance.h"

namespace game {

std::string highlightedText(const std::string& text) { return "<color=darkblue>" + text + "</color>"; }

TeamUiBattle* TeamUiBattle::Instance() { return SceneInstance<TeamUiBattle>::get(); }

void TeamUiBattle::Awake() { SceneInstance<TeamUiBattle>::set(*this); }

engine::Text* TeamUiBattle::rowText(std::size_t row, const char* name) const {
  if (row >= PlayersUI.size() || !PlayersUI[row]) return nullptr;
  engine::Transform* t = PlayersUI[row]->transform().Find(name);
  return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}

void TeamUiBattle::setRowColor(std::size_t row, engine::Color color) const {
  if (row >= PlayersUI.size() || !PlayersUI[row]) return;
  if (auto* image = PlayersUI[row]->GetComponent<engine::Image>()) image->setColor(color);
}

// The AI test comes first, so an AI entry is never taken for the local player whatever its id.
bool TeamUiBattle::isLocal(const TeamPlayerData& entry) const {
  return !entry.IsAi && entry.PhotonID == device().local<PhotonNetwork>().localActor();
}

std::string TeamUiBattle::shownName(const TeamPlayerData& entry) const {
  // Escaped before the colour tag is added, so markup typed into a name shows as text while the
  // highlight still works.
  std::string name = engine::RichText::Escape(entry.MyName);
  return isLocal(entry) ? highlightedText(name) : name;
}

void TeamUiBattle::UpdateList() {
  PhotonTeam* team = PhotonTeam::Instance();
  for (std::size_t i = 0; i < PlayersUI.size(); ++i) {
    // Without a controller every row counts as empty and is cleared.
    const bool filled = team && i < team->allPlayers.size();
    if (engine::Text* name = rowText(i, "Name")) name->setText(filled ? shownName(*team->allPlayers[i]) : "");
    setRowColor(i, filled ? ColorDefault : engine::Color(0, 0, 0, 0));
  }
}

void TeamUiBattle::ShowTeamColor() {
  PhotonTeam* team = PhotonTeam::Instance();
  if (!team) return;
  // The row index runs on across both teams: with three red members, blue starts at row 3. Rows
  // past the last member are left as they were.
  std::size_t row = 0;
  for (const auto* side : {&team->TeamRed, &team->TeamBlue}) {
    const engine::Color color = side == &team->TeamRed ? ColorRedTeam : ColorBlueTeam;
    for (const TeamEntry& member : *side) {
      if (row >= PlayersUI.size()) return;
      if (engine::Text* name = rowText(row, "Name")) name->setText(shownName(*member));
      setRowColor(row, color);
      ++row;
    }
  }
}

}  // namespace game
