#pragma once
// Widths given in pixels at 96 dots per inch, as the screen has them: the
// window declares itself aware of the screen's dpi, so nothing else scales
// them, and a column that holds "100.00%" at 96 dpi must hold it at 144 too.
int ScreenPixels(int pixelsAt96Dpi);
