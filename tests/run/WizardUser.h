// The user of an interactive run in the process: a list of steps, each
// taken once the wizard shows its page and waits for the user. The steps
// are checked on a timer of the headless widgetset's virtual clock, which
// moves only while the application's loop is idle, so no step is taken in
// the middle of the installation or of another step's nested loops.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ui/Edit.h"
#include "ui/Timer.h"
#include "ui/headless/HeadlessDriver.h"

namespace runtest {

class TWizardUser {
 public:
  explicit TWizardUser(ui::HeadlessDriver& driver) : Driver(driver) {}
  ~TWizardUser();
  TWizardUser(const TWizardUser&) = delete;
  TWizardUser& operator=(const TWizardUser&) = delete;

  // Starts watching the wizard; for each run, once its application exists.
  void Start();
  // On page, act.
  void On(int page, std::function<void()> act);
  // On page, press Next.
  void NextOn(int page);
  // What a user does to replace an edit's text: click into it, go to the
  // end, rub out, type.
  void Retype(ui::TCustomEdit& edit, const std::string& text);
  // Steps not taken (a failure of the test when the run ends with any).
  const std::deque<std::pair<int, std::function<void()>>>& Remaining() const { return Steps; }

  ui::HeadlessDriver& Driver;

 private:
  void Tick();

  std::deque<std::pair<int, std::function<void()>>> Steps;
  std::unique_ptr<ui::TTimer> Timer;
  bool Acting = false;
  int IdleTicks = 0;
};

}  // namespace runtest
