/*
 * Typing, Backspace and calls from code all change the text through setText, which cuts it to the
 * limit, updates the shown Text and then runs onValueChanged. The event system holds the focus;
 * the field only asks for it or gives it up, and endEdit is called back when it is lost.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Device.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// UTF-8 bytes of the form 10xxxxxx continue a character, so "é" (C3 A9) counts once.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if (!continuation(c)) ++n;
  return n;
}

// The first `count` characters of s.
std::string_view firstCharacters(std::string_view s, std::size_t count) {
  // For "aéb" and a count of 2, the third start byte is at index 3, so the first three bytes are
  // returned and "é" stays whole.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!continuation(static_cast<unsigned char>(s[i])) && seen++ == count) return s.substr(0, i);
  return s;
}

}  // namespace

void InputField::setText(std::string text) {
  if (characterLimit_ > 0) text.resize(firstCharacters(text, static_cast<std::size_t>(characterLimit_)).size());
  // Stops a change handler that sets the same text again from calling itself without end.
  if (text == text_) return;
  text_ = std::move(text);
  if (Text* shown = textComponent.get()) shown->setText(shownText());
  onValueChanged.Invoke(text_);
}

void InputField::setMasked(bool masked) {
  masked_ = masked;
  if (Text* shown = textComponent.get()) shown->setText(shownText());
}

std::string InputField::shownText() const { return masked_ ? std::string(codePoints(text_), '*') : text_; }

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = limit > 0 ? limit : 0;
  // Run again so that a lower limit cuts the text already there.
  setText(text_);
}

bool InputField::isFocused() const {
  auto* events = device().findLocal<EventSystem>();
  return events && events->focused() == this;
}

void InputField::ActivateInputField() {
  if (IsInteractable()) EventSystem::of(device()).Focus(this);
}

void InputField::DeactivateInputField() {
  if (isFocused()) EventSystem::of(device()).Focus(nullptr);
}

void InputField::AppendText(std::string_view utf8) {
  std::string typed;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) typed += c;
  if (characterLimit_ > 0) {
    std::size_t have = codePoints(text_);
    std::size_t room = have < static_cast<std::size_t>(characterLimit_) ? characterLimit_ - have : 0;
    typed.resize(firstCharacters(typed, room).size());
  }
  if (!typed.empty()) setText(text_ + typed);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back to the start byte of the last character: in "aé", end goes from 2 to 1 and "a"
  // remains.
  std::size_t end = text_.size() - 1;
  while (end > 0 && continuation(static_cast<unsigned char>(text_[end]))) --end;
  setText(text_.substr(0, end));
}

void InputField::Submit() {
  onSubmit.Invoke(text_);
  if (isFocused())
    EventSystem::of(device()).Focus(nullptr);  // ends the edit
  else
    endEdit();
}

void InputField::endEdit() { onEndEdit.Invoke(text_); }

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

}  // namespace engine
