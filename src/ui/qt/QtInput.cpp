// Qt key codes, modifiers and buttons -> the model's virtual keys and shift state.
#include "ui/qt/QtInput.h"

#include <QKeyEvent>

#include "ui/VirtualKeys.h"

namespace ui {

namespace {

// Translates Qt key events, modifier flags and mouse buttons into virtual keys, TShiftState and
// TMouseButton, and keeps the two counters behind the guarded calls into the model. A key is tried
// against the keypad codes, then the computed ranges of letters, digits and F-keys, then the
// table. DeliverFromQt raises the delivery count and goes on through CallModelFromQt, whose scope
// object keeps the depth raised while the model code runs. Both counters are plain globals without
// locking, so these calls belong on one thread.
unsigned long DeliveryCount = 0;
// A depth and not a flag, because calls nest: if model code run for Qt sets off another Qt
// handler, the value goes 1, 2, 1, 0 and stays above 0 until the outermost call ends.
int ModelCallDepth = 0;

// Several Qt codes may share one virtual key (Return and Enter do), so the table cannot be read
// backwards.
struct KeyMapping {
  int QtKey;
  WORD VirtualKey;
};

// Keys whose codes differ between Qt and Windows. Letters, digits and F-keys
// are computed; these are the rest.
constexpr KeyMapping KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, 0x13},         {Qt::Key_CapsLock, 0x14},     {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, 0x2C},         {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, 0x2F},          {Qt::Key_Meta, 0x5B},         {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},       {Qt::Key_ScrollLock, 0x91},
    // The OEM keys of a US keyboard, shifted or not.
    {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Colon, 0xBA},        {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},          {Qt::Key_Comma, 0xBC},        {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},         {Qt::Key_Underscore, 0xBD},   {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},       {Qt::Key_Slash, 0xBF},        {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},     {Qt::Key_AsciiTilde, 0xC0},   {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},     {Qt::Key_Backslash, 0xDC},    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},  {Qt::Key_BraceRight, 0xDD},   {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},         {Qt::Key_At, '2'},            {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},         {Qt::Key_Percent, '5'},       {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},      {Qt::Key_Asterisk, '8'},      {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;

// Keys of the numeric keypad that Windows gives codes of their own.
WORD KeypadKey(int key) {
  // Keypad 7 gives 0x60 + 7 = 0x67.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    // 0 sends the caller on to the general lookup, which is how the keypad's Enter still becomes
    // VK_RETURN.
    default: return 0;
  }
}

}  // namespace

WORD VirtualKeyOf(const QKeyEvent& event) {
  int key = event.key();
  // Must come before the digit range below: keypad 5 would otherwise return '5' (0x35) and not
  // 0x65.
  if (event.modifiers().testFlag(Qt::KeypadModifier))
    if (WORD keypad = KeypadKey(key)) return keypad;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  // F5 gives VK_F1 + 4. Qt has F-keys beyond F24; they fall through to the table and end as 0.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  for (const KeyMapping& mapping : KeyTable)
    if (mapping.QtKey == key) return mapping.VirtualKey;
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift;
  if (modifiers.testFlag(Qt::ShiftModifier)) shift.Include(ssShift);
  if (modifiers.testFlag(Qt::ControlModifier)) shift.Include(ssCtrl);
  if (modifiers.testFlag(Qt::AltModifier)) shift.Include(ssAlt);
  if (buttons.testFlag(Qt::LeftButton)) shift.Include(ssLeft);
  if (buttons.testFlag(Qt::RightButton)) shift.Include(ssRight);
  if (buttons.testFlag(Qt::MiddleButton)) shift.Include(ssMiddle);
  return shift;
}

// On false, result is left as it was, so callers must test the return value before using it.
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& result) {
  switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
  }
}

// Only the difference between two readings tells anything: the count is never reset.
unsigned long DeliveredInputCount() { return DeliveryCount; }

bool ModelCalledFromQt() { return ModelCallDepth > 0; }

void detail::CountDelivery() { ++DeliveryCount; }

detail::ModelCallScope::ModelCallScope() { ++ModelCallDepth; }

// Runs during stack unwinding too, so an exception cannot leave the depth raised.
detail::ModelCallScope::~ModelCallScope() { --ModelCallDepth; }

}  // namespace ui
