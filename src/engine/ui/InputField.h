#pragma once
// A one-line text field. A click on it gives it the focus; while focused, what is typed on
// the device's keyboard goes into it (the event system feeds it: printable text, Backspace,
// Return to submit, Escape to stop editing). Editing ends when the text is submitted, the
// focus goes elsewhere (a press anywhere else) or the field is switched off: onEndEdit runs
// then with the text; onSubmit runs before it for Return only.
//
// The character limit counts characters (UTF-8 code points), 0 meaning none; typed text
// past it is dropped, and so are line breaks and other control characters.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Text;

class InputField final : public Selectable {
 public:
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  UiEvent<const std::string&> onSubmit;
  Ref<Text> textComponent;  // shows the text, kept in step with it

  const std::string& text() const { return text_; }
  // Cut to the limit; onValueChanged runs when the text changed.
  void setText(std::string text);
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  // A password field shows one "*" per character, on the screen and in dumps.
  bool isMasked() const { return masked_; }
  void setMasked(bool masked);
  // The text as the field shows it.
  std::string shownText() const;

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();

  // Typing into the field (the event system calls these for the focused field).
  void AppendText(std::string_view utf8);
  void Backspace();
  void Submit();

  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  friend class EventSystem;
  void endEdit();

  std::string text_;
  int characterLimit_ = 0;
  bool masked_ = false;
};

}  // namespace engine
