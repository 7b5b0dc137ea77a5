#pragma once

// What screen readers are told of the window, beyond Qt's own interfaces:
// - a radio button names its group by the label over its group box (a
//   labelled-by relation), so that Orca says the group at every stop, arrow
//   moves included; the box itself stays unnamed, or entering it by Tab
//   would say the title twice (once for the box, once for the button);
// - the date box's tick and its select-all on Tab are kept from them, so
//   that landing there says the label and the date and time once, and the
//   box does not speak again each second while the focus stays.
// Qt's own interfaces for these widgets are not public API, so these are
// made over QAccessibleWidget.

// Installs the interfaces and the filter of the date box's events; once,
// before the window's first widget is made (an interface, once made for a
// widget, is kept).
void InstallAccessibleInterfaces();
