#pragma once
// The screen reader's texts of a control (window/accessible_texts.h) handed to Qt's
// accessibility interface, which AT-SPI reads on Linux.

#include "window/accessible_texts.h"

class QLabel;
class QWidget;

namespace mc::qt {

// Gives `widget` the name and the description of `texts`; an empty name leaves the one Qt
// takes from the caption.
void setAccessibleTexts(QWidget& widget, const form::AccessibleText& texts);

// Links a caption to the value it names ("Author:" before the author), so that a screen reader
// says the caption as the value's name.
void linkCaption(QLabel& caption, QWidget& value);

// Makes a screen reader take every PictureView for a picture (its role "image"), not an empty
// panel; once for the program, before the first one is made.
void announcePicturesAsImages();

} // namespace mc::qt
