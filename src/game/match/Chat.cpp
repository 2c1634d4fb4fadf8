/*
 * Passes chat lines between the input field, the network and the two places that show them. A
 * submitted line is capped, sent to the others and appended locally; a line that arrives gets its
 * name from the sender's ship, then goes to the banner if the panel is closed, and to the
 * conversation either way. The deque of lines is the conversation itself, and the text on screen
 * is rebuilt from it at every append. buildChat creates the objects and connects them, and must
 * add the network view before the chat, because Awake registers the remote call on it.
 */
#include "game/match/Chat.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/match/MatchController.h"
#include "game/shared/App42Data.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"
#include "game/shared/PlayerText.h"
#include "game/shared/UpperCase.h"

namespace game {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Lines are shown in capitals, markup included (the rich text reads its tags in any case).
std::string upper(std::string_view s) { return ToUpper(s); }

// Keeps tags a player typed visible as plain characters. It is applied to each typed piece before
// the line's own colour tags go round it; escaping the finished line would disable those as well.
std::string typed(std::string_view s) { return engine::RichText::Escape(s); }

}  // namespace

std::string Chat::Capped(std::string_view msg) { return CleanText(msg, kMaxMessageLength); }

// Takes the first ship owned by the player that has a name. Room-owned ships are passed over, so a
// player is not shown under the name of one. With no match, player 3 becomes "PLAYER 3".
std::string Chat::NameOf(net::ActorId player) const {
  for (const engine::Ref<GameObject>& ship : App42Data::of(device()).ALL_SHIPS) {
    auto* view = ship ? ship->GetComponent<PhotonView>() : nullptr;
    auto* stats = ship ? ship->GetComponent<ShipGameStats>() : nullptr;
    if (view && stats && !view->isRoomObject() && view->ownerActor() == player && !stats->Name.empty())
      return CleanName(stats->Name);
  }
  return "PLAYER " + std::to_string(player);
}

void Chat::Awake() {
  // The string is the one sendChatMsg hands to Invoke for the delayed hiding, so the two must
  // change together.
  expose("InvokeCloseShortChatText", [this] { InvokeCloseShortChatText(); });
  if (auto* view = GetComponent<PhotonView>()) view->AddRpc("sendChatMsg", Sender::Anyone, *this, &Chat::received);
  else device().log().error("chat: no network view on {}; lines cannot travel", gameObject().name());
}

void Chat::ClickSendChatMsg(const std::string& typedMsg) {
  const std::string msg = Capped(typedMsg);
  const std::string me = CleanName(App42Data::of(device()).MY_SHIP_NAME);
  if (auto* view = GetComponent<PhotonView>()) view->RPC("sendChatMsg", net::Target::others(), false, me, msg);
  // The call above goes to the others only and does not come back, so the player's own line has to
  // be added here.
  append(upper("<color=darkblue>" + typed(me) + "> </color>" + typed(msg)) + "\n");
  scrollToBottom();
  if (ChatInput) ChatInput->setText(upper(msg));
}

// The unnamed first argument is the name the call carries. It stays in the signature to match what
// is sent, but the name shown is looked up from the sender's number.
void Chat::received(std::string, std::string msg, const PhotonMessageInfo& info) {
  sendChatMsg(NameOf(info.sender), msg);
}

void Chat::sendChatMsg(const std::string& name, const std::string& received) {
  const std::string senderName = CleanName(name);
  const std::string msg = Capped(received);
  if (!ChatPnl || !ChatPnl->activeSelf()) {
    if (ShortChatText) {
      if (engine::Transform* banner = ShortChatText->transform().parent()) banner->gameObject().SetActive(true);
      ShortChatText->setText(upper(typed(senderName) + "> " + typed(msg)));
    }
    // Drops the hiding still pending from an earlier line, so the newest line gets its full time:
    // with lines at 0 and 3 seconds the banner closes at 8, not at 5.
    CancelInvoke();
    Invoke("InvokeCloseShortChatText", kBannerSeconds);
  }
  append(upper("<color=#762A00FF>" + typed(senderName) + "> </color>" + typed(msg)) + "\n");
  scrollToBottom();
}

void Chat::ClickOpenChatPnl() {
  if (ChatPnl) ChatPnl->SetActive(true);
  scrollToBottom();
}

void Chat::InvokeCloseShortChatText() {
  if (!ShortChatText) return;
  if (engine::Transform* banner = ShortChatText->transform().parent()) banner->gameObject().SetActive(false);
}

void Chat::ResetChat() {
  lines_.clear();
  if (ChatText) ChatText->setText({});
  // An empty line is not stored; this call just makes append recompute the height, which falls to
  // zero with no lines left.
  append({});
}

void Chat::append(std::string line) {
  if (!ChatText) return;
  if (!line.empty()) lines_.push_back(std::move(line));
  // The oldest line goes once the conversation is full, so a line costs the same however
  // long the battle has been chatting.
  while (lines_.size() > kMaxLines) lines_.pop_front();
  std::string text;
  for (const std::string& l : lines_) text += l;
  ChatText->setText(std::move(text));
  // The conversation grows downwards; the scroll view needs to know how far.
  const float lineHeight = static_cast<float>(ChatText->fontSize) * ChatText->lineSpacing * 1.25f;
  RectTransform& rect = RectTransform::Of(ChatText->gameObject());
  // The width is kept and the height follows the number of lines: font size 24 at line spacing 1
  // gives 30 units a line, so 10 lines make 300.
  rect.setSizeDelta({rect.sizeDelta().x, static_cast<float>(lines_.size()) * lineHeight});
}

void Chat::scrollToBottom() {
  // Zero is the bottom of the scroll range. Callers that add a line do so first, so that the new
  // height is already set.
  if (ChatScroll) ChatScroll->setVerticalNormalizedPosition(0.0f);
}

namespace {

// The size is relative to the anchors. Where both anchors coincide it is the element's real size;
// where they span the parent it is added to that span, so a width of -30 means 30 less than the
// parent.
GameObject& element(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 position, Vector2 size) {
  GameObject& o = parent.CreateChild(name);
  o.setLayer(Layers::UI);
  RectTransform& r = RectTransform::Of(o);
  r.setAnchors(anchorMin, anchorMax);
  r.setPivot(pivot);
  r.setSizeDelta(size);
  r.setAnchoredPosition(position);
  return o;
}

engine::Text& label(GameObject& o, int fontSize, engine::Color colour) {
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = fontSize;
  t.setColor(colour);
  return t;
}

constexpr engine::Color kParchment{0.96f, 0.93f, 0.84f, 0.88f};
constexpr engine::Color kInk{0.10f, 0.08f, 0.06f, 1.0f};

}  // namespace

Chat& buildChat(GameObject& canvas, GameObject* holder) {
  GameObject& host = holder ? holder->CreateChild("Chat") : canvas.scene().CreateGameObject("Chat");
  // The view id is fixed, so the chat has the same one on every device and a line sent from one
  // finds its counterpart on the others.
  host.AddComponent<PhotonView>().setSceneView(kChatViewId);
  Chat& chat = host.AddComponent<Chat>();

  const Vector2 topLeft{0.0f, 1.0f}, topCentre{0.5f, 1.0f};

  // On the left edge below the health bar and the bonus icons.
  GameObject& open = element(canvas, "ChatButton", topLeft, topLeft, topLeft, {30.0f, -185.0f}, {120.0f, 60.0f});
  open.AddComponent<engine::Image>().setColor(kParchment);
  // The listener holds a Ref and tests it, so a click after the chat is gone does nothing.
  open.AddComponent<engine::Button>().onClick.AddListener([c = engine::Ref<Chat>(chat)] {
    if (c) c->ClickOpenChatPnl();
  });
  GameObject& openLabel = element(open, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  label(openLabel, 28, kInk).alignment = engine::TextAnchor::MiddleCenter;
  openLabel.GetComponent<engine::Text>()->setText("CHAT");

  GameObject& banner = element(canvas, "ShortChat", topCentre, topCentre, topCentre, {0.0f, -20.0f}, {900.0f, 56.0f});
  auto& bannerBack = banner.AddComponent<engine::Image>();
  bannerBack.setColor(kParchment);
  // The banner lies over the battle screen, and would otherwise catch clicks meant for what is
  // beneath it.
  bannerBack.setRaycastTarget(false);
  GameObject& bannerText = element(banner, "ShortChatText", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24.0f, 0.0f});
  engine::Text& shortText = label(bannerText, 26, kInk);
  shortText.alignment = engine::TextAnchor::MiddleLeft;
  chat.ShortChatText = shortText;
  banner.SetActive(false);

  GameObject& panel = element(canvas, "ChatPnl", {0.0f, 0.0f}, {0.45f, 1.0f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {0.0f, -120.0f});
  panel.AddComponent<engine::Image>().setColor(kParchment);
  chat.ChatPnl = panel;

  // Being 130 shorter than the panel and moved up by 25 leaves 40 free above and 90 below. The
  // input field fills 15 to 75 of the lower strip.
  GameObject& scroll = element(panel, "ChatScroll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.0f, 25.0f}, {-30.0f, -130.0f});
  scroll.AddComponent<engine::Image>().setColor({1, 1, 1, 0.35f});
  auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
  // Anchored and pivoted at the top, so the height set by append extends the text downwards and
  // its first line stays put.
  GameObject& lines = element(scroll, "ChatText", topLeft, {1.0f, 1.0f}, topLeft, {}, {-16.0f, 0.0f});
  engine::Text& chatText = label(lines, 24, kInk);
  scrollRect.content = RectTransform::Of(lines);
  chat.ChatText = chatText;
  chat.ChatScroll = scrollRect;

  // Being 120 narrower and moved left by 45 leaves 15 free on the left and 105 on the right, room
  // for the 60 wide close button.
  GameObject& input = element(panel, "ChatInput", {0, 0}, {1, 0}, {0.5f, 0.0f}, {-45.0f, 15.0f}, {-120.0f, 60.0f});
  input.AddComponent<engine::Image>().setColor(engine::Color::white());
  auto& field = input.AddComponent<engine::InputField>();
  field.setCharacterLimit(Chat::kMaxMessageLength);
  GameObject& inputText = element(input, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20.0f, 0.0f});
  engine::Text& shownInput = label(inputText, 24, kInk);
  shownInput.alignment = engine::TextAnchor::MiddleLeft;
  // The field shows tags as typed, which is why ClickSendChatMsg can put the message back into it
  // without escaping.
  shownInput.supportRichText = false;
  field.textComponent = shownInput;
  field.onSubmit.AddListener([c = engine::Ref<Chat>(chat)](const std::string& text) {
    if (c) c->ClickSendChatMsg(text);
  });
  chat.ChatInput = field;

  GameObject& close = element(panel, "CloseBtn", {1, 0}, {1, 0}, {1, 0}, {-15.0f, 15.0f}, {60.0f, 60.0f});
  close.AddComponent<engine::Image>().setColor({0.55f, 0.20f, 0.12f, 1.0f});
  close.AddComponent<engine::Button>().onClick.AddListener([p = engine::Ref<GameObject>(panel)] {
    if (p) p->SetActive(false);
  });
  panel.SetActive(false);
  return chat;
}

}  // namespace game
