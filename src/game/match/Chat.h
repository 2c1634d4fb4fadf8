#pragma once
// The battle chat: one-line messages between the players of a room. A full panel shows the
// whole conversation; while it is closed, a line that arrives shows for 5 seconds in a short
// banner. Every line is shown in capitals, the player's own in dark blue and the others' in
// dark brown. There is no history beyond the scene.
//
// Lines travel as "sendChatMsg" (sender's name, message) on the chat's own scene view, to the
// others, not encrypted, taken from anyone in the room. What a player typed (names and
// messages) shows exactly as typed, never as markup, and a message is cut to
// kMaxMessageLength characters both before it is sent and when it arrives.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

class Chat final : public engine::Component {
 public:
  static constexpr int kMaxMessageLength = 120;  // characters (code points)
  static constexpr float kBannerSeconds = 5.0f;

  engine::Ref<engine::GameObject> ChatPnl;     // the full chat panel
  engine::Ref<engine::Text> ChatText;          // the conversation, one line per message
  engine::Ref<engine::Text> ShortChatText;     // the banner line; its parent is the banner
  engine::Ref<engine::InputField> ChatInput;   // where the player types
  engine::Ref<engine::ScrollRect> ChatScroll;  // scrolls ChatText

  // Sends a line to the other players and appends it here (the input field's submission).
  void ClickSendChatMsg(const std::string& msg);
  // A line from another player.
  void sendChatMsg(const std::string& senderName, const std::string& msg);
  // Opens the panel at its newest line.
  void ClickOpenChatPnl();
  // Hides the banner (also when the battle screen opens its info panel).
  void InvokeCloseShortChatText();
  void ResetChat();

  // At most kMaxMessageLength characters of `msg`, never cutting a character in two.
  static std::string Capped(std::string_view msg);

  void Awake() override;

 private:
  void append(const std::string& line);
  void scrollToBottom();
};

// Builds the chat of a battle: the "Chat" object with its own scene view (kChatViewId), a
// child of `holder` (a root when null), and on `canvas` the open button "ChatButton", the
// banner "ShortChat" and the panel "ChatPnl" with its scroll view, input field and close
// button. The banner and the panel start hidden.
Chat& buildChat(engine::GameObject& canvas, engine::GameObject* holder = nullptr);

}  // namespace game
