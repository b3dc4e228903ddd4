// The peer of a form: a top-level QWidget whose client area is the form's.
// The border style and border icons become window flags (fixed size unless
// sizeable), the caption the window title; the model's outer position is the
// window frame's and its client size the widget's. The close box, the user's
// moving and sizing, minimizing and activating go to the model as the
// window messages and calls Windows would make of them.
#pragma once

#include "ui/Forms.h"
#include "ui/qt/QtPaintedPeer.h"

namespace ui {

class QtFormPeer : public QtWinControlPeer {
 public:
  explicit QtFormPeer(TCustomForm& form);
  ~QtFormPeer() override;

  TCustomForm& Form() const { return static_cast<TCustomForm&>(Control()); }

  // Called by the form's widget for what the window system did.
  void CloseRequested();
  void MovedByUser(QPoint framePosition);
  void ResizedByUser(QSize clientSize);
  void ActivatedByUser();
  void WindowStateChangedByUser(Qt::WindowStates states);
  // Shows the window as the model's visibility and window state (and the
  // application's) say.
  void ApplyShowing();

 protected:
  void Apply(unsigned what) override;
  bool MouseIsNative() const override { return false; }
  // The window is the client area already.
  QPoint ClientOffset(QWidget& part) const override;

 private:
  void ApplyBorder();
  void ApplyFormBounds();
  bool FixedSize() const;

  class UserGeometryScope {
   public:
    explicit UserGeometryScope(bool& flag) : Flag(flag) { Flag = true; }
    ~UserGeometryScope() { Flag = false; }
    UserGeometryScope(const UserGeometryScope&) = delete;
    UserGeometryScope& operator=(const UserGeometryScope&) = delete;

   private:
    bool& Flag;
  };
  // Set while a move or resize of the user's reaches the model.
  bool FUserGeometry = false;
};

// The application was minimized (every shown form is) or restored (every
// form shows as its own state says).
void ApplyApplicationMinimized();

}  // namespace ui
