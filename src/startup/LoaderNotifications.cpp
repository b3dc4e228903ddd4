/*
 * Installs default senders into two hook sets, leaving hooks that are already set alone. The
 * lambdas read LoaderMode and LoaderWindow when called, so connecting may come before the command
 * line is read.
 */
#include "startup/LoaderNotifications.h"

#include "package/Languages.h"
#include "startup/RunState.h"
#include "startup/StartupHooks.h"

namespace startup {

void ConnectLoaderNotifications() {
  package::TLanguageActivationHooks language = package::LanguageActivationHooks();
  if (!language.NotifyLoader) {
    language.NotifyLoader = [](int index) {
      if (LoaderMode)
        win::SendNotifyMessage(LoaderWindow, LoaderMessage, LoaderLanguageActivated, static_cast<win::LPARAM>(index));
    };
    package::SetLanguageActivationHooks(std::move(language));
  }
  TStartupHooks hooks = StartupHooks();
  // SendMessage returns only after the window has handled the request, unlike SendNotifyMessage
  // above.
  if (!hooks.SendLoaderRestartRequest) {
    // Shutdown asks for it in LoaderMode only.
    hooks.SendLoaderRestartRequest = [] { win::SendMessage(LoaderWindow, LoaderMessage, LoaderRestartRequest, 0); };
    SetStartupHooks(std::move(hooks));
  }
}

}  // namespace startup
