#pragma once
// The "LOG IN" dialog: where the desktop's games account is named and its password given,
// to sign in to it or to create it. The games services open it when a sign-in finds no
// account remembered; it stays until the sign-in works or the player cancels, and says in
// its error line why a try did not work (wrong password, a name already taken, no server).
// The password field shows stars; the password goes to the games services only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class LogInDialog final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr const char* kSigningIn = "SIGNING IN...";

  engine::Ref<engine::GameObject> LogInAnimator;  // the dialog, over the whole menu
  engine::Ref<engine::InputField> AccountNameInput;
  engine::Ref<engine::InputField> AccountPasswordInput;
  engine::Ref<engine::Text> LogInErrorTxt;

  bool isOpen() const;
  // Shows the dialog with the remembered account name, an empty password and no error.
  void Show();

  void ClickSignInAccount();
  void ClickCreateAccount();
  void ClickCancelLogIn();

  // The back key cancels the open dialog; false when it is not open.
  bool BackKey();

  void Awake() override;
  void OnDestroy() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;

 private:
  void submit(bool create);
  void setBusy(bool busy);
  void setError(const std::string& text);
  void hide();

  bool open_ = false;
  bool busy_ = false;
};

}  // namespace game
