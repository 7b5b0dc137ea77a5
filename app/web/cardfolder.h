#pragma once

// Before the window is built, the page asks for the camera card's folder:
// the files are written there. These are the pieces of that question.

// Asks for the card's folder (chosen or dropped) until one is given that
// looks like a card or that the user takes anyway. In a browser that cannot
// write into a folder the folder is only read, for its saved choices, and
// the user may skip it: the files are then offered as downloads.
void EnterCardFolder();
