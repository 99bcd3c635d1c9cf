// `pictool render`: draws a CGM picture through the GDI device into a PNG. The picture is read
// by the symbol parser (every picture one group of primitives) and the first picture is fitted
// into the image, aspect kept, on a white background.
#pragma once

#include <string>

// Returns the process exit status (0 drawn, 1 a read or write error; a file that is bad part
// way is drawn as far as it was read and still gives 1).
int RenderPicture(const std::string& path, const std::string& png, int width, int height);
