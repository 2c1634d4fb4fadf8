#pragma once
// The keys the game and the text fields read. Escape is also the phone's back key.
namespace engine {

enum class KeyCode {
  Escape,
  Return,
  KeypadEnter,
  Backspace,
  Delete,
  Tab,
  Space,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Home,
  End,
  Count
};

}  // namespace engine
