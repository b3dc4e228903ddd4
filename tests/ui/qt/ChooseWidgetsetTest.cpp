// The widgetset by the environment: Qt with a display or a named Qt
// platform, headless without; empty variables count as unset.
#include "ui/qt/ChooseWidgetset.h"

#include <optional>

#include <QByteArray>
#include <gtest/gtest.h>

#include "ui/headless/HeadlessWidgetset.h"
#include "ui/qt/QtTestApplication.h"
#include "ui/qt/QtWidgetset.h"

namespace ui {
namespace {

// The order matters: Saved holds the old values by the same index.
constexpr const char* Variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

class ChooseWidgetsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the saving, so Saved holds the environment as it is once the application
    // exists.
    cvtest::QtTestApplication();
    for (const char* name : Variables)
      Saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
  }
  void TearDown() override {
    // Goes by the size of Saved, so only variables that were really saved are restored; one that
    // was unset before is removed again, not left empty.
    for (std::size_t i = 0; i < Saved.size(); ++i) Set(Variables[i], Saved[i] ? Saved[i]->constData() : nullptr);
  }
  // A null value removes the variable and "" sets it to an empty one, two states the cases below
  // tell apart.
  static void Set(const char* name, const char* value) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }

  std::vector<std::optional<QByteArray>> Saved;
};

TEST_F(ChooseWidgetsetTest, ADisplayOrAQtPlatformMeansQt) {
  struct Case {
    const char* Display;
    const char* Wayland;
    const char* Platform;
    bool Qt;
  };
  // The row of three empty strings expects headless, as if nothing were set; in the last row the
  // named platform decides although the display is empty.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false}, {":0", nullptr, nullptr, true},       {nullptr, "wayland-0", nullptr, true},
      {nullptr, nullptr, "offscreen", true}, {"", "", "", false},               {"", nullptr, "xcb", true},
  };
  for (const Case& c : cases) {
    Set("DISPLAY", c.Display);
    Set("WAYLAND_DISPLAY", c.Wayland);
    Set("QT_QPA_PLATFORM", c.Platform);
    EXPECT_EQ(QtDisplayAvailable(), c.Qt) << (c.Display ? c.Display : "-") << " " << (c.Wayland ? c.Wayland : "-")
                                          << " " << (c.Platform ? c.Platform : "-");
    std::unique_ptr<Widgetset> chosen = ChooseWidgetset(1252);
    // Both casts are checked, so a null result fails as well: one of the two has to succeed.
    EXPECT_EQ(dynamic_cast<QtWidgetset*>(chosen.get()) != nullptr, c.Qt);
    EXPECT_EQ(dynamic_cast<HeadlessWidgetset*>(chosen.get()) != nullptr, !c.Qt);
  }
}

}  // namespace
}  // namespace ui
