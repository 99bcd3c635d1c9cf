#include "platform/draw/line_dda.h"

void LineDda(int x0, int y0, int x1, int y1, LineDdaProc proc, void* data)
{
    WalkLinePixels(x0, y0, x1, y1, [&](int x, int y) { proc(x, y, data); });
}
