// Pictures brought into a layer's symbol library: read from a symbol library file, an enhanced
// or a Windows metafile, or taken from the clipboard, each into a library of its own; the user
// then names one, and a copy joins the layer's library under its full name, the prefix (the
// file's name, or the clipboard's) and the picture's own name joined by a TAB.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CSymbolDefinition;
class CSymbolLibrary;
class IFeatureLayer;

// The layer's symbol library, or none (a layer without one, or no map layer).
CSymbolLibrary* LayerSymbolLibrary(IFeatureLayer* layer);

// Reads the file by its extension: a symbol library (.cgm, and any extension not known), an
// enhanced metafile (.emf, and then any extension not known), a Windows metafile (.wmf). 0 and
// the library of what was read, named after the file, else the result of the last reader.
int ReadPictureFile(const std::string& path, std::unique_ptr<CSymbolLibrary>& library);
// The message of a file that no reader took: cannot be read or converted (-1, -3), or not a
// picture.
int PictureFileMessage(int result);

// Whether the clipboard offers a metafile: an enhanced one, or a Windows one as our own copy
// puts there.
bool ClipboardHasPicture();
// The clipboard's metafile as one picture in a library named prefix; its name is the first
// free one of the layer's library. 0, else the importer's result.
int ReadClipboardPicture(
    CSymbolLibrary& layerLibrary, const std::string& prefix, std::unique_ptr<CSymbolLibrary>& library);

// prefix TAB name.
std::string FullSymbolName(std::string_view prefix, std::string_view name);
// The full name as lists show it: the first TAB replaced by a separator.
std::string FormatSymbolDisplayName(std::string_view fullName);
// Whether the full name fits the records of a library (the stored text of a picture's name).
bool SymbolNameFits(std::string_view fullName);
// Adds a copy of the picture, named prefix TAB its name, to the library; returns the copy.
CSymbolDefinition* AddNamedCopy(
    CSymbolLibrary& library, const CSymbolDefinition& picture, std::string_view prefix);
