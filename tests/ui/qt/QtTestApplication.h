// The one QApplication of the Qt tests, made on first use (offscreen unless
// the environment asks for another platform) and kept to the end of the run.
#pragma once

class QApplication;

namespace cvtest {

QApplication& QtTestApplication();

}  // namespace cvtest
