/*
 * Maps a key press to one of the control's accelerators by a linear search of a fixed table of key
 * and modifier pairs. The keypad flag is dropped first, so a keypad key matches like the same key
 * on the main keyboard.
 */
#include "app/browser/BrowserAccelerators.h"

namespace vyn {

TBrowserAccelerator BrowserAcceleratorOf(int key, Qt::KeyboardModifiers modifiers) {
  struct TBinding {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TBrowserAccelerator Accelerator;
  };
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // Plus, equals and 0 take Shift on some keyboards (AZERTY among them).
  static const TBinding bindings[] = {
      {Qt::Key_F5, Qt::NoModifier, baRefresh},
      {Qt::Key_Left, Qt::AltModifier, baGoBack},
      {Qt::Key_Right, Qt::AltModifier, baGoForward},
      {Qt::Key_Escape, Qt::NoModifier, baStop},
      {Qt::Key_F, Qt::ControlModifier, baFind},
      {Qt::Key_P, Qt::ControlModifier, baPrint},
      {Qt::Key_S, Qt::ControlModifier, baSavePage},
      {Qt::Key_Plus, Qt::ControlModifier, baZoomIn},
      {Qt::Key_Plus, ctrlShift, baZoomIn},
      {Qt::Key_Equal, Qt::ControlModifier, baZoomIn},
      {Qt::Key_Equal, ctrlShift, baZoomIn},
      {Qt::Key_Minus, Qt::ControlModifier, baZoomOut},
      {Qt::Key_0, Qt::ControlModifier, baZoomReset},
      {Qt::Key_0, ctrlShift, baZoomReset},
      {Qt::Key_Agrave, Qt::ControlModifier, baZoomReset},
  };
  // Without this, Ctrl with the keypad minus carries KeypadModifier and would match no row.
  modifiers &= ~Qt::KeypadModifier;
  // Modifiers must match exactly: Ctrl+Alt+F or Shift+F5 gives baNone, not baFind or baRefresh.
  for (const TBinding& binding : bindings)
    if (binding.Key == key && binding.Modifiers == modifiers) return binding.Accelerator;
  return baNone;
}

}  // namespace vyn
