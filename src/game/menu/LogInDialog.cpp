/*
 * Answers a sign-in prompt from the platform's account service: it shows a panel, passes on the
 * typed name and password and acts on the outcome reported back. Awake installs the prompt and
 * OnDestroy removes it. Between them open_ tells whether the dialog is up and busy_ whether a try
 * is running. Success hides the dialog, a failed try leaves it open with a message, and a cancel
 * closes it and tells the service.
 */
#include "game/menu/LogInDialog.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/MainMenu.h"
#include "platform/games/BackendGamesServices.h"

namespace game {

void LogInDialog::Awake() {
  // The desktop's games services ask through this dialog; a platform that signs in on its
  // own never opens it.
  if (platform::AccountSignIn* signIn = platform::accountSignIn(device()))
    signIn->SetSignInPrompt([self = engine::Ref<LogInDialog>(this)] {
      // The prompt can outlive the dialog, so it holds a Ref and does nothing once the dialog is
      // gone.
      if (LogInDialog* me = self.get()) me->Show();
    });
}

void LogInDialog::OnDestroy() {
  if (platform::AccountSignIn* signIn = platform::accountSignIn(device())) {
    // The prompt is removed before the cancel, so nothing the cancel sets off can ask this dialog
    // again.
    signIn->SetSignInPrompt(nullptr);
    if (isOpen()) signIn->CancelSignIn();
  }
}

// The flag alone is not enough: with its panel destroyed the dialog counts as closed.
bool LogInDialog::isOpen() const { return open_ && LogInAnimator.get(); }

void LogInDialog::Show() {
  engine::GameObject* panel = LogInAnimator.get();
  if (!panel) {
    // Without its screen the player cannot answer: the sign-in gives up at once.
    device().log().warn("menu: no LogInAnimator to ask for the games account");
    if (platform::AccountSignIn* signIn = platform::accountSignIn(device())) signIn->CancelSignIn();
    return;
  }
  platform::AccountSignIn* signIn = platform::accountSignIn(device());
  if (auto* name = AccountNameInput.get()) name->setText(signIn ? signIn->RememberedName() : std::string());
  if (auto* password = AccountPasswordInput.get()) password->setText("");
  setError("");
  setBusy(false);
  open_ = true;
  // animInOut ignores a request to show a panel that is still active. Without this line a dialog
  // reopened during its fade would not play in, and the pending switch-off would then hide it.
  if (panel->activeSelf()) panel->SetActive(false);  // still fading out from the last time
  if (MainMenu* menu = GetComponent<MainMenu>())
    menu->animInOut(panel, true);
  else
    panel->SetActive(true);
}

void LogInDialog::ClickSignInAccount() { submit(false); }
void LogInDialog::ClickCreateAccount() { submit(true); }

void LogInDialog::submit(bool create) {
  platform::AccountSignIn* signIn = platform::accountSignIn(device());
  // busy_ keeps a second click from starting another try while one is running.
  if (busy_ || !signIn || !isOpen()) return;
  const std::string name = AccountNameInput.get() ? AccountNameInput->text() : std::string();
  const std::string password = AccountPasswordInput.get() ? AccountPasswordInput->text() : std::string();
  setBusy(true);
  setError(kSigningIn);
  signIn->SignInAccount(name, password, create,
                        [self = engine::Ref<LogInDialog>(this)](platform::AccountOutcome outcome, const std::string& message) {
                          LogInDialog* me = self.get();
                          if (!me) return;
                          me->setBusy(false);
                          if (outcome == platform::AccountOutcome::SignedIn) return me->hide();
                          me->setError(message);
                          // After a wrong password the name stays and the password must be typed
                          // again. Other failures leave both fields as they are.
                          if (outcome == platform::AccountOutcome::WrongPassword)
                            if (auto* password = me->AccountPasswordInput.get()) password->setText("");
                        });
}

void LogInDialog::ClickCancelLogIn() {
  if (!isOpen()) return;
  hide();
  if (platform::AccountSignIn* signIn = platform::accountSignIn(device())) signIn->CancelSignIn();
}

void LogInDialog::hide() {
  // The flag is cleared directly, which leaves the buttons as they were; Show enables them again
  // through setBusy.
  busy_ = false;
  open_ = false;
  if (auto* password = AccountPasswordInput.get()) password->setText("");  // not kept on the screen
  engine::GameObject* panel = LogInAnimator.get();
  if (!panel) return;
  if (MainMenu* menu = GetComponent<MainMenu>())
    menu->animInOut(panel, false);
  else
    panel->SetActive(false);
}

void LogInDialog::setBusy(bool busy) {
  busy_ = busy;
  engine::GameObject* panel = LogInAnimator.get();
  if (!panel) return;
  // The cancel button is not in this list, so the player can still give up while a try is running.
  for (const char* name : {"ClickSignInAccount", "ClickCreateAccount"})
    if (engine::Transform* t = panel->transform().Find(std::string("Dialog/") + name))
      if (auto* button = t->gameObject().GetComponent<engine::Button>()) button->setInteractable(!busy);
}

void LogInDialog::setError(const std::string& text) {
  if (auto* line = LogInErrorTxt.get()) line->setText(text);
}

bool LogInDialog::BackKey() {
  if (!isOpen()) return false;
  ClickCancelLogIn();
  return true;
}

void LogInDialog::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickSignInAccount", *this, &LogInDialog::ClickSignInAccount);
  h.Add("ClickCreateAccount", *this, &LogInDialog::ClickCreateAccount);
  h.Add("ClickCancelLogIn", *this, &LogInDialog::ClickCancelLogIn);
}

void LogInDialog::BindUi(engine::UiRefs& refs) {
  LogInAnimator = refs.object("LogInAnimator");
  AccountNameInput = refs.get<engine::InputField>("AccountNameInput");
  AccountPasswordInput = refs.get<engine::InputField>("AccountPasswordInput");
  LogInErrorTxt = refs.get<engine::Text>("LogInErrorTxt");
}

}  // namespace game
