// uigallery: one form with every control of the framework and of the setup's
// own controls, shown on the Qt widgetset, or saved as a PNG screenshot.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "GalleryForm.h"
#include "win/prefix/ThrowAwayPrefix.h"
#include "controls/ControlsClasses.h"
#include "ui/Application.h"
#include "ui/ClassLibrary.h"
#include "ui/qt/ChooseWidgetset.h"
#include "ui/qt/QtWidgetset.h"
#include "ui/qt/Screenshot.h"
#include "win/Api.h"

namespace {

constexpr const char* Usage =
    "Usage: uigallery [--screenshot FILE]\n"
    "Shows a form with every control of the setup's windows.\n"
    "  --screenshot FILE  save the form as a PNG file and exit (offscreen when there is no display)\n"
    "  --help             show this help\n";

// An empty Screenshot means that the form is shown for use and not saved.
struct Options {
  bool Help = false;
  std::string Screenshot;
};

// Stops at the first argument it doesn't know. A "--screenshot" in last place has no file name
// after it and is reported the same way.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
    } else if (argument == "--screenshot" && i + 1 < argc) {
      options.Screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "uigallery: unknown argument '%s'\n", argument.c_str());
      return false;
    }
  }
  return true;
}

int Run(const Options& options) {
  bool display = ui::QtDisplayAvailable();
  if (!display && options.Screenshot.empty()) {
    std::fprintf(stderr, "uigallery: no display to show the form on; use --screenshot FILE\n");
    return 1;
  }
  // A screenshot needs Qt's widgets, which the offscreen platform has without a display.
  if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Must come before GetACP, which asks the Windows layer on this prefix. As a local declared
  // first it also outlives the form and the widgetset, which are torn down before the return.
  win::prefix::TThrowAwayPrefix prefix;
  ui::InstallWidgetset(std::make_unique<ui::QtWidgetset>(win::GetACP()));
  ui::RegisterStandardClasses();
  controls::RegisterControlsClasses();
  int result = 0;
  {
    uigallery::TGalleryForm& form = ui::Application().CreateForm<uigallery::TGalleryForm>(CV_RESOURCES_DIR);
    if (options.Screenshot.empty()) {
      // The progress runs only in the shown form; a screenshot keeps the starting position.
      form.StartAnimation();
      ui::Application().Run();
    } else {
      form.Show();
      form.ShowKeyboardCues();
      // Handles the messages that showing the form and changing its cues left waiting, so the
      // picture is taken of the updated form.
      ui::Application().ProcessMessages();
      if (!ui::SaveScreenshot(form, options.Screenshot)) {
        std::fprintf(stderr, "uigallery: cannot write %s\n", options.Screenshot.c_str());
        // Kept in result instead of returned at once, so that the teardown below still runs.
        result = 1;
      }
    }
  }
  // The form goes while its widgetset is still installed; the reference from the block above is
  // dead after this.
  ui::ResetApplication();
  ui::InstallWidgetset(nullptr);
  return result;
}

}  // namespace

// A wrong command line prints the usage to standard error and gives 2, while requested help goes
// to standard output and gives 0. Help is handled before Run, so it works without a display.
// Exceptions from Run give 1.
int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  if (options.Help) {
    std::fputs(Usage, stdout);
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "uigallery: %s\n", error.what());
    return 1;
  }
}
