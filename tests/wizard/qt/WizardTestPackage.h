// A package that shows every page of the wizard, with texts long enough to
// test the layout: licence in rich text, password, information texts, user
// information, setup types and components with sizes, a program group,
// grouped tasks with a choice among two, and programs offered on the
// Finished page.
#pragma once

namespace wizardqttest {

// Makes it the setup data (English active) and sets what start-up would
// have computed from it.
void UseEveryPagePackage();

}  // namespace wizardqttest
