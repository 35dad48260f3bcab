#pragma once

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small building blocks shared by the views, so that they look and behave alike.
namespace ViewParts {

// The view's heading, centred, in the larger heading font of the theme.
QLabel* heading(const QString& text, QWidget* parent);
// A white framed panel with the given object name.
QFrame* panel(const QString& name, QWidget* parent);
// A panel's own title line.
QLabel* panelTitle(const QString& text, QWidget* parent);
// A button with one of the program's icons, sized by its layout or its caller.
QPushButton* iconButton(const QString& name, int icon, const QString& text, QWidget* parent);

// The same, 137 × 35 as the directories' buttons are.
QPushButton* button(const QString& name, const QString& text, int icon, QWidget* parent);
// An entry field of a fixed width.
QLineEdit* edit(const QString& name, int width, QWidget* parent);
// A gap of `height` pixels in a vertical layout that gives way where the window is low.
void addGap(QBoxLayout* layout, int height);
// A label that names `buddy` for the keyboard and for assistive technology, with an object name
// where one is given.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent, const QString& name = {});

} // namespace ViewParts
