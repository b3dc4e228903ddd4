/*
 * Plugs the component framework into hooks the lower layers expose: the installed hook records are
 * copied, one member is replaced and the copy is stored back, while the presenter and disk dialog
 * are simply installed.
 */
#include "app/SetupUserInterface.h"

#include <memory>

#include "app/ApplicationMsgBoxPresenter.h"
#include "package/Languages.h"
#include "package/dialogs/NewDisk.h"
#include "package/dialogs/SelLangForm.h"
#include "startup/StartupHooks.h"
#include "sysops/MsgBoxPresenter.h"
#include "ui/Application.h"

namespace app {

void InstallSetupUserInterface() {
  ui::Application().SetTitle("Setup");
  package::TLanguageActivationHooks activation = package::LanguageActivationHooks();
  activation.SetApplicationTitle = [](const std::string& title) { ui::Application().SetTitle(title); };
  package::SetLanguageActivationHooks(std::move(activation));

  sysops::InstallMsgBoxPresenter(std::make_unique<TApplicationMsgBoxPresenter>());

  // Starting from the installed record matters: a fresh one would drop what other layers set.
  startup::TStartupHooks hooks = startup::StartupHooks();
  hooks.SelectLanguage = &package::SelectLanguage;
  startup::SetStartupHooks(std::move(hooks));
  package::InstallSelectDisk();
}

}  // namespace app
