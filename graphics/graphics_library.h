// Start-up and shutdown of the graphics library: the font registry, the shared colour table,
// the GDI devices' shared point buffers and the built-in line types, made in that order and
// torn down in reverse.
#pragma once

extern bool g_graphicsStarted;

// 1 when the library is ready; 0 when a step failed, with the steps already done undone.
int StartGraphicsLibrary();
// Undoes the start-up; nothing when the library is not started.
void StopGraphicsLibrary();
