#pragma once
// The battle chat: one-line messages between the players of a room. A full panel shows the
// whole conversation; while it is closed, a line that arrives shows for 5 seconds in a short
// banner. Every line is shown in capitals, the player's own in dark blue and the others' in
// dark brown. There is no history beyond the scene.
//
// Lines travel as "sendChatMsg" (sender's name, message) on the chat's own scene view, to the
// others, not encrypted, taken from anyone in the room. A received line shows the battle
// name of the player the relay names as its sender (the name on that player's ship), never
// the name the line claims; a sender without a ship shows as "PLAYER" and its number. What
// a player typed (names and messages) shows exactly as typed, never as markup, without
// control characters, and a message is cut to kMaxMessageLength characters both before it
// is sent and when it arrives. The conversation keeps the newest kMaxLines lines.
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/shared/RemoteCall.h"

namespace game {

class Chat final : public engine::Component {
 public:
  static constexpr int kMaxMessageLength = 120;  // characters (code points)
  static constexpr float kBannerSeconds = 5.0f;
  static constexpr std::size_t kMaxLines = 60;

  engine::Ref<engine::GameObject> ChatPnl;     // the full chat panel
  engine::Ref<engine::Text> ChatText;          // the conversation, one line per message
  engine::Ref<engine::Text> ShortChatText;     // the banner line; its parent is the banner
  engine::Ref<engine::InputField> ChatInput;   // where the player types
  engine::Ref<engine::ScrollRect> ChatScroll;  // scrolls ChatText

  // Sends a line to the other players and appends it here (the input field's submission).
  void ClickSendChatMsg(const std::string& msg);
  // A line from another player, shown under `senderName`.
  void sendChatMsg(const std::string& senderName, const std::string& msg);
  // The battle name of a player in the room, as this device knows it.
  std::string NameOf(net::ActorId player) const;
  // Opens the panel at its newest line.
  void ClickOpenChatPnl();
  // Hides the banner (also when the battle screen opens its info panel).
  void InvokeCloseShortChatText();
  void ResetChat();

  // At most kMaxMessageLength characters of `msg`, never cutting a character in two.
  static std::string Capped(std::string_view msg);

  void Awake() override;

 private:
  void received(std::string claimedName, std::string msg, const PhotonMessageInfo& info);
  void append(std::string line);
  void scrollToBottom();

  std::deque<std::string> lines_;
};

// Builds the chat of a battle: the "Chat" object with its own scene view (kChatViewId), a
// child of `holder` (a root when null), and on `canvas` the open button "ChatButton", the
// banner "ShortChat" and the panel "ChatPnl" with its scroll view, input field and close
// button. The banner and the panel start hidden.
Chat& buildChat(engine::GameObject& canvas, engine::GameObject* holder = nullptr);

}  // namespace game
