#pragma once
// What a ship's score record tells the team battle controller on "_Scripts" (its rows of the
// red and blue sides, kept by player id). The team battle controller implements it; until
// it exists a team battle keeps only the ships' own records.
namespace game {

class TeamRecords {
 public:
  virtual ~TeamRecords() = default;
  // The row of the player `photonId` on side `team` (0 red, 1 blue) takes the new total;
  // a side without such a row changes nothing.
  virtual void SetScore(int team, int photonId, int score) = 0;
  virtual void SetKills(int team, int photonId, int kills) = 0;
  virtual void SetDeaths(int team, int photonId, int deaths) = 0;
  // Decides whether a side has been wiped out.
  virtual void CheckForWinGame() = 0;
  // Writes the team scoreboard.
  virtual void ShowGameStats() = 0;
};

}  // namespace game
