// Font texts of the user profile: "height,face" or "height,face,character set", the height in
// points.
#pragma once

#include <string>
#include <string_view>

// The character set fonts are asked for when a font text names none. Fonts here are Unicode, so
// this is the default character set (1).
int GetSystemFontCharSet();

// True when the text gives a non-zero height and a face (blanks around the face trimmed).
bool ParseFontSpec(std::string_view text, int& height, std::string& face, int& charSet);
