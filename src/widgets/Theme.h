#pragma once

#include <QFont>

class QApplication;

// The one look of the program: Tahoma (or DejaVu Sans where Tahoma is missing), the light blue
// flat style sheet, and Russian texts on the standard buttons.
namespace Theme {

void apply(QApplication& app);

// A font of the program's family with a height in pixels, independent of the screen's text size.
QFont font(int pixelHeight, bool bold = false);

} // namespace Theme
