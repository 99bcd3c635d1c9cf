// What the item style dialogs share: the limits of a width in pixels, and reading a width edit
// when the dialog is confirmed.
#pragma once

class CIntegerEdit;
class QComboBox;

inline constexpr int kSmallestStyleWidth = 1;
inline constexpr int kLargestStyleWidth = 16384;

// The edit set up for widths, showing the larger of the width and the smallest.
void SetUpWidthEdit(CIntegerEdit& edit, int width);
// The width when the edit holds one within the limits; false after the range message.
bool SaveWidth(CIntegerEdit& edit, int& width);
// The width while it is typed: only whole numbers within the limits count.
bool TypedWidth(const CIntegerEdit& edit, int& width);
// Fills a plain list with message texts first .. last and selects an index.
void FillTextList(QComboBox& list, int firstMessage, int lastMessage, int selected);
