// Registry entries of the forms and the application object.
#include "ui/Application.h"
#include "ui/EnumNames.h"
#include "ui/GraphicsClasses.h"

namespace ui {

// Describes the form classes and the application object to the class registry, with their
// properties, methods and events under string names. The entries form a chain of parents: TForm
// extends TCustomForm, which extends TScrollingWinControl, which extends TWinControl; TApplication
// hangs directly under TComponent. Each entry is built once, on the first call of its StaticClass,
// and shared by later callers.
const ClassInfo& TScrollingWinControl::StaticClass() {
  static const ClassInfo info = ClassBuilder<TScrollingWinControl, TWinControl>().Build();
  return info;
}

const ClassInfo& TCustomForm::StaticClass() {
  // Active and Canvas have no setter here: activation goes through SetFocus or the application,
  // and the form owns its canvas. The parameter names of an event follow the order in which the
  // form passes the arguments. For OnClose and OnCloseQuery the second one is an answer: the form
  // reads Action or CanClose back after the handler returns, so a caller that works by name has to
  // carry the changed value back.
  static const ClassInfo info =
      ClassBuilder<TCustomForm, TScrollingWinControl>()
          .Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
          .Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
          .Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
          .Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
          .Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
          .Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
          .Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
          .Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
          .PublicProperty("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
          .PublicProperty("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult, "TModalResult")
          .PublicProperty("Active", &TCustomForm::Active)
          .PublicProperty("Canvas", &TCustomForm::Canvas)
          .Method("ShowModal", &TCustomForm::ShowModal)
          .Method("Close", &TCustomForm::Close)
          .Method("CloseQuery", &TCustomForm::CloseQuery)
          .Method("Release", &TCustomForm::Release)
          .Event("OnActivate", &TCustomForm::OnActivate, "TNotifyEvent", {"Sender"})
          .Event("OnDeactivate", &TCustomForm::OnDeactivate, "TNotifyEvent", {"Sender"})
          .Event("OnShow", &TCustomForm::OnShow, "TNotifyEvent", {"Sender"})
          .Event("OnHide", &TCustomForm::OnHide, "TNotifyEvent", {"Sender"})
          .Event("OnPaint", &TCustomForm::OnPaint, "TNotifyEvent", {"Sender"})
          .Event("OnResize", &TCustomForm::OnResize, "TNotifyEvent", {"Sender"})
          .Event("OnClose", &TCustomForm::OnClose, "TCloseEvent", {"Sender", "Action"})
          .Event("OnCloseQuery", &TCustomForm::OnCloseQuery, "TCloseQueryEvent", {"Sender", "CanClose"})
          .Build();
  return info;
}

const ClassInfo& TForm::StaticClass() {
  // TForm registers no members itself, so a new form property belongs in the TCustomForm entry
  // above.
  static const ClassInfo info = ClassBuilder<TForm, TCustomForm>().Build();
  return info;
}

const ClassInfo& TApplication::StaticClass() {
  // MainForm and Terminated are registered without a setter; the state behind Terminated is
  // changed by calling Terminate. The three names given for MessageBox must stay in the order of
  // its parameters.
  static const ClassInfo info =
      ClassBuilder<TApplication, TComponent>()
          .Abstract()
          .PublicProperty("Title", &TApplication::Title, &TApplication::SetTitle)
          .PublicProperty("MainForm", &TApplication::MainForm)
          .PublicProperty("Terminated", &TApplication::Terminated)
          .Method("ProcessMessages", &TApplication::ProcessMessages)
          .Method("HandleMessage", &TApplication::HandleMessage)
          .Method("Terminate", &TApplication::Terminate)
          .Method("Minimize", &TApplication::Minimize)
          .Method("Restore", &TApplication::Restore)
          .Method("MessageBox", &TApplication::MessageBox, {"Text", "Caption", "Flags"})
          .Build();
  return info;
}

}  // namespace ui
